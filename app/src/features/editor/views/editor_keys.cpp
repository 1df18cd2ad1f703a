/*
 * Translates key presses into editor commands without running them. editorCommandFor() decides by
 * the pane that has the key, while viewShortcutFor() ignores panes and looks for an exact match in
 * a fixed table. Several combinations, such as undo and save, are in both, so a changed binding
 * may need an edit in each.
 */
#include "kiv/app/features/editor/views/editor_keys.h"

namespace kiv {
namespace {

// Control and Meta count as the same key here, so one set of cases serves both.
bool commandHeld(Qt::KeyboardModifiers modifiers) {
  return modifiers & (Qt::ControlModifier | Qt::MetaModifier);
}

// Tabs can be moved from either pane, lines only from the main one.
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

std::optional<EditorCommand> controlCommand(EditorPaneKind pane, int key, bool shift) {
  const bool main = pane == EditorPaneKind::main;
  switch (key) {
    // Without Shift this gives none; the shortcut table maps that combination to newPage.
    case Qt::Key_T:
      if (shift) return EditorCommand::restoreClosedTab;
      return std::nullopt;
    case Qt::Key_Z: return shift ? EditorCommand::redo : EditorCommand::undo;
    case Qt::Key_Y: return EditorCommand::redo;
    case Qt::Key_PageDown:
      if (main) return EditorCommand::nextTab;
      return std::nullopt;
    case Qt::Key_PageUp:
      if (main) return EditorCommand::previousTab;
      return std::nullopt;
    case Qt::Key_S: return shift ? EditorCommand::saveAs : EditorCommand::save;
    // Closes the detached page only from its own pane. In the main pane this gives none, and the
    // table's closeActivePage entry covers the combination.
    case Qt::Key_W:
      if (!main) return EditorCommand::closeDetachedPage;
      return std::nullopt;
    case Qt::Key_O: return EditorCommand::openFile;
    case Qt::Key_M: return EditorCommand::openMatrixBuilder;
    case Qt::Key_Backslash: return EditorCommand::toggleSplit;
    case Qt::Key_H:
      if (main) return EditorCommand::openFindBar;
      return std::nullopt;
    case Qt::Key_D:
      if (main && !shift) return EditorCommand::duplicateLines;
      return std::nullopt;
    case Qt::Key_K:
      if (main && shift) return EditorCommand::deleteLines;
      return std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace

// Alt is tried first, so Ctrl+Alt+Left moves the tab. An Alt combination without a command of its
// own falls through to the Control cases: Ctrl+Alt+S still saves.
std::optional<EditorCommand> editorCommandFor(EditorPaneKind pane, int key, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::AltModifier) {
    if (auto command = altCommand(pane, key)) return command;
  }
  if (commandHeld(modifiers)) return controlCommand(pane, key, modifiers & Qt::ShiftModifier);
  return std::nullopt;
}

const std::vector<ViewShortcut>& viewShortcuts() {
  using C = EditorCommand;
  constexpr auto ctrl = Qt::ControlModifier;
  constexpr auto meta = Qt::MetaModifier;
  constexpr auto shift = Qt::ShiftModifier;
  // Built on the first call and kept, so the returned reference stays valid. Control and Meta need
  // separate rows because the lookup compares modifiers exactly.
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
  // Drops other modifiers, such as the keypad flag, so PageDown on the keypad matches too. The
  // four that remain must match exactly: Ctrl+Shift+S finds saveAs and not save, and Ctrl+Alt+S
  // finds nothing.
  const QKeyCombination wanted(
      modifiers & (Qt::ControlModifier | Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier),
      static_cast<Qt::Key>(key));
  for (const ViewShortcut& shortcut : viewShortcuts()) {
    if (shortcut.keys == wanted) return shortcut.command;
  }
  return std::nullopt;
}

}  // namespace kiv
