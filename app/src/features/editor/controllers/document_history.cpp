// The document controller's undo and redo steps, the clear command and its own undo.
#include "features/editor/controllers/document_controller.h"
#include "features/editor/controllers/document_toasts.h"
#include "features/editor/services/editor_texts.h"

namespace kiv {

// Steps the sheet of either pane through its undo and redo stacks, which are kept by page id, and
// clears the main sheet with a separate one-slot undo. The four undo and redo entries only choose
// pane and direction for stepHistory(). Each action writes the editor, the pane's document state
// and the stored page before it evaluates, because evaluation reads the state and not the editor.
// Main pane undo falls back to undoClear() when its stack is empty, the sheet is blank and a
// cleared text is still held.
void DocumentController::undo(QWidget* context) {
  stepHistory(context, EditorPane::Main, true);
}

void DocumentController::redo(QWidget* context) {
  stepHistory(context, EditorPane::Main, false);
}

void DocumentController::undoDetached(QWidget* context) {
  stepHistory(context, EditorPane::Detached, true);
}

void DocumentController::redoDetached(QWidget* context) {
  stepHistory(context, EditorPane::Detached, false);
}

void DocumentController::stepHistory(QWidget* context, EditorPane pane, bool isUndo) {
  const bool detached = pane == EditorPane::Detached;
  // Stays empty for the detached pane while no split is shown, so the step ends without touching a
  // sheet.
  const std::optional<int> index =
      detached ? (isSplitShown() ? m_detachedIndex : std::nullopt) : std::optional<int>(m_activeIndex);
  if (!index || !isPageIndex(*index)) return;
  const QString pageId = m_pages.at(*index).id;
  const SheetHistory* found = m_histories.find(pageId);
  if (!found || (isUndo ? found->undoStack : found->redoStack).isEmpty()) {
    if (isUndo && !detached && m_lastClearedText && m_documentState.text.isEmpty()) undoClear(context);
    return;
  }

  SheetHistory& history = m_histories.historyOf(pageId);
  QStringList& from = isUndo ? history.undoStack : history.redoStack;
  QStringList& to = isUndo ? history.redoStack : history.undoStack;
  EditorTextController& editor = detached ? *m_detachedTextController : *m_textController;
  // The step swaps texts between the stacks: with undo texts "a", "ab" and "abc" in the editor,
  // undo restores "ab", leaves "a" and puts "abc" on the redo stack, from where redo can bring it
  // back.
  const QString restored = from.takeLast();
  const QString current = editor.text();
  to.append(current);

  const int caret = caretAfterHistoryStep(current, restored);
  writeEditor(editor, restored, TextSelection::collapsed(caret));
  const int line = lineFeedsBefore(restored, caret);
  replacePage(*index, {.content = restored,
                       .isDirty = true,
                       .activeLineIndex = line,
                       .cursorOffset = caret,
                       .lastModified = nowStamp()});
  if (detached) {
    m_detachedDocumentState.text = restored;
    m_detachedDocumentState.activeLineIndex = line;
    setDetachedActiveLine(line);
    evaluateDetachedDocument();
  } else {
    m_documentState.text = restored;
    m_documentState.activeLineIndex = line;
    syncActiveLineNotifier();
    evaluateDocument();
  }
  scheduleAutoSave();
  emit changed();
  showDocumentToast(context, translatedEditorText(isUndo ? "Undo" : "Redo"),
                    isUndo ? "edit-undo" : "edit-redo");
}

void DocumentController::clearDocument(QWidget* context) {
  // Clearing an already empty sheet keeps the text held from the previous clear, so that one can
  // still be brought back.
  if (!m_documentState.text.isEmpty()) {
    m_lastClearedText = m_documentState.text;
    recordHistory(activePage().id, m_documentState.text, std::nullopt);
  }
  writeEditor(*m_textController, QString(), TextSelection{});
  m_documentState.text.clear();
  m_documentState.activeLineIndex = 0;
  syncActiveLineNotifier();
  if (isPageIndex(m_activeIndex)) {
    replacePage(m_activeIndex,
                {.content = QString(), .isDirty = true, .activeLineIndex = 0, .lastModified = nowStamp()});
    // The flush writes at once, so a pending delayed save has nothing left to do.
    cancelAutoSave();
    flushStorage();
  }
  evaluateDocument();
  // The toast can outlive the controller; the guarded pointer turns its button into a no-op then.
  QPointer<DocumentController> self(this);
  showDocumentToast(context, translatedEditorText("Sheet cleared"), "edit-clear",
                    translatedEditorText("Undo"), [self] {
                      if (self) self->undoClear();
                    });
}

void DocumentController::undoClear(QWidget* context) {
  if (!m_lastClearedText || !m_documentState.text.isEmpty()) return;  // typed since the clear
  const QString text = *m_lastClearedText;
  writeEditor(*m_textController, text, TextSelection{});
  m_documentState.text = text;
  m_documentState.activeLineIndex = 0;
  syncActiveLineNotifier();
  if (isPageIndex(m_activeIndex)) {
    replacePage(m_activeIndex,
                {.content = text, .isDirty = true, .activeLineIndex = 0, .lastModified = nowStamp()});
    cancelAutoSave();
    flushStorage();
  }
  // Empties the slot, so a second press of the toast button or another undo cannot restore the
  // same text again.
  m_lastClearedText.reset();
  evaluateDocument();
  showDocumentToast(context, translatedEditorText("Scratchpad restored"), "edit-undo");
}

}  // namespace kiv
