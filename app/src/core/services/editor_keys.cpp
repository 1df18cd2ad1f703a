/*
 * Maps key combinations to editor commands through two separate tables: switches that depend on
 * the pane, for the editors' own handlers, and a list of combinations for the whole view. Both
 * lookups first drop modifier flags other than Control, Shift, Alt and Meta. editorCommandTaking
 * asks both to learn whether a combination is in use, and editorKeyUse puts a title to the answer,
 * falling back on the platform's standard text-editing keys. A command added to either table also
 * needs its title in editorCommandTitle.
 */
#include "kiv/app/core/services/editor_keys.h"

#include <QKeySequence>

namespace kiv {
namespace {

// Tested as a group: holding either of the two, or both, counts as the command modifier in
// editorCommandFor.
constexpr Qt::KeyboardModifiers kCommandModifiers = Qt::ControlModifier | Qt::MetaModifier;
// The keypad flag is left out on purpose of matching: Qt sets it for keys of the numeric pad, and
// on macOS for the arrow keys, and an exact comparison would fail with it.
constexpr Qt::KeyboardModifiers kHeldModifiers = kCommandModifiers | Qt::ShiftModifier | Qt::AltModifier;

// Alt with Left or Right moves tabs from either pane, while moving lines belongs to the main pane;
// the detached one gets none for Alt+Up and Alt+Down.
std::optional<EditorCommand> altCommand(EditorPaneKind pane, int key) {
  switch (key) {
    case Qt::Key_Left: return EditorCommand::moveTabLeft;
    case Qt::Key_Right: return EditorCommand::moveTabRight;
    case Qt::Key_Up:
      if (pane == EditorPaneKind::main) return EditorCommand::moveLinesUp;
      return std::nullopt;
    case Qt::Key_Down:
      if (pane == EditorPaneKind::main) return EditorCommand::moveLinesDown;
      return std::nullopt;
    default: return std::nullopt;
  }
}

// A row that does not name Shift needs it up; Alt is never held here.
std::optional<EditorCommand> controlCommand(EditorPaneKind pane, int key, bool shift) {
  const bool main = pane == EditorPaneKind::main;
  // Gives the command with Shift up and none with Shift down, so Ctrl+O opens a file but
  // Ctrl+Shift+O is not taken here.
  const auto unshifted = [shift](std::optional<EditorCommand> command) {
    return shift ? std::nullopt : command;
  };
  switch (key) {
    case Qt::Key_T:
      // Ctrl+T without Shift gives none here; its command, newPage, stands in viewShortcuts.
      if (shift) return EditorCommand::restoreClosedTab;
      return std::nullopt;
    case Qt::Key_Z: return shift ? EditorCommand::redo : EditorCommand::undo;
    case Qt::Key_Y: return unshifted(EditorCommand::redo);
    case Qt::Key_PageDown:
      if (main) return unshifted(EditorCommand::nextTab);
      return std::nullopt;
    case Qt::Key_PageUp:
      if (main) return unshifted(EditorCommand::previousTab);
      return std::nullopt;
    case Qt::Key_S: return shift ? EditorCommand::saveAs : EditorCommand::save;
    case Qt::Key_W:
      // From the main pane Ctrl+W gives none, which leaves it to closeActivePage in the view's
      // table.
      if (!main) return unshifted(EditorCommand::closeDetachedPage);
      return std::nullopt;
    case Qt::Key_O: return unshifted(EditorCommand::openFile);
    case Qt::Key_M: return unshifted(EditorCommand::openMatrixBuilder);
    case Qt::Key_Backslash: return unshifted(EditorCommand::toggleSplit);
    case Qt::Key_H:
      if (main) return unshifted(EditorCommand::openFindBar);
      return std::nullopt;
    case Qt::Key_D:
      if (main) return unshifted(EditorCommand::duplicateLines);
      return std::nullopt;
    case Qt::Key_K:
      // Deleting lines asks for Shift, so Ctrl+K alone gives none in either pane.
      if (main && shift) return EditorCommand::deleteLines;
      return std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<EditorCommand> editorCommandFor(EditorPaneKind pane, int key, Qt::KeyboardModifiers modifiers) {
  // Exactly the modifiers a row names: Ctrl+Alt+S is no Ctrl+S, so it stays free for a shortcut.
  const Qt::KeyboardModifiers held = modifiers & kHeldModifiers;
  // Alt must be held by itself. Alt+Shift fails this test and the next one, and so gives none, as
  // does a key with no modifier or with Shift alone.
  if (held == Qt::AltModifier) return altCommand(pane, key);
  if ((held & kCommandModifiers) && !(held & Qt::AltModifier))
    return controlCommand(pane, key, held & Qt::ShiftModifier);
  return std::nullopt;
}

const std::vector<ViewShortcut>& viewShortcuts() {
  using C = EditorCommand;
  constexpr auto ctrl = Qt::ControlModifier;
  constexpr auto meta = Qt::MetaModifier;
  constexpr auto shift = Qt::ShiftModifier;
  // Rows are matched as whole combinations, so Ctrl and Meta need a row each. Tab and the page
  // keys have a Ctrl row only, which means that Meta+Tab finds nothing here.
  static const std::vector<ViewShortcut> table = {
      {ctrl | Qt::Key_T, C::newPage},
      {meta | Qt::Key_T, C::newPage},
      {ctrl | Qt::Key_W, C::closeActivePage},
      {meta | Qt::Key_W, C::closeActivePage},
      {ctrl | shift | Qt::Key_T, C::restoreClosedTab},
      {meta | shift | Qt::Key_T, C::restoreClosedTab},
      {ctrl | Qt::Key_Z, C::undo},
      {meta | Qt::Key_Z, C::undo},
      {ctrl | Qt::Key_Y, C::redo},
      {meta | Qt::Key_Y, C::redo},
      {ctrl | shift | Qt::Key_Z, C::redo},
      {meta | shift | Qt::Key_Z, C::redo},
      {ctrl | Qt::Key_Tab, C::nextTab},
      {ctrl | Qt::Key_PageDown, C::nextTab},
      // Qt reports Shift+Tab as Backtab.
      {ctrl | shift | Qt::Key_Backtab, C::previousTab},
      {ctrl | Qt::Key_PageUp, C::previousTab},
      {Qt::AltModifier | Qt::Key_Left, C::moveTabLeft},
      {Qt::AltModifier | Qt::Key_Right, C::moveTabRight},
      {ctrl | Qt::Key_S, C::save},
      {meta | Qt::Key_S, C::save},
      {ctrl | shift | Qt::Key_S, C::saveAs},
      {meta | shift | Qt::Key_S, C::saveAs},
      {ctrl | Qt::Key_O, C::openFile},
      {meta | Qt::Key_O, C::openFile},
      {ctrl | Qt::Key_Backslash, C::toggleSplit},
      {meta | Qt::Key_Backslash, C::toggleSplit},
  };
  return table;
}

std::optional<EditorCommand> viewShortcutFor(int key, Qt::KeyboardModifiers modifiers) {
  // The comparison is stricter than in editorCommandFor: Ctrl+Meta+S equals no row here, while the
  // editors' switch reads it as Save.
  const QKeyCombination wanted(modifiers & kHeldModifiers, static_cast<Qt::Key>(key));
  for (const ViewShortcut& shortcut : viewShortcuts()) {
    if (shortcut.keys == wanted) return shortcut.command;
  }
  return std::nullopt;
}

std::optional<EditorCommand> editorCommandTaking(const KeyActivator& keys) {
  Qt::KeyboardModifiers modifiers;
  modifiers.setFlag(Qt::ControlModifier, keys.control);
  modifiers.setFlag(Qt::ShiftModifier, keys.shift);
  modifiers.setFlag(Qt::AltModifier, keys.alt);
  modifiers.setFlag(Qt::MetaModifier, keys.meta);
  // What the keys do from the main editor first, then what else they do from the detached one.
  if (auto command = editorCommandFor(EditorPaneKind::main, keys.key, modifiers)) return command;
  // Ctrl+W shows why the order matters: the main pane gives none, then this table answers
  // closeActivePage, and the detached pane's closeDetachedPage is not reached.
  if (auto command = viewShortcutFor(keys.key, modifiers)) return command;
  // Qt reports Shift+Tab as Backtab.
  if (keys.key == Qt::Key_Tab && keys.shift) {
    // For Ctrl+Shift+Tab the first lookup, with Key_Tab, finds no row; this one, with the same
    // modifiers and Key_Backtab, finds previousTab.
    if (auto command = viewShortcutFor(Qt::Key_Backtab, modifiers)) return command;
  }
  // The detached pane shares its other keys with the main one, so this adds an answer only for W
  // with both Ctrl and Meta held: the main pane gives none, the view's table has no such row, and
  // closeDetachedPage comes out.
  return editorCommandFor(EditorPaneKind::detached, keys.key, modifiers);
}

// The switch has no default, so a compiler that warns about unhandled enum values can point to a
// command without a title. The empty string at the end serves only a value outside the enum.
QString editorCommandTitle(EditorCommand command) {
  switch (command) {
    case EditorCommand::moveTabLeft: return QStringLiteral("Move Tab Left");
    case EditorCommand::moveTabRight: return QStringLiteral("Move Tab Right");
    case EditorCommand::moveLinesUp: return QStringLiteral("Move Lines Up");
    case EditorCommand::moveLinesDown: return QStringLiteral("Move Lines Down");
    case EditorCommand::restoreClosedTab: return QStringLiteral("Restore Closed Tab");
    case EditorCommand::undo: return QStringLiteral("Undo");
    case EditorCommand::redo: return QStringLiteral("Redo");
    case EditorCommand::nextTab: return QStringLiteral("Next Tab");
    case EditorCommand::previousTab: return QStringLiteral("Previous Tab");
    case EditorCommand::save: return QStringLiteral("Save");
    case EditorCommand::saveAs: return QStringLiteral("Save As");
    case EditorCommand::openFile: return QStringLiteral("Open File");
    case EditorCommand::openMatrixBuilder: return QStringLiteral("Matrix Studio");
    case EditorCommand::toggleSplit: return QStringLiteral("Split View");
    case EditorCommand::openFindBar: return QStringLiteral("Find and Replace");
    case EditorCommand::duplicateLines: return QStringLiteral("Duplicate Line");
    case EditorCommand::deleteLines: return QStringLiteral("Delete Line");
    case EditorCommand::closeDetachedPage: return QStringLiteral("Close Split Sheet");
    case EditorCommand::newPage: return QStringLiteral("New Sheet");
    case EditorCommand::closeActivePage: return QStringLiteral("Close Sheet");
  }
  return {};
}

std::optional<QString> editorKeyUse(const KeyActivator& keys) {
  // Editor commands come first, so a combination that is also a standard text key is named after
  // the command.
  if (const std::optional<EditorCommand> command = editorCommandTaking(keys))
    return editorCommandTitle(*command);
  struct StandardUse {
    QKeySequence::StandardKey key;
    const char* title;
  };
  // Listed as standard keys and not as fixed combinations, because their bindings differ from
  // platform to platform.
  static const StandardUse kTextFieldKeys[] = {
      {QKeySequence::Copy, "Copy"},
      {QKeySequence::Cut, "Cut"},
      {QKeySequence::Paste, "Paste"},
      {QKeySequence::SelectAll, "Select All"},
      {QKeySequence::MoveToNextWord, "Next Word"},
      {QKeySequence::MoveToPreviousWord, "Previous Word"},
      {QKeySequence::SelectNextWord, "Select Next Word"},
      {QKeySequence::SelectPreviousWord, "Select Previous Word"},
      {QKeySequence::MoveToStartOfDocument, "Start of Sheet"},
      {QKeySequence::MoveToEndOfDocument, "End of Sheet"},
      {QKeySequence::DeleteStartOfWord, "Delete Word Before"},
      {QKeySequence::DeleteEndOfWord, "Delete Word After"},
  };
  Qt::KeyboardModifiers modifiers;
  modifiers.setFlag(Qt::ControlModifier, keys.control);
  modifiers.setFlag(Qt::ShiftModifier, keys.shift);
  modifiers.setFlag(Qt::AltModifier, keys.alt);
  modifiers.setFlag(Qt::MetaModifier, keys.meta);
  // A sequence of a single press, so it equals only bindings that consist of one combination.
  const QKeySequence pressed(QKeyCombination(modifiers, static_cast<Qt::Key>(keys.key)));
  for (const StandardUse& use : kTextFieldKeys) {
    // One use can have several bindings, such as Ctrl+C and Ctrl+Insert for Copy on some
    // platforms, so the whole list is searched and not just its first entry.
    if (QKeySequence::keyBindings(use.key).contains(pressed)) return QString::fromLatin1(use.title);
  }
  return std::nullopt;
}

}  // namespace kiv
