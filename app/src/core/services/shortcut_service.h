#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <optional>
#include <vector>

class QKeyEvent;

namespace kiv {

// What a window-wide shortcut asks the editor screen to do.
enum class ShortcutIntent {
  openGuide,
  openCommandPalette,
  goToLine,
  openSettings,
  openFunctionStudio,
  openFunctionPalette,
  openMatrixBuilder,
  newPage,
  closePage,
  nextTab,
  previousTab,
  cycleTheme,
  clearDocument,
  undo,
  zoomIn,
  zoomOut,
  resetZoom,
  copyAllResults,
  refreshFxRates,
  togglePin,
  openAbout,
};

// One trigger key (a Qt key code; keypad keys carry the keypad flag) and the four modifiers, each
// either down or up. Num Lock plays no part.
struct KeyActivator {
  int key = 0;
  bool keypad = false;
  bool control = false;
  bool shift = false;
  bool alt = false;
  bool meta = false;
  bool operator==(const KeyActivator&) const = default;
};

using ShortcutTable = std::vector<std::pair<KeyActivator, ShortcutIntent>>;

// A shortcut the user may rebind; the settings keep the rebinding under its id.
struct CustomizableShortcut {
  QString id;
  QString title;
  QString description;
  QString defaultCombination;
  ShortcutIntent intent;
};

// The user's rebindings as stored: shortcut id to combination text, in stored order.
using Keybindings = QList<QPair<QString, QString>>;
Keybindings keybindingsFrom(const QMap<QString, QString>& map);

// The window-wide keyboard shortcuts of the editor window: a fixed table of combinations and
// intents, and seven shortcuts the user may rebind. Stateless; bad input is never an error.
namespace ShortcutService {

const ShortcutTable& globalShortcuts();
const std::vector<CustomizableShortcut>& customizableShortcuts();

// A combination such as "Ctrl+Shift+R"; nothing when the text is not a valid one.
std::optional<KeyActivator> parseCombination(const QString& text);
const CustomizableShortcut* definitionFor(const QString& id);
// The stored rebindings in force: id to trimmed text, in stored order.
Keybindings effectiveOverrides(const Keybindings& keybindings);
// The fixed table with the rebindings in force applied.
ShortcutTable shortcutsFor(const Keybindings& keybindings);
// The rebinding in force for the id, else its default text, else "".
QString keysFor(const QString& id, const Keybindings& keybindings);

// The activators a key press may stand for, most literal first. Qt names some presses by what
// they type: Shift+Tab arrives as Backtab and Shift+= as Plus; both are read as the key pressed.
std::vector<KeyActivator> activatorsOf(const QKeyEvent& event);
// The intent of the first pair of the table matching the press.
std::optional<ShortcutIntent> intentFor(const ShortcutTable& table, const QKeyEvent& event);

}  // namespace ShortcutService

}  // namespace kiv
