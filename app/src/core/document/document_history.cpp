// The document controller's undo and redo steps, the clear command and its own undo.
#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/document/document_toasts.h"
#include "kiv/app/core/document/editor_texts.h"

namespace kiv {

// Undo and redo share one path: the page's history yields the other text, which goes to the
// editor, the page record and the session, and is then evaluated at once and scheduled for saving.
// Clearing the main pane works beside it, since the cleared text is also kept in m_lastClearedText
// until it is restored. A pane without a sheet does nothing.
void DocumentController::undo(QWidget* context, EditorPane pane) {
  stepHistory(context, pane, true);
}

void DocumentController::redo(QWidget* context, EditorPane pane) {
  stepHistory(context, pane, false);
}

void DocumentController::stepHistory(QWidget* context, EditorPane pane, bool isUndo) {
  const std::optional<int> index = paneIndex(pane);
  if (!index) return;
  const QString pageId = m_tabs.at(*index).id;
  PaneSession& session = this->pane(pane);
  const std::optional<QString> restored = m_histories.step(pageId, isUndo, session.editor().text());
  if (!restored) {
    // Closing the only sheet clears it and then restarts its history, so no step is left to undo;
    // the kept cleared text brings the sheet back here.
    if (isUndo && pane == EditorPane::Main && m_lastClearedText && session.state().text.isEmpty())
      undoClear(context);
    return;
  }

  const int caret = caretAfterHistoryStep(session.editor().text(), *restored);
  const int line = lineFeedsBefore(*restored, caret);
  session.write(*restored, TextSelection::collapsed(caret));
  replacePage(*index, {.content = *restored,
                       .isDirty = true,
                       .activeLineIndex = line,
                       .cursorOffset = caret,
                       .lastModified = nowStamp()});
  session.setText(*restored, line);
  session.evaluate();
  m_autoSave->schedule();
  emit changed();
  showDocumentToast(context, translatedEditorText(isUndo ? "Undo" : "Redo"),
                    isUndo ? "edit-undo" : "edit-redo");
}

// The main pane shows text from its first line, as a whole change of its sheet (a clear and its undo).
void DocumentController::setMainText(const QString& text) {
  m_main->write(text, TextSelection{});
  m_main->setText(text, 0);
  if (const std::optional<int> index = m_tabs.activeIndexInRange()) {
    replacePage(*index, {.content = text, .isDirty = true, .activeLineIndex = 0, .lastModified = nowStamp()});
    // The flush saves now, so a pending delayed save has nothing left to do.
    m_autoSave->cancel();
    flushStorage();
  }
}

void DocumentController::clearDocument(QWidget* context) {
  const QString previous = m_main->state().text;
  if (!previous.isEmpty()) {
    m_lastClearedText = previous;
    // Passing no next text records the clear in the same form as an edit made through
    // writePaneEdit.
    recordHistory(activePage().id, previous, std::nullopt);
  }
  setMainText(QString());
  m_main->evaluate();
  QPointer<DocumentController> self(this);
  showDocumentToast(context, translatedEditorText("Sheet cleared"), "edit-clear",
                    translatedEditorText("Undo"), [self] {
                      if (self) self->undoClear();
                    });
}

void DocumentController::undoClear(QWidget* context) {
  // An emptied pane is required, so that a late press on the toast's button can't overwrite new
  // text.
  if (!m_lastClearedText || !m_main->state().text.isEmpty()) return;  // typed since the clear
  setMainText(*std::exchange(m_lastClearedText, std::nullopt));
  m_main->evaluate();
  showDocumentToast(context, translatedEditorText("Scratchpad restored"), "edit-undo");
}

}  // namespace kiv
