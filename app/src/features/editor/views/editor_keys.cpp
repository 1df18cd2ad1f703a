#include "features/editor/views/editor_keys.h"

namespace kiv {
namespace {

bool commandHeld(Qt::KeyboardModifiers modifiers) {
  return modifiers & (Qt::ControlModifier | Qt::MetaModifier);
}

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

std::optional<EditorCommand> editorCommandFor(EditorPaneKind pane, int key, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::AltModifier) {
    if (auto command = altCommand(pane, key)) return command;
  }
  if (commandHeld(modifiers)) return controlCommand(pane, key, modifiers & Qt::ShiftModifier);
  return std::nullopt;
}

std::optional<EditorCommand> viewShortcutFor(int key, Qt::KeyboardModifiers modifiers) {
  const Qt::KeyboardModifiers held =
      modifiers & (Qt::ControlModifier | Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier);
  const bool control = held == Qt::ControlModifier || held == Qt::MetaModifier;
  const bool controlShift =
      held == (Qt::ControlModifier | Qt::ShiftModifier) || held == (Qt::MetaModifier | Qt::ShiftModifier);
  // Ctrl+Tab and Ctrl+Shift+Tab have no Meta form; Qt reports Shift+Tab as Backtab.
  if (held == Qt::ControlModifier && key == Qt::Key_Tab) return EditorCommand::nextTab;
  if (held == (Qt::ControlModifier | Qt::ShiftModifier) && (key == Qt::Key_Backtab || key == Qt::Key_Tab)) {
    return EditorCommand::previousTab;
  }
  if (held == Qt::ControlModifier && key == Qt::Key_PageDown) return EditorCommand::nextTab;
  if (held == Qt::ControlModifier && key == Qt::Key_PageUp) return EditorCommand::previousTab;
  if (held == Qt::AltModifier && key == Qt::Key_Left) return EditorCommand::moveTabLeft;
  if (held == Qt::AltModifier && key == Qt::Key_Right) return EditorCommand::moveTabRight;
  if (control) {
    switch (key) {
      case Qt::Key_T: return EditorCommand::newPage;
      case Qt::Key_W: return EditorCommand::closeActivePage;
      case Qt::Key_Z: return EditorCommand::undo;
      case Qt::Key_Y: return EditorCommand::redo;
      case Qt::Key_S: return EditorCommand::save;
      case Qt::Key_O: return EditorCommand::openFile;
      case Qt::Key_Backslash: return EditorCommand::toggleSplit;
      default: break;
    }
  }
  if (controlShift) {
    switch (key) {
      case Qt::Key_T: return EditorCommand::restoreClosedTab;
      case Qt::Key_Z: return EditorCommand::redo;
      case Qt::Key_S: return EditorCommand::saveAs;
      default: break;
    }
  }
  return std::nullopt;
}

}  // namespace kiv
