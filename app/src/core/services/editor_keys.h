#pragma once

#include <QKeyCombination>
#include <QString>
#include <Qt>
#include <optional>
#include <vector>

#include "kiv/app/core/services/shortcut_service.h"

namespace kiv {

// What the editors' own key handlers do. Each runs a document operation; the editor view binds
// them, and a command without a binding lets its key pass on to the outer tables.
enum class EditorCommand {
  moveTabLeft,
  moveTabRight,
  moveLinesUp,
  moveLinesDown,
  restoreClosedTab,
  undo,
  redo,
  nextTab,
  previousTab,
  save,
  saveAs,
  openFile,
  openMatrixBuilder,
  toggleSplit,
  openFindBar,
  duplicateLines,
  deleteLines,
  closeDetachedPage,
  newPage,
  closeActivePage,
};

enum class EditorPaneKind { main, detached };

// The command an editor's own handler gives a key press (a key-down that is not a repeat), or
// none when the key is left to the suggestion list, Tab, smart keys and the outer tables. A key
// matches only with exactly the modifiers its command names (Ctrl and Meta stand for each other).
std::optional<EditorCommand> editorCommandFor(EditorPaneKind pane, int key, Qt::KeyboardModifiers modifiers);

// One entry of the view's shortcut table: active anywhere in the view, exactly these modifiers,
// firing also on key repeat.
struct ViewShortcut {
  QKeyCombination keys;
  EditorCommand command;
};
const std::vector<ViewShortcut>& viewShortcuts();

// The table's command for a key with exactly these modifiers.
std::optional<EditorCommand> viewShortcutFor(int key, Qt::KeyboardModifiers modifiers);

// The command of either editor or of the view's table that a combination already runs, before any
// window-wide shortcut could see it; none when the combination is free.
std::optional<EditorCommand> editorCommandTaking(const KeyActivator& keys);

// The name of an editor command, as the shortcut editor names it.
QString editorCommandTitle(EditorCommand command);

// What a combination already does in the sheet, named as the shortcut editor names it: an editor
// command, or a standard editing key of the text field (Copy, Paste, moving by word…) that a
// window-wide shortcut would take away; none when the combination is free there.
std::optional<QString> editorKeyUse(const KeyActivator& keys);

}  // namespace kiv
