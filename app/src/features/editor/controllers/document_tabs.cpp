// The document controller's tabs: opening, switching, renaming, pinning, moving and closing
// sheets, the closed-tab stack, opening files into tabs and saving a pane to its file.
#include <QFileInfo>
#include <QSet>
#include <algorithm>

#include "core/services/atomic_file_writer.h"
#include "core/services/file_service.h"
#include "core/services/ui_prefs.h"
#include "features/editor/controllers/document_controller.h"
#include "features/editor/controllers/document_toasts.h"
#include "features/editor/controllers/page_ids.h"
#include "features/editor/models/sample_documents.h"
#include "features/editor/services/editor_texts.h"

namespace kiv {

// Keeps the list of open sheets together with the positions of the active and the split sheet
// while sheets are opened, switched, moved, closed and saved. switchPage() stores the main editor
// in the outgoing page before loadActivePageIntoEditor() fills it from the new one. Positions
// shift when the list changes, so moving and bulk closing remember page ids and look the positions
// up afterwards. Closed sheets go on a capped stack with their undo and redo steps, and
// restoreClosedTab() takes the newest.
void DocumentController::newPage(const std::optional<QString>& title, const std::optional<QString>& content) {
  m_userHasInteracted = true;
  const QString id = makePageId(now());
  QString pageTitle;
  if (title) {
    pageTitle = *title;
  } else {
    QSet<QString> taken;
    for (const ScratchpadPage& page : m_pages) taken.insert(page.title);
    // Numbering starts one past the sheet count and skips titles in use: with three sheets, one of
    // them called "Page 4", the new one becomes "Page 5".
    for (qsizetype number = m_pages.size() + 1;; ++number) {
      pageTitle = QStringLiteral("Page %1").arg(number);
      if (!taken.contains(pageTitle)) break;
    }
  }
  m_pages.append(ScratchpadPage(id, pageTitle, content.value_or(QString()), nowStamp()));
  switchPage(static_cast<int>(m_pages.size()) - 1);
}

void DocumentController::switchPage(int index) {
  m_userHasInteracted = true;
  if (!isPageIndex(index) || index == m_activeIndex) return;
  // The flush at the end stores everything, so the pending save is dropped.
  cancelAutoSave();
  // Must happen while the active index still names the outgoing sheet, or its text, caret and
  // scroll position would be written into the new one. The check skips this when no valid sheet is
  // active.
  if (isPageIndex(m_activeIndex)) {
    const TextSelection selection = m_textController->selection();
    replacePage(m_activeIndex, {.content = m_textController->text(),
                                .activeLineIndex = m_documentState.activeLineIndex,
                                .cursorOffset = std::max(0, selection.base),
                                .scrollOffset = m_textController->scrollOffset(),
                                .lastModified = nowStamp()});
  }
  m_activeIndex = index;
  loadActivePageIntoEditor();
  flushStorage();
  emit changed();
}

void DocumentController::loadActivePageIntoEditor() {
  if (m_pages.isEmpty()) return;
  // After the rightmost sheet is closed the index points past the end; with two sheets left, index
  // 2 becomes 1.
  if (!isPageIndex(m_activeIndex)) m_activeIndex = static_cast<int>(m_pages.size()) - 1;
  // The sheet of the split pane became active: the split closes and the sheet moves to the main
  // pane with the text it had there.
  if (m_detachedIndex == m_activeIndex) {
    // Done before the copy below, so that the main editor receives the split pane's text.
    replacePage(m_activeIndex, {.content = m_detachedTextController->text(), .isDetached = false});
    m_detachedIndex.reset();
  }
  const ScratchpadPage page = m_pages.at(m_activeIndex);  // a copy: listeners may change the list
  showInMainEditor(page);
  m_textController->requestScroll(std::max(0.0, page.scrollOffset));
}

void DocumentController::previousTab() {
  const int count = static_cast<int>(m_pages.size());
  // Adding the count keeps the remainder from going negative: from tab 0 of 3, (0 - 1 + 3) % 3
  // gives 2, the last tab.
  if (count >= 2) switchPage((m_activeIndex - 1 + count) % count);
}

void DocumentController::nextTab() {
  const int count = static_cast<int>(m_pages.size());
  if (count >= 2) switchPage((m_activeIndex + 1) % count);
}

void DocumentController::createSamplePage(const QString& title) {
  m_userHasInteracted = true;
  const std::optional<QString> text = SampleDocuments::text(title);
  // An unknown title is kept for the tab, but the text comes from the fallback sample, or is empty
  // if that is missing too.
  newPage(title, text ? *text : SampleDocuments::text(SampleDocuments::fallbackTitle()).value_or(QString()));
}

void DocumentController::renamePage(int index, const QString& title) {
  m_userHasInteracted = true;
  const QString trimmed = title.trimmed();
  // A title of nothing but spaces is ignored and the old one stays.
  if (!isPageIndex(index) || trimmed.isEmpty()) return;
  replacePage(index, {.title = trimmed, .lastModified = nowStamp()});
  if (index == m_activeIndex) m_documentState.selectedTemplate = trimmed;
  flushStorage();
  emit changed();
}

void DocumentController::togglePinPage(int index) {
  m_userHasInteracted = true;
  if (!isPageIndex(index)) return;
  // A pin protects the sheet from closing left, right or other tabs; closePage() and
  // closeAllPages() do not look at it.
  replacePage(index, {.isPinned = !m_pages.at(index).isPinned});
  scheduleAutoSave();
  emit changed();
}

void DocumentController::reorderPages(int from, int to, bool isItemAdjusted) {
  m_userHasInteracted = true;
  const int count = static_cast<int>(m_pages.size());
  // A target equal to the count is allowed, as it names the gap after the last tab.
  if (from < 0 || from >= count || to < 0 || to > count) return;
  // Example: moving A from 0 to gap 3 in A B C D gives target 2 and the order B C A D.
  if (from < to && !isItemAdjusted) --to;  // a gap index counted before the tab was taken out
  if (from == to) return;
  // The ids are taken before the move, since both stored positions may name other sheets after it.
  const QString activeId = activePage().id;
  const std::optional<ScratchpadPage> detached = detachedPage();
  m_pages.move(from, std::min(to, count - 1));
  m_activeIndex = std::max(0, indexOfPage(activeId));
  if (detached) {
    const int index = indexOfPage(detached->id);
    m_detachedIndex = index >= 0 ? std::optional<int>(index) : std::nullopt;
  }
  cancelAutoSave();
  flushStorage();
  emit changed();
}

void DocumentController::moveActiveTabLeft() {
  // Moving left needs no adjustment, because taking the tab out does not shift positions before
  // it.
  if (m_activeIndex > 0) reorderPages(m_activeIndex, m_activeIndex - 1);
}

void DocumentController::moveActiveTabRight() {
  // The target is passed as already adjusted; otherwise it would be lowered to the starting
  // position and nothing would move.
  if (m_activeIndex < m_pages.size() - 1) reorderPages(m_activeIndex, m_activeIndex + 1, true);
}

// ---- Closing and reopening ------------------------------------------------------------------

ScratchpadPage DocumentController::snapshotPageWithHistory(const ScratchpadPage& page) const {
  // The flag is dropped because a reopened sheet comes back in the main pane.
  ScratchpadPage snapshot = page.copyWith({.isDetached = false});
  // Live undo steps are held by page id outside the page, so they are copied in here for
  // restoreClosedTab() to install again.
  if (const SheetHistory* history = m_histories.find(page.id)) {
    snapshot.undoStack = history->undoStack;
    snapshot.redoStack = history->redoStack;
  }
  return snapshot;
}

void DocumentController::pushClosedTab(const ScratchpadPage& page) {
  // The newest sheet sits at the end, so trimming from the front drops the oldest.
  m_closedTabs.append(snapshotPageWithHistory(page));
  trimClosedTabs();
}

void DocumentController::trimClosedTabs() {
  while (m_closedTabs.size() > maxClosedTabs) m_closedTabs.removeFirst();
}

int DocumentController::indexOfPage(const QString& id) const {
  for (int i = 0; i < m_pages.size(); ++i) {
    if (m_pages.at(i).id == id) return i;
  }
  return -1;
}

void DocumentController::closePage(int index, QWidget* context) {
  m_userHasInteracted = true;
  if (!isPageIndex(index)) return;
  // The last sheet is emptied rather than removed, so the list keeps one entry. It also keeps its
  // id, which is why restoreClosedTab() may have to give the reopened copy a new one.
  if (m_pages.size() == 1) {
    // Taken before the clear, while the page still has its text, title and file path.
    pushClosedTab(m_pages.first());
    clearDocument(context);
    // Follows clearDocument(), which marks the page changed; the emptied sheet is to count as
    // unchanged and without a file.
    replacePage(0, {.title = QStringLiteral("Scratchpad"), .clearFilePath = true, .isDirty = false});
    m_documentState.selectedTemplate = QStringLiteral("Scratchpad");
    m_detachedIndex.reset();
    flushStorage();
  } else {
    const QString title = m_pages.at(index).title;
    pushClosedTab(m_pages.at(index));
    if (m_detachedIndex == index) {
      m_detachedIndex.reset();
    } else if (m_detachedIndex && *m_detachedIndex > index) {
      // Sheets to the right move down one place: with the split sheet at 3, closing 1 leaves it at
      // 2.
      --*m_detachedIndex;
    }
    const bool closedActive = index == m_activeIndex;
    m_pages.removeAt(index);
    if (index < m_activeIndex) --m_activeIndex;
    // The unchanged index now names the right-hand neighbour, or lies past the end and is
    // corrected by the loader. switchPage() would not do here, as it first stores the closed
    // sheet's editor text in a page.
    if (closedActive) loadActivePageIntoEditor();
    cancelAutoSave();
    flushStorage();
    QPointer<DocumentController> self(this);
    showDocumentToast(context, translatedEditorText("Closed") + QStringLiteral(" \"%1\"").arg(title),
                      "window-close", translatedEditorText("Reopen"), [self] {
                        if (self) self->restoreClosedTab();
                      });
  }
  emit changed();
}

void DocumentController::closeAllPages() {
  m_userHasInteracted = true;
  // Pinned sheets are closed too. The rightmost one ends up newest on the stack.
  for (const ScratchpadPage& page : m_pages) m_closedTabs.append(snapshotPageWithHistory(page));
  trimClosedTabs();
  m_pages = {ScratchpadPage(makePageId(now()), QStringLiteral("Scratchpad"), QString(), nowStamp())};
  m_activeIndex = 0;
  m_detachedIndex.reset();
  // The main editor still shows the former active sheet until this empties it; the clear also
  // holds that text for its own undo.
  clearDocument();
  flushStorage();
  emit changed();
}

void DocumentController::closeLeftPages(int index) {
  if (!isPageIndex(index) || index == 0) return;
  closePagesWhere([index](int i, const ScratchpadPage& page) { return i < index && !page.isPinned; },
                  m_pages.at(index).id);
}

void DocumentController::closeRightPages(int index) {
  if (!isPageIndex(index) || index == m_pages.size() - 1) return;
  closePagesWhere([index](int i, const ScratchpadPage& page) { return i > index && !page.isPinned; },
                  m_pages.at(index).id);
}

void DocumentController::closeOtherPages(int index) {
  if (!isPageIndex(index)) return;
  const QString keptId = m_pages.at(index).id;
  closePagesWhere([keptId](int, const ScratchpadPage& page) { return page.id != keptId && !page.isPinned; },
                  keptId);
}

void DocumentController::closePagesWhere(const std::function<bool(int, const ScratchpadPage&)>& test,
                                         const QString& anchorId) {
  // Positions are collected before anything is removed, so the test sees the list as it was when
  // the command was given.
  QList<int> doomed;
  for (int i = 0; i < m_pages.size(); ++i) {
    if (test(i, m_pages.at(i))) doomed.append(i);
  }
  if (doomed.isEmpty()) return;
  m_userHasInteracted = true;
  const QString activeId = activePage().id;
  const std::optional<QString> detachedId = m_detachedIndex && isPageIndex(*m_detachedIndex)
                                                ? std::optional<QString>(m_pages.at(*m_detachedIndex).id)
                                                : std::nullopt;
  // Highest first, so that the leftmost closed sheet ends up newest on the stack.
  for (auto i = doomed.crbegin(); i != doomed.crend(); ++i) {
    m_closedTabs.append(snapshotPageWithHistory(m_pages.at(*i)));
    // Working downwards also keeps the lower positions still waiting in the list valid.
    m_pages.removeAt(*i);
  }
  trimClosedTabs();
  if (m_pages.isEmpty()) {
    newPage();
    return;
  }
  const int activeNow = indexOfPage(activeId);
  const bool activeClosed = activeNow < 0;
  m_activeIndex = activeClosed ? std::max(0, indexOfPage(anchorId)) : activeNow;
  const int detachedNow = detachedId ? indexOfPage(*detachedId) : -1;
  m_detachedIndex = detachedNow >= 0 ? std::optional<int>(detachedNow) : std::nullopt;
  // If the active sheet survived, the main editor already shows it and only its position has
  // changed.
  if (activeClosed) loadActivePageIntoEditor();
  cancelAutoSave();
  flushStorage();
  emit changed();
}

void DocumentController::restoreClosedTab(QWidget* context) {
  if (m_closedTabs.isEmpty()) return;
  m_userHasInteracted = true;
  ScratchpadPage page = m_closedTabs.takeLast();
  // A second sheet with the same id would make id lookups and the shared undo history ambiguous.
  if (indexOfPage(page.id) >= 0) page = page.copyWith({.id = makePageId(now())});
  // Installed under the final id, so the next undo finds the steps the sheet had when it was
  // closed.
  m_histories.install(page.id, page.undoStack, page.redoStack);
  m_pages.append(page);
  switchPage(static_cast<int>(m_pages.size()) - 1);
  scheduleAutoSave();
  emit changed();
  showDocumentToast(context, translatedEditorText("Restored") + QStringLiteral(" \"%1\"").arg(page.title),
                    "document-revert");
}

// ---- Files ----------------------------------------------------------------------------------

void DocumentController::openFileIntoNewTab(const QString& title, const QString& content,
                                            const QString& path) {
  m_userHasInteracted = true;
  m_services.uiPrefs->addRecentFile(path);
  for (int i = 0; i < m_pages.size(); ++i) {
    const std::optional<QString>& filePath = m_pages.at(i).filePath;
    // A file that is already open is only brought to the front, even if the path differs in case;
    // the content passed in is then not used, so edits in the tab stay.
    if (filePath && filePath->compare(path, Qt::CaseInsensitive) == 0) {
      switchPage(i);
      return;
    }
  }
  m_pages.append(ScratchpadPage(makePageId(now()), title, content, nowStamp()).copyWith({.filePath = path}));
  switchPage(static_cast<int>(m_pages.size()) - 1);
}

QFuture<bool> DocumentController::savePane(EditorPane pane, const std::optional<QString>& targetPath) {
  const std::optional<int> index =
      pane == EditorPane::Detached
          ? (isSplitShown() ? m_detachedIndex : std::nullopt)
          : (isPageIndex(m_activeIndex) ? std::optional<int>(m_activeIndex) : std::nullopt);
  if (!index) return QtFuture::makeReadyFuture(false);
  const ScratchpadPage& page = m_pages.at(*index);
  // An explicit target wins over the sheet's own file. With neither, the save reports false and
  // writes nothing.
  const QString path = targetPath ? *targetPath : page.filePath.value_or(QString());
  if (path.trimmed().isEmpty()) return QtFuture::makeReadyFuture(false);
  const EditorTextController& editor =
      pane == EditorPane::Detached ? *m_detachedTextController : *m_textController;
  QPointer<DocumentController> self(this);
  return AtomicFileWriter::write(path, editor.text())
      .then(this, [self, pane, index = *index, path](WriteOutcome outcome) {
        // The write finishes later, when the controller may be gone or the position may no longer
        // exist, so both are checked again. A failed write leaves the sheet marked as it was.
        if (!self || !outcome.ok || !self->isPageIndex(index)) return false;
        DocumentController& controller = *self;
        const ScratchpadPage& saved = controller.m_pages.at(index);
        const bool changedPath = saved.filePath != path;
        const QString title = controller.titleFromPath(path);
        ScratchpadPage::Changes changes{
            .filePath = path, .isDirty = false, .lastModified = controller.nowStamp()};
        // The title follows the file name only when the path is new, so saving again to the same
        // file keeps a title the user chose.
        if (changedPath && !title.isEmpty()) {
          changes.title = title;
          DocumentState& state =
              pane == EditorPane::Detached ? controller.m_detachedDocumentState : controller.m_documentState;
          state.selectedTemplate = title;
        }
        controller.replacePage(index, changes);
        controller.flushStorage();
        controller.m_services.uiPrefs->addRecentFile(path);
        emit controller.changed();
        return true;
      });
}

QString DocumentController::titleFromPath(const QString& path) const {
  QString name = FileService::getFileName(path);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // Only the last extension is cut, so "notes.v2.txt" gives "notes.v2". A name whose only dot
  // comes first, such as ".env", stays whole.
  if (dot > 0) name.truncate(dot);
  return name.trimmed();
}

void DocumentController::toggleTabStrip() {
  m_tabStripCollapsed = !m_tabStripCollapsed;
  m_services.uiPrefs->setTabStripCollapsed(m_tabStripCollapsed);
  emit changed();
}

}  // namespace kiv
