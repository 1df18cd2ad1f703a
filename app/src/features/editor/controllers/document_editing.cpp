// The document controller's reaction to typing in either pane.
#include "features/editor/controllers/document_controller.h"

namespace kiv {

void DocumentController::onControllerChange() {
  if (m_suppressControllerEvents) return;
  const QString text = m_textController->text();
  const int line = caretLineOf(text, m_textController->selection());

  if (text == m_documentState.text) {  // only the caret moved
    if (line != m_documentState.activeLineIndex) {
      m_documentState.activeLineIndex = line;
      setActiveLine(line);
    }
    return;
  }

  m_userHasInteracted = true;
  recordHistory(activePage().id, m_documentState.text, text);
  const bool wasDirty = isPageIndex(m_activeIndex) && m_pages.at(m_activeIndex).isDirty;
  m_documentState.text = text;
  m_documentState.activeLineIndex = line;
  if (isPageIndex(m_activeIndex)) {
    replacePage(m_activeIndex,
                {.content = text, .isDirty = true, .activeLineIndex = line, .lastModified = nowStamp()});
    scheduleAutoSave();
  }
  setActiveLine(line);
  scheduleTypingEvaluation();
  // Only the first change of a clean sheet notifies, so that the tab shows its changed mark.
  if (!wasDirty) emit changed();
}

// Unlike the main pane, a caret move alone also marks the detached sheet changed and evaluates it.
void DocumentController::onDetachedControllerChange() {
  if (m_suppressControllerEvents || !isSplitShown()) return;
  m_userHasInteracted = true;
  const int index = *m_detachedIndex;
  const QString text = m_detachedTextController->text();
  const int line = caretLineOf(text, m_detachedTextController->selection());
  if (text != m_detachedDocumentState.text)
    recordHistory(m_pages.at(index).id, m_detachedDocumentState.text, text);
  m_detachedDocumentState.text = text;
  m_detachedDocumentState.activeLineIndex = line;
  replacePage(index, {.content = text, .isDirty = true, .activeLineIndex = line, .lastModified = nowStamp()});
  scheduleAutoSave();
  setDetachedActiveLine(line);
  scheduleDetachedTypingEvaluation();
}

void DocumentController::recordHistory(const QString& pageId, const QString& previous,
                                       const std::optional<QString>& next) {
  m_histories.record(pageId, previous, next, now());
}

}  // namespace kiv
