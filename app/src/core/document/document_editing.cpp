// The document controller's reaction to typing in either pane.
#include "kiv/app/core/document/document_controller.h"

#include <utility>

namespace kiv {

// In the main pane a caret move alone only moves the caret line, and only the first change of a
// clean sheet notifies, so that the tab shows its changed mark. In the detached pane a caret move
// also marks the sheet changed and evaluates it, and nothing notifies.
void DocumentController::onPaneEdited(EditorPane pane) {
  const bool detached = pane == EditorPane::Detached;
  const std::optional<int> index = paneIndex(pane);
  if (detached && !index) return;
  PaneSession& session = *(detached ? m_detached : m_main);
  const QString text = session.editor().text();
  const int line = session.editorCaretLine();
  const bool textChanged = text != session.state().text;
  if (!textChanged && !detached) {
    session.caretMovedTo(line);
    return;
  }

  m_userHasInteracted = true;
  if (textChanged) {
    recordHistory(index ? m_tabs.at(*index).id : activePage().id, session.state().text,
                  m_editIsStep ? std::nullopt : std::optional<QString>(text), session.knownEndsWithEditor());
  }
  const bool wasDirty = index && m_tabs.at(*index).isDirty;
  session.setText(text, line);
  if (index) {
    replacePage(*index,
                {.content = text, .isDirty = true, .activeLineIndex = line, .lastModified = nowStamp()});
    m_autoSave->schedule();
  }
  session.scheduleEvaluation();
  if (!detached && !wasDirty) emit changed();
}

void DocumentController::writePaneEdit(EditorPane pane, const QString& text, const TextSelection& selection) {
  // Cleared again also when the write throws.
  struct StepScope {
    bool& flag;
    bool previous;
    ~StepScope() { flag = previous; }
  } scope{m_editIsStep, std::exchange(m_editIsStep, true)};
  this->pane(pane).editor().setValue(text, selection);
}

void DocumentController::recordHistory(const QString& pageId, const QString& previous,
                                       const std::optional<QString>& next, KnownEnds known) {
  m_histories.record(pageId, previous, next, now(), known);
}

}  // namespace kiv
