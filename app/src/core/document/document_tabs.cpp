// The document controller's tabs: opening, switching, renaming, pinning, moving and closing
// sheets, the closed-tab stack, opening files into tabs and saving a pane to its file.
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <exception>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/document/document_toasts.h"
#include "kiv/app/core/document/editor_texts.h"
#include "kiv/app/core/document/large_sheets.h"
#include "kiv/app/core/document/page_ids.h"
#include "kiv/app/core/document/text_positions.h"
#include "kiv/app/core/model/sample_documents.h"
#include "kiv/app/core/services/atomic_file_writer.h"
#include "kiv/app/core/services/file_service.h"
#include "kiv/app/core/services/ui_prefs.h"

namespace kiv {

// Open sheets live in m_tabs, where the active and detached ones are known by index, so code that
// removes or moves tabs must correct both indexes. The main editor's text, caret and scroll are
// copied into the active record before another sheet takes its place. Closed sheets go onto a
// stack with their undo history and can be reopened from it. Most structural changes cancel the
// delayed save, flush at once and then emit changed. Saving to a file finishes later, in a
// continuation that updates the record.
QString DocumentController::freshPageId() const {
  // Ids read from the workspace were made by earlier runs, whose clock may have stood where this
  // one stands.
  QString id = makePageId(now());
  while (m_tabs.holdsId(id)) id = makePageId(now());
  return id;
}

void DocumentController::newPage(const std::optional<QString>& title, const std::optional<QString>& content) {
  m_userHasInteracted = true;
  const QString id = freshPageId();
  QString pageTitle;
  if (title) {
    pageTitle = *title;
  } else {
    QSet<QString> taken;
    for (const ScratchpadPage& page : m_tabs.pages()) taken.insert(page.title);
    // Counting starts after the number of open tabs and skips titles in use: with two tabs, one of
    // them named "Page 3", the new sheet becomes "Page 4".
    for (int number = m_tabs.count() + 1;; ++number) {
      pageTitle = QStringLiteral("Page %1").arg(number);
      if (!taken.contains(pageTitle)) break;
    }
  }
  switchPage(m_tabs.append(ScratchpadPage(id, pageTitle, content.value_or(QString()), nowStamp())));
}

void DocumentController::switchPage(int index) {
  m_userHasInteracted = true;
  if (!isPageIndex(index) || index == m_tabs.activeIndex()) return;
  m_autoSave->cancel();
  // This must come before the index changes, or the old sheet's text would be written into the new
  // sheet's record.
  keepMainPaneState(/*stampModified=*/true);
  m_tabs.setActiveIndex(index);
  loadActivePageIntoEditor();
  flushStorage();
  emit changed();
}

// The active sheet's record takes what the main pane shows of it: its text, caret and scroll, so
// that it comes back as it was left (switched to again, or reopened after closing).
void DocumentController::keepMainPaneState(bool stampModified) {
  const std::optional<int> active = m_tabs.activeIndexInRange();
  if (!active) return;
  const EditorTextController& editor = m_main->editor();
  const TextSelection selection = editor.selection();
  ScratchpadPage::Changes changes{.content = editor.text(),
                                  .activeLineIndex = caretLineOf(editor.text(), selection),
                                  .cursorOffset = std::max(0, selection.base),
                                  .scrollOffset = editor.scrollOffset()};
  // Closing a sheet passes false, so that its time of modification stays as it was.
  if (stampModified) changes.lastModified = nowStamp();
  replacePage(*active, changes);
}

void DocumentController::loadActivePageIntoEditor() {
  if (m_tabs.isEmpty()) return;
  // After the active tab is closed, its index belongs to the right neighbour. If it was the last
  // of three, index 2 no longer exists and the new last tab, 1, becomes active.
  if (!m_tabs.hasActive()) m_tabs.setActiveIndex(m_tabs.count() - 1);
  const int active = m_tabs.activeIndex();
  // The sheet of the split pane became active: the split closes and the sheet moves to the main
  // pane with the text it had there.
  if (m_tabs.detachedIndex() == active) {
    replacePage(active, {.content = m_detached->editor().text(), .isDetached = false});
    m_tabs.setDetachedIndex(std::nullopt);
  }
  const ScratchpadPage page = m_tabs.at(active);  // a copy: listeners may change the list
  showInPane(EditorPane::Main, page);
  // Scrolling is requested after the text is shown, since the position belongs to the new text.
  m_main->editor().requestScroll(std::max(0.0, page.scrollOffset));
}

void DocumentController::previousTab() {
  const int count = m_tabs.count();
  // Adding the count keeps the left operand from going negative: from tab 0 of 3, (0 - 1 + 3) % 3
  // gives 2, the last tab.
  if (count >= 2) switchPage((m_tabs.activeIndex() - 1 + count) % count);
}

void DocumentController::nextTab() {
  const int count = m_tabs.count();
  if (count >= 2) switchPage((m_tabs.activeIndex() + 1) % count);
}

void DocumentController::createSamplePage(const QString& title) {
  m_userHasInteracted = true;
  const std::optional<QString> text = SampleDocuments::text(title);
  // An unknown title gets the fallback sample's text but keeps the title asked for.
  newPage(title, text ? *text : SampleDocuments::text(SampleDocuments::fallbackTitle()).value_or(QString()));
}

// The title is trimmed a second time because the cut may leave a space at its end. A title that
// ends up empty changes nothing.
void DocumentController::renamePage(int index, const QString& title) {
  m_userHasInteracted = true;
  // No longer than a title read back at the next start may be.
  const QString trimmed = title.trimmed().left(LargeSheets::kMaxTitleCharacters).trimmed();
  if (!isPageIndex(index) || trimmed.isEmpty()) return;
  replacePage(index, {.title = trimmed, .lastModified = nowStamp()});
  if (index == m_tabs.activeIndex()) m_main->setTitle(trimmed);
  flushStorage();
  emit changed();
}

void DocumentController::togglePinPage(int index) {
  m_userHasInteracted = true;
  if (!isPageIndex(index)) return;
  replacePage(index, {.isPinned = !m_tabs.at(index).isPinned});
  m_autoSave->schedule();
  emit changed();
}

// Unless isItemAdjusted is set, the target is a gap between tabs, and the gap after the last tab
// is allowed. With four tabs, moving 0 to gap 4 gives index 3, while moving 1 to gap 2 gives 1 and
// so does nothing.
void DocumentController::reorderPages(int from, int to, bool isItemAdjusted) {
  m_userHasInteracted = true;
  const int count = m_tabs.count();
  if (from < 0 || from >= count || to < 0 || to > count) return;
  if (from < to && !isItemAdjusted) --to;  // a gap index counted before the tab was taken out
  if (from == to) return;
  // The move shifts indexes, so the active and detached sheets are remembered by id and looked up
  // again afterwards.
  const QString activeId = activePage().id;
  const std::optional<ScratchpadPage> detached = detachedPage();
  m_tabs.move(from, std::min(to, count - 1));
  m_tabs.setActiveIndex(std::max(0, m_tabs.indexOf(activeId)));
  if (detached) {
    const int index = m_tabs.indexOf(detached->id);
    m_tabs.setDetachedIndex(index >= 0 ? std::optional<int>(index) : std::nullopt);
  }
  m_autoSave->cancel();
  flushStorage();
  emit changed();
}

void DocumentController::moveActiveTabLeft() {
  const int active = m_tabs.activeIndex();
  if (active > 0) reorderPages(active, active - 1);
}

void DocumentController::moveActiveTabRight() {
  const int active = m_tabs.activeIndex();
  // The target is already a final index. Without the flag, a move from 1 to 2 would be reduced to
  // 1 and dropped.
  if (active < m_tabs.count() - 1) reorderPages(active, active + 1, true);
}

// ---- Closing and reopening ------------------------------------------------------------------

// A closed sheet keeps its undo history and is never detached.
void DocumentController::pushClosedTab(int index) {
  // The record of the active sheet may lag behind the editor in text, caret or scroll, so it is
  // brought up to date before the copy is taken.
  if (index == m_tabs.activeIndex()) keepMainPaneState(/*stampModified=*/false);
  m_tabs.pushClosed(m_histories.withHistory(m_tabs.at(index)).copyWith({.isDetached = false}));
}

// Call this after closed tabs have left the list where they might themselves be trimmed, because
// forgetSheetInEngine skips an id that m_tabs still holds.
void DocumentController::trimClosedTabs() {
  for (const ScratchpadPage& page : m_tabs.trimClosed()) forgetSheetInEngine(page.id);
}

// Only housekeeping: a failure leaves the engine holding a little state it no longer needs, which
// the user never sees, so it is not reported.
void DocumentController::forgetSheetInEngine(const QString& id) {
  if (!m_services.engine || m_tabs.holdsId(id)) return;
  try {
    (void)m_services.engine->call<calls::ForgetDocument>({.scope_id = wireText(id)});
  } catch (const std::exception&) {
  }
}

// The last remaining sheet is emptied in place, while any other is removed and the neighbouring
// indexes corrected. A pin isn't checked here.
void DocumentController::closePage(int index, QWidget* context) {
  m_userHasInteracted = true;
  if (!isPageIndex(index)) return;
  if (m_tabs.count() == 1) {
    // The sheet stays open, emptied: its text and history go onto the stack under an id of their
    // own, and the clear starts it afresh.
    pushClosedTab(0);
    m_tabs.pushClosed(m_tabs.takeClosed().copyWith({.id = freshPageId()}));
    trimClosedTabs();
    clearDocument(context);
    // The clear has just recorded the old text as a history step, so the restart has to follow it.
    m_histories.restart(m_tabs.at(0).id, QString());
    // The clear also marks the sheet as changed, so the mark is taken off afterwards. The flush
    // below saves this final state, since the one inside the clear ran before it.
    replacePage(0, {.title = QStringLiteral("Scratchpad"), .clearFilePath = true, .isDirty = false});
    m_main->setTitle(QStringLiteral("Scratchpad"));
    m_tabs.setDetachedIndex(std::nullopt);
    flushStorage();
  } else {
    // Copied now, because the toast needs the title after the page is gone.
    const QString title = m_tabs.at(index).title;
    pushClosedTab(index);
    trimClosedTabs();
    // Tabs to the right move down by one: with the detached sheet at 3, closing 1 puts it at 2.
    const std::optional<int> detached = m_tabs.detachedIndex();
    if (detached == index) {
      m_tabs.setDetachedIndex(std::nullopt);
    } else if (detached && *detached > index) {
      m_tabs.setDetachedIndex(*detached - 1);
    }
    // Decided before the indexes move: when tab 1 is closed and 2 is active, the active index
    // becomes 1 and would then wrongly match the closed one.
    const bool closedActive = index == m_tabs.activeIndex();
    m_tabs.removeAt(index);
    if (index < m_tabs.activeIndex()) m_tabs.setActiveIndex(m_tabs.activeIndex() - 1);
    if (closedActive) loadActivePageIntoEditor();
    m_autoSave->cancel();
    flushStorage();
    // The button can be pressed after the controller is destroyed; the guarded pointer is null by
    // then.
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
  for (int i = 0; i < m_tabs.count(); ++i) pushClosedTab(i);
  m_tabs.setPages({ScratchpadPage(freshPageId(), QStringLiteral("Scratchpad"), QString(), nowStamp())});
  // The old pages have left the list by now, so the engine can forget any that don't fit on the
  // stack.
  trimClosedTabs();
  m_tabs.setActiveIndex(0);
  m_tabs.setDetachedIndex(std::nullopt);
  clearDocument();
  flushStorage();
  emit changed();
}

void DocumentController::closeLeftPages(int index) {
  if (!isPageIndex(index) || index == 0) return;
  // The sheet at the given index is the anchor, which becomes active if the active sheet is among
  // those closed. Pinned sheets stay open.
  closePagesWhere([index](int i, const ScratchpadPage& page) { return i < index && !page.isPinned; },
                  m_tabs.at(index).id);
}

void DocumentController::closeRightPages(int index) {
  if (!isPageIndex(index) || index == m_tabs.count() - 1) return;
  closePagesWhere([index](int i, const ScratchpadPage& page) { return i > index && !page.isPinned; },
                  m_tabs.at(index).id);
}

void DocumentController::closeOtherPages(int index) {
  if (!isPageIndex(index)) return;
  const QString keptId = m_tabs.at(index).id;
  closePagesWhere([keptId](int, const ScratchpadPage& page) { return page.id != keptId && !page.isPinned; },
                  keptId);
}

// Closes the sheets that pass the test, then finds the active and detached ones again by id,
// because removals shift their indexes. If nothing passes, nothing is saved or announced.
void DocumentController::closePagesWhere(const std::function<bool(int, const ScratchpadPage&)>& test,
                                         const QString& anchorId) {
  QList<int> doomed;
  for (int i = 0; i < m_tabs.count(); ++i) {
    if (test(i, m_tabs.at(i))) doomed.append(i);
  }
  if (doomed.isEmpty()) return;
  m_userHasInteracted = true;
  const QString activeId = activePage().id;
  const std::optional<int> detached = m_tabs.detachedIndex();
  const std::optional<QString> detachedId =
      detached && isPageIndex(*detached) ? std::optional<QString>(m_tabs.at(*detached).id) : std::nullopt;
  // Highest first, so that the leftmost closed sheet ends up newest on the stack.
  for (auto i = doomed.crbegin(); i != doomed.crend(); ++i) {
    // Going downwards also keeps the lower indexes valid, including the active index that
    // pushClosedTab compares with: of 1 and 3, removing 3 leaves 1 where it was.
    pushClosedTab(*i);
    m_tabs.removeAt(*i);
  }
  trimClosedTabs();
  if (m_tabs.isEmpty()) {
    newPage();
    return;
  }
  const int activeNow = m_tabs.indexOf(activeId);
  const bool activeClosed = activeNow < 0;
  m_tabs.setActiveIndex(activeClosed ? std::max(0, m_tabs.indexOf(anchorId)) : activeNow);
  const int detachedNow = detachedId ? m_tabs.indexOf(*detachedId) : -1;
  m_tabs.setDetachedIndex(detachedNow >= 0 ? std::optional<int>(detachedNow) : std::nullopt);
  // When the active sheet survived, the main pane already shows it and needs no reload.
  if (activeClosed) loadActivePageIntoEditor();
  m_autoSave->cancel();
  flushStorage();
  emit changed();
}

void DocumentController::restoreClosedTab(QWidget* context) {
  if (m_tabs.closed().isEmpty()) return;
  m_userHasInteracted = true;
  ScratchpadPage page = m_tabs.takeClosed();
  // An open sheet may already use this id. The new one is set before the history is installed, so
  // that both belong to the same id.
  if (m_tabs.indexOf(page.id) >= 0) page = page.copyWith({.id = freshPageId()});
  m_histories.install(page);
  // The sheet comes back at the end of the strip, not at its former place.
  switchPage(m_tabs.append(page));
  m_autoSave->schedule();
  emit changed();
  showDocumentToast(context, translatedEditorText("Restored") + QStringLiteral(" \"%1\"").arg(page.title),
                    "document-revert");
}

// ---- Files ----------------------------------------------------------------------------------

void DocumentController::openFileIntoNewTab(const QString& title, const QString& content,
                                            const QString& path) {
  m_userHasInteracted = true;
  m_services.uiPrefs->addRecentFile(path);
  for (int i = 0; i < m_tabs.count(); ++i) {
    const std::optional<QString>& filePath = m_tabs.at(i).filePath;
    // File names are case-sensitive here: Notes.kiv and notes.kiv are two files.
    if (filePath && *filePath == path) {
      // A file that is already open keeps its tab and its text there; the content passed in isn't
      // used.
      switchPage(i);
      return;
    }
  }
  switchPage(
      m_tabs.append(ScratchpadPage(freshPageId(), title, content, nowStamp()).copyWith({.filePath = path})));
}

void DocumentController::openRecoveredSheets(const QList<ScratchpadPage>& sheets) {
  if (sheets.isEmpty()) return;
  m_userHasInteracted = true;
  std::optional<int> first;
  for (const ScratchpadPage& sheet : sheets) {
    // Title and text are taken over; the id is new and no file path is carried along. Just the
    // first sheet is switched to, once all are appended.
    const int index = m_tabs.append(ScratchpadPage(freshPageId(), sheet.title, sheet.content, nowStamp()));
    if (!first) first = index;
  }
  switchPage(*first);
}

// A given target path wins over the sheet's own. Without a sheet or a usable path the future is
// already finished with false, and a failed write leaves the path and changed mark as they were.
QFuture<bool> DocumentController::savePane(EditorPane pane, const std::optional<QString>& targetPath) {
  const std::optional<int> index = paneIndex(pane);
  if (!index) return QtFuture::makeReadyFuture(false);
  const ScratchpadPage& page = m_tabs.at(*index);
  const QString path = targetPath ? *targetPath : page.filePath.value_or(QString());
  if (path.trimmed().isEmpty()) return QtFuture::makeReadyFuture(false);
  QPointer<DocumentController> self(this);
  return AtomicFileWriter::write(path, this->pane(pane).editor().text())
      .then(this, [self, pane, index = *index, path](WriteOutcome outcome) {
        if (!self || !outcome.ok || !self->isPageIndex(index)) return false;
        self->markSaved(pane, index, path);
        return true;
      });
}

// A sheet saved under a new path takes the file's name as its title.
void DocumentController::markSaved(EditorPane pane, int index, const QString& path) {
  // Compared before the record takes the new path. Saving again to the same path therefore keeps a
  // title the user has chosen.
  const bool changedPath = m_tabs.at(index).filePath != path;
  const QString title = titleFromPath(path);
  ScratchpadPage::Changes changes{.filePath = path, .isDirty = false, .lastModified = nowStamp()};
  if (changedPath && !title.isEmpty()) {
    changes.title = title;
    this->pane(pane).setTitle(title);
  }
  replacePage(index, changes);
  flushStorage();
  m_services.uiPrefs->addRecentFile(path);
  emit changed();
}

QString DocumentController::titleFromPath(const QString& path) const {
  QString name = FileService::getFileName(path);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // A dot in first place doesn't start an extension: ".kiv" stays whole, while "a.b.kiv" becomes
  // "a.b".
  if (dot > 0) name.truncate(dot);
  return name.trimmed();
}

void DocumentController::toggleTabStrip() {
  m_tabStripCollapsed = !m_tabStripCollapsed;
  m_services.uiPrefs->setTabStripCollapsed(m_tabStripCollapsed);
  emit changed();
}

}  // namespace kiv
