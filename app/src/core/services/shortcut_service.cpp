/*
 * Turns key presses into intents through a table of key combinations, with the user's rebindings
 * laid over a fixed table. Stored rebindings pass through effectiveOverrides, which reads each
 * text with parseCombination and drops those that change nothing or cannot be used; shortcutsFor
 * then replaces rows in a copy of the fixed table. At a key press intentFor takes the activators
 * the press may stand for and looks each up in the table it is given. keysFor uses the same
 * filter, so a dropped rebinding shows the default text.
 */
#include "kiv/app/core/services/shortcut_service.h"

#include <QKeyEvent>
#include <QRegularExpression>

namespace kiv {
namespace {

using I = ShortcutIntent;

// The braces fill KeyActivator by position: key, keypad, control, shift, alt, meta. The flags are
// all bool, so reordering the fields would still compile here and swap modifiers.
KeyActivator ctrl(int key, bool shift = false) {
  return {key, false, true, shift, false, false};
}
KeyActivator meta(int key, bool shift = false) {
  return {key, false, false, shift, false, true};
}
KeyActivator plain(int key) {
  return {key, false, false, false, false, false};
}
// The flag counts when activators are compared, so a keypad key needs a row of its own: Ctrl with
// the keypad 0 does not match ctrl(Qt::Key_0).
KeyActivator keypad(KeyActivator activator) {
  activator.keypad = true;
  return activator;
}

ShortcutTable buildGlobalShortcuts() {
  return {
      {plain(Qt::Key_F1), I::openGuide},
      {ctrl(Qt::Key_K), I::openCommandPalette},
      {meta(Qt::Key_K), I::openCommandPalette},
      {ctrl(Qt::Key_P), I::openCommandPalette},
      {meta(Qt::Key_P), I::openCommandPalette},
      {ctrl(Qt::Key_G), I::goToLine},
      {meta(Qt::Key_G), I::goToLine},
      {ctrl(Qt::Key_Comma), I::openSettings},
      {meta(Qt::Key_Comma), I::openSettings},
      {ctrl(Qt::Key_F), I::openFunctionStudio},
      {meta(Qt::Key_F), I::openFunctionStudio},
      {ctrl(Qt::Key_F, true), I::openFunctionPalette},
      {meta(Qt::Key_F, true), I::openFunctionPalette},
      {ctrl(Qt::Key_M), I::openMatrixBuilder},
      {meta(Qt::Key_M), I::openMatrixBuilder},
      {ctrl(Qt::Key_T), I::newPage},
      {meta(Qt::Key_T), I::newPage},
      {ctrl(Qt::Key_N), I::newPage},
      {meta(Qt::Key_N), I::newPage},
      {ctrl(Qt::Key_W), I::closePage},
      {meta(Qt::Key_W), I::closePage},
      {ctrl(Qt::Key_Tab), I::nextTab},
      {ctrl(Qt::Key_PageDown), I::nextTab},
      {ctrl(Qt::Key_Tab, true), I::previousTab},
      {ctrl(Qt::Key_PageUp), I::previousTab},
      {ctrl(Qt::Key_T, true), I::cycleTheme},
      {meta(Qt::Key_T, true), I::cycleTheme},
      {plain(Qt::Key_F10), I::cycleTheme},
      {ctrl(Qt::Key_L), I::clearDocument},
      {meta(Qt::Key_L), I::clearDocument},
      {ctrl(Qt::Key_Backspace, true), I::clearDocument},
      {meta(Qt::Key_Backspace, true), I::clearDocument},
      {ctrl(Qt::Key_Z), I::undo},
      {meta(Qt::Key_Z), I::undo},
      {ctrl(Qt::Key_Equal), I::zoomIn},
      {meta(Qt::Key_Equal), I::zoomIn},
      {ctrl(Qt::Key_Equal, true), I::zoomIn},
      {meta(Qt::Key_Equal, true), I::zoomIn},
      {ctrl(Qt::Key_Plus), I::zoomIn},
      {meta(Qt::Key_Plus), I::zoomIn},
      {ctrl(Qt::Key_Minus), I::zoomOut},
      {meta(Qt::Key_Minus), I::zoomOut},
      {keypad(ctrl(Qt::Key_Minus)), I::zoomOut},
      {keypad(meta(Qt::Key_Minus)), I::zoomOut},
      {ctrl(Qt::Key_0), I::resetZoom},
      {meta(Qt::Key_0), I::resetZoom},
      {keypad(ctrl(Qt::Key_0)), I::resetZoom},
      {keypad(meta(Qt::Key_0)), I::resetZoom},
      {ctrl(Qt::Key_C, true), I::copyAllResults},
      {meta(Qt::Key_C, true), I::copyAllResults},
      {ctrl(Qt::Key_R, true), I::refreshFxRates},
      {meta(Qt::Key_R, true), I::refreshFxRates},
      {ctrl(Qt::Key_P, true), I::togglePin},
      {meta(Qt::Key_P, true), I::togglePin},
  };
}

// Combinations that are never taken as a rebinding of their shortcut.
const QMap<QString, QString>& ignoredRebindings() {
  // Compared after parsing, so spelling does not matter: "control + t" stored for cycle_theme is
  // dropped too, which leaves Ctrl+T with newPage.
  static const QMap<QString, QString> table = {{"open_settings", "Ctrl+,"},
                                               {"cycle_theme", "Ctrl+T"},
                                               {"clear_document", "Ctrl+Shift+L"},
                                               {"refresh_fx", "Ctrl+Shift+R"},
                                               {"toggle_pin", "Ctrl+P"}};
  return table;
}

std::optional<int> keyFor(const QString& part) {
  static const QMap<QString, int> named = {{"tab", Qt::Key_Tab},
                                           {"space", Qt::Key_Space},
                                           {"enter", Qt::Key_Return},
                                           {"return", Qt::Key_Return},
                                           {"esc", Qt::Key_Escape},
                                           {"escape", Qt::Key_Escape},
                                           {"backspace", Qt::Key_Backspace},
                                           {"delete", Qt::Key_Delete},
                                           {"del", Qt::Key_Delete},
                                           {"insert", Qt::Key_Insert},
                                           {"home", Qt::Key_Home},
                                           {"end", Qt::Key_End},
                                           {"pageup", Qt::Key_PageUp},
                                           {"pagedown", Qt::Key_PageDown},
                                           {"up", Qt::Key_Up},
                                           {"down", Qt::Key_Down},
                                           {"left", Qt::Key_Left},
                                           {"right", Qt::Key_Right}};
  const QString lower = part.toLower();
  if (auto it = named.find(lower); it != named.end()) return it.value();
  static const QRegularExpression function(QStringLiteral("^f(\\d{1,2})$"));
  if (const QRegularExpressionMatch match = function.match(lower); match.hasMatch()) {
    const int number = match.captured(1).toInt();
    // Qt numbers the function keys consecutively: "f5" gives Qt::Key_F1 + 4.
    if (number >= 1 && number <= 12) return Qt::Key_F1 + number - 1;
    return std::nullopt;
  }
  // A printable character names its own key; Qt's code of a letter key is the capital letter.
  if (lower.size() == 1) {
    const char16_t c = lower.at(0).unicode();
    // Qt's codes for printable ASCII keys are the characters themselves: "r" becomes 'R', ","
    // stays as it is, and a space or a letter such as "é" is refused.
    if (c > 0x20 && c < 0x7f) return QChar(c).toUpper().unicode();
  }
  return std::nullopt;
}

bool isFunctionKey(int key) {
  return key >= Qt::Key_F1 && key <= Qt::Key_F12;
}

// Two empty values do not count as the same, so text that fails to parse never equals anything.
bool sameActivator(const std::optional<KeyActivator>& a, const std::optional<KeyActivator>& b) {
  return a && b && *a == *b;
}

}  // namespace

Keybindings keybindingsFrom(const QMap<QString, QString>& map) {
  Keybindings list;
  // A QMap is walked in ascending key order, so the list is sorted by id. That order decides which
  // rebinding wins in shortcutsFor when two claim one combination.
  for (auto it = map.begin(); it != map.end(); ++it) list.append({it.key(), it.value()});
  return list;
}

namespace ShortcutService {

const ShortcutTable& globalShortcuts() {
  static const ShortcutTable table = buildGlobalShortcuts();
  return table;
}

const std::vector<CustomizableShortcut>& customizableShortcuts() {
  // Each default text must parse to a combination that buildGlobalShortcuts already gives the same
  // intent: effectiveOverrides drops a rebinding equal to the default and relies on the fixed row
  // to serve it.
  static const std::vector<CustomizableShortcut> list = {
      {"open_settings", "Open Settings Center", "Opens the complete configuration modal suite", "Ctrl+,",
       I::openSettings},
      {"new_page", "New Sheet", "Opens a new calculation tab", "Ctrl+T", I::newPage},
      {"close_page", "Close Sheet", "Closes the current tab (Ctrl+Shift+T restores it)", "Ctrl+W",
       I::closePage},
      {"cycle_theme", "Cycle Next Theme", "Switches to the next colour theme", "F10", I::cycleTheme},
      {"clear_document", "Clear Entire Document", "Empties the current sheet (Ctrl+Z restores it)", "Ctrl+L",
       I::clearDocument},
      {"refresh_fx", "Force Refresh FX Rates", "Triggers instant exchange rate network synchronization",
       "Ctrl+Shift+R", I::refreshFxRates},
      {"toggle_pin", "Toggle Pin Always-on-Top", "Toggles floating topmost window status", "Ctrl+Shift+P",
       I::togglePin},
  };
  return list;
}

// Splits at "+" and accepts modifiers in any order and letter case, with exactly one other key.
// The keypad flag is never set, so a rebinding does not answer to keypad keys.
std::optional<KeyActivator> parseCombination(const QString& input) {
  QString text = input.trimmed();
  if (text.isEmpty()) return std::nullopt;
  KeyActivator result;
  bool haveKey = false;
  // A final "++" is the separator and the plus key, which splitting would lose: "Ctrl++" becomes
  // Key_Plus with "Ctrl" left to read. "Ctrl+A++" then fails, as A would be a second key.
  if (text.endsWith(QLatin1String("++"))) {
    result.key = Qt::Key_Plus;
    haveKey = true;
    text.chop(2);
  }
  for (const QString& raw : text.split(QLatin1Char('+'))) {
    const QString part = raw.trimmed().toLower();
    if (part.isEmpty()) continue;
    if (part == QLatin1String("ctrl") || part == QLatin1String("control")) {
      result.control = true;
    } else if (part == QLatin1String("shift")) {
      result.shift = true;
    } else if (part == QLatin1String("alt") || part == QLatin1String("option")) {
      result.alt = true;
    } else if (part == QLatin1String("cmd") || part == QLatin1String("command") ||
               part == QLatin1String("meta") || part == QLatin1String("win") ||
               part == QLatin1String("super")) {
      result.meta = true;
    } else {
      if (haveKey) return std::nullopt;
      const std::optional<int> key = keyFor(part);
      if (!key) return std::nullopt;
      result.key = *key;
      haveKey = true;
    }
  }
  if (!haveKey) return std::nullopt;
  // Shift alone is not enough, since Shift+R is ordinary typing; a function key such as F10 may
  // stand without modifiers.
  if (!result.control && !result.alt && !result.meta && !isFunctionKey(result.key)) return std::nullopt;
  return result;
}

// The pointer leads into the static list, so callers may keep it without owning it; an unknown id
// gives null.
const CustomizableShortcut* definitionFor(const QString& id) {
  for (const CustomizableShortcut& shortcut : customizableShortcuts()) {
    if (shortcut.id == id) return &shortcut;
  }
  return nullptr;
}

Keybindings effectiveOverrides(const Keybindings& keybindings) {
  Keybindings result;
  for (const auto& [id, stored] : keybindings) {
    const CustomizableShortcut* definition = definitionFor(id);
    if (!definition) continue;
    const QString text = stored.trimmed();
    const std::optional<KeyActivator> activator = parseCombination(text);
    if (text.isEmpty() || !activator) continue;
    // Compares keys, not text: "ctrl + ," for open_settings equals the default "Ctrl+," and is
    // dropped. Letting it through would make shortcutsFor remove the Meta row of that intent as
    // well.
    if (sameActivator(activator, parseCombination(definition->defaultCombination))) continue;
    if (auto ignored = ignoredRebindings().find(id); ignored != ignoredRebindings().end()) {
      if (sameActivator(activator, parseCombination(ignored.value()))) continue;
    }
    result.append({id, text});
  }
  return result;
}

// Applies the rebindings in order, each to the table the previous one left. With new_page on
// "Ctrl+G", the Ctrl and Meta rows of T and N go, as does goToLine's Ctrl+G, and one row for
// newPage is added; goToLine keeps Meta+G. A later rebinding to the same combination takes it from
// an earlier one.
ShortcutTable shortcutsFor(const Keybindings& keybindings) {
  ShortcutTable table = globalShortcuts();
  for (const auto& [id, text] : effectiveOverrides(keybindings)) {
    const CustomizableShortcut* definition = definitionFor(id);
    const std::optional<KeyActivator> activator = parseCombination(text);
    if (!definition || !activator) continue;
    std::erase_if(table, [&](const auto& pair) {
      return pair.second == definition->intent || pair.first == *activator;
    });
    table.emplace_back(*activator, definition->intent);
  }
  return table;
}

QString keysFor(const QString& id, const Keybindings& keybindings) {
  for (const auto& [overriddenId, text] : effectiveOverrides(keybindings)) {
    if (overriddenId == id) return text;
  }
  if (const CustomizableShortcut* definition = definitionFor(id)) return definition->defaultCombination;
  return {};
}

std::vector<KeyActivator> activatorsOf(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  KeyActivator pressed{event.key(),
                       modifiers.testFlag(Qt::KeypadModifier),
                       modifiers.testFlag(Qt::ControlModifier),
                       modifiers.testFlag(Qt::ShiftModifier),
                       modifiers.testFlag(Qt::AltModifier),
                       modifiers.testFlag(Qt::MetaModifier)};
  // Ctrl+Shift+Tab arrives as Backtab; as Tab with shift it matches the previousTab row.
  if (pressed.key == Qt::Key_Backtab) {
    pressed.key = Qt::Key_Tab;
    pressed.shift = true;
  }
  std::vector<KeyActivator> result{pressed};
  // Shift with the "=" key types "+": the press is also Shift+=.
  if (pressed.key == Qt::Key_Plus && pressed.shift && !pressed.keypad) {
    // Ctrl+Shift+= arrives as Plus with shift, which the fixed table lacks; this second reading
    // finds the zoomIn row for Equal with shift. The literal press stays first in the list.
    KeyActivator equal = pressed;
    equal.key = Qt::Key_Equal;
    result.push_back(equal);
  }
  return result;
}

std::optional<ShortcutIntent> intentFor(const ShortcutTable& table, const QKeyEvent& event) {
  // The whole table is searched for the literal press before the next reading is tried. A
  // rebinding to "Ctrl+Shift++" therefore wins over zoomIn on Ctrl+Shift+=, wherever the two rows
  // stand.
  for (const KeyActivator& activator : activatorsOf(event)) {
    for (const auto& [candidate, intent] : table) {
      // All modifiers must agree, so Ctrl+Alt+K does not match the Ctrl+K row.
      if (candidate == activator) return intent;
    }
  }
  return std::nullopt;
}

}  // namespace ShortcutService
}  // namespace kiv
