/*
 * Builds the state of an editor window, fills it with a workspace, and holds the small steps by
 * which sheets, editors and signals are kept in line. The constructor readies timers, starting
 * sheets, preferences and text controllers, in that order, before installStartingWorkspace picks
 * preloaded sheets, a first-run sheet or a load queued for later. m_pages holds the sheets, while
 * undo stacks live in m_histories and are copied into the pages when flushStorage saves them. Text
 * the controller itself puts into an editor goes through writeEditor, which marks it as not typed.
 */
#include "features/editor/controllers/document_controller.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <algorithm>

#include "api/engine_bridge_service.h"
#include "core/services/ui_prefs.h"
#include "features/editor/models/sample_documents.h"
#include "features/editor/services/document_engine.h"
#include "features/editor/services/editor_settings.h"
#include "features/editor/services/function_library_access.h"
#include "features/editor/services/scratchpad_storage.h"

namespace kiv {
namespace {

// Sets a flag for the life of a scope, and clears it again also when the scope is left by a throw.
class FlagScope {
 public:
  // The destructor clears the flag and does not restore an earlier value, so scopes on one flag
  // must not be nested: the end of the inner one would lower it for the outer one too.
  explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
  ~FlagScope() { m_flag = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& m_flag;
};

// Counts from its own first call, so a single value means nothing and only differences can be
// used. Fractions are dropped: 1,234,567 ns gives 1234.
int64_t steadyMicros() {
  static QElapsedTimer started = [] {
    QElapsedTimer timer;
    timer.start();
    return timer;
  }();
  return started.nsecsElapsed() / 1000;
}

}  // namespace

DocumentControllerServices DocumentControllerServices::forApplication() {
  // Static because the controller keeps a bare pointer to it, which must stay valid for as long as
  // any controller uses it.
  static BridgeDocumentEngine engine(EngineBridgeService::instance());
  DocumentControllerServices services;
  services.engine = &engine;
  services.storage = &ScratchpadStorage::instance();
  services.uiPrefs = &UiPrefs::instance();
  services.settings = &inMemoryEditorSettingsUntilSettingsFiles();
  services.functions = &functionLibraryUntilFunctionStore();
  services.clock = systemClock();
  services.monotonicMicros = steadyMicros;
  services.makeTimer = [](DocumentTimer) { return makeQtSingleShotTimer(); };
  return services;
}

DocumentController::DocumentController(DocumentControllerServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {
  // Only the clock for timing and the timers have a fallback here. The storage, uiPrefs and
  // settings pointers are used below without a check, so the caller must set them and keep them
  // alive longer than the controller.
  if (!m_services.monotonicMicros) m_services.monotonicMicros = steadyMicros;
  if (!m_services.makeTimer) m_services.makeTimer = [](DocumentTimer) { return makeQtSingleShotTimer(); };
  m_autoSaveTimer = m_services.makeTimer(DocumentTimer::AutoSave);
  m_typingTimer = m_services.makeTimer(DocumentTimer::Typing);
  m_detachedTypingTimer = m_services.makeTimer(DocumentTimer::DetachedTyping);

  m_pages = m_services.storage->defaultPages();
  // Taken before the text controller is made, as that is created with this text.
  if (!m_pages.isEmpty()) m_documentState.text = m_pages.first().content;

  // A stored 0.95 becomes 0.85, and no stored value gives 0.6.
  m_splitRatio =
      std::clamp(m_services.uiPrefs->splitRatio().value_or(defaultSplitRatio), minSplitRatio, maxSplitRatio);
  m_tabStripCollapsed = m_services.uiPrefs->tabStripCollapsed();

  m_fontSize = m_services.settings->fontSize();
  m_documentState.fontSize = m_fontSize;
  m_detachedDocumentState.fontSize = m_fontSize;
  syncActiveLineNotifier();

  m_textController = new EditorTextController(m_documentState.text, this, m_services.theme);
  connect(m_textController, &EditorTextController::changed, this, &DocumentController::onControllerChange);
  m_detachedTextController = new EditorTextController(QString(), this, m_services.theme);
  connect(m_detachedTextController, &EditorTextController::changed, this,
          &DocumentController::onDetachedControllerChange);

  // Needs both text controllers and the timers, since a preloaded workspace is written into the
  // editors at once.
  installStartingWorkspace();
  connect(m_services.settings, &EditorSettingsSource::changed, this, &DocumentController::onSettingsChange);
  // Also covers a workspace whose active text equals the starting text, for which applyLoadedPages
  // does not evaluate the main pane.
  evaluateDocument();
}

DocumentController::~DocumentController() {
  // Cut first, so that a settings change can no longer start work in a controller that is being
  // taken down.
  disconnect(m_services.settings, nullptr, this, nullptr);
  flushAutoSave();  // the write completes in the background
  // The text controllers are children and are deleted by the QObject base, after the members of
  // this class are gone. Their signals must not reach it by then.
  disconnect(m_textController, nullptr, this, nullptr);
  disconnect(m_detachedTextController, nullptr, this, nullptr);
  m_typingTimer->stop();
  m_detachedTypingTimer->stop();
}

// ---- The workspace ------------------------------------------------------------------------

void DocumentController::installStartingWorkspace() {
  // The order of the checks is the order of preference: preloaded sheets win over the first-run
  // sheet, and the queued load is left for when neither applies.
  ScratchpadStorage& storage = *m_services.storage;
  if (std::optional<Workspace> preloaded = storage.takePreloaded()) {
    applyLoadedPages(*preloaded);
    return;
  }
  if (storage.isFirstRun()) {
    // Cleared as soon as it is seen, so the welcome sheet is not offered again in place of the
    // user's sheets.
    storage.clearFirstRun();
    Workspace welcome;
    welcome.pages.append(
        ScratchpadPage(QStringLiteral("page_quick_start"), QStringLiteral("Quick Start"),
                       SampleDocuments::text(QStringLiteral("Quick Start")).value_or(QString()), nowStamp()));
    applyLoadedPages(welcome);
    return;
  }
  // Loaded after the constructor returns, so that typing in the starting sheets wins.
  QMetaObject::invokeMethod(this, &DocumentController::loadWorkspaceLate, Qt::QueuedConnection);
}

void DocumentController::loadWorkspaceLate() {
  // Runs from the event loop, when the user may already have typed. In that case, or when nothing
  // was loaded, the starting sheets stay.
  std::optional<Workspace> loaded = m_services.storage->loadPages();
  if (loaded && !loaded->pages.isEmpty() && !m_userHasInteracted) applyLoadedPages(*loaded);
}

void DocumentController::applyLoadedPages(const Workspace& workspace) {
  // Returning here keeps m_pages from becoming empty, on which the clamp and the at() below rely.
  if (workspace.pages.isEmpty()) return;
  m_pages = workspace.pages;
  // An index beyond the sheets falls back to the last one: 7 with three sheets gives 2.
  m_activeIndex = std::clamp(workspace.activeIndex, 0, static_cast<int>(m_pages.size()) - 1);
  m_closedTabs = workspace.closedTabs;
  for (const ScratchpadPage& page : m_pages) m_histories.install(page.id, page.undoStack, page.redoStack);
  // Closed tabs get their histories too, so their undo steps are at hand under the same id when a
  // tab is restored.
  for (const ScratchpadPage& page : m_closedTabs)
    m_histories.install(page.id, page.undoStack, page.redoStack);

  const ScratchpadPage active = m_pages.at(m_activeIndex);
  // An editor that already holds this text is left alone, so its caret does not move and no
  // evaluation starts here.
  if (m_textController->text() != active.content) showInMainEditor(active);

  const auto detached = std::find_if(m_pages.cbegin(), m_pages.cend(),
                                     [](const ScratchpadPage& page) { return page.isDetached; });
  // With no detached sheet this is the number of sheets, not a valid index, so it is used only
  // after the check against cend().
  const int d = static_cast<int>(detached - m_pages.cbegin());
  // A sheet cannot be in both panes. If the active one is marked as detached, the split stays
  // closed.
  if (detached != m_pages.cend() && d != m_activeIndex) {
    m_detachedIndex = d;
    writeEditor(*m_detachedTextController, detached->content, TextSelection{});
    m_detachedDocumentState =
        DocumentState{detached->content, std::nullopt, m_documentState.fontSize, detached->title, 0};
    evaluateDetachedDocument();
  }
  // Sent last, so listeners find sheets, histories and both panes already in their new state.
  emit changed();
}

void DocumentController::scheduleAutoSave() {
  // The future is dropped, as nothing waits for a timed save. flushAutoSave hands it to callers
  // who need to know when the write ends.
  m_autoSaveTimer->start(autoSaveDelay, [this] { flushStorage(); });
}

void DocumentController::cancelAutoSave() {
  m_autoSaveTimer->stop();
}

QFuture<void> DocumentController::flushStorage() {
  for (ScratchpadPage& page : m_pages) {
    // The stacks in a page are just the form in which they are saved, so they are brought up to
    // date first. A page without a history keeps the stacks it has.
    if (const SheetHistory* history = m_histories.find(page.id)) {
      page.undoStack = history->undoStack;
      page.redoStack = history->redoStack;
    }
  }
  return m_services.storage->savePages(m_pages, m_activeIndex, m_closedTabs);
}

QFuture<void> DocumentController::flushAutoSave() {
  // Stopped first, so the pending timer does not save the same workspace a second time.
  cancelAutoSave();
  return flushStorage();
}

// ---- Accessors ----------------------------------------------------------------------------

ScratchpadPage DocumentController::activePage() const {
  if (isPageIndex(m_activeIndex)) return m_pages.at(m_activeIndex);
  if (!m_pages.isEmpty()) return m_pages.first();
  return ScratchpadPage(QStringLiteral("fallback"), QStringLiteral("Scratchpad"), QString(), nowStamp());
}

bool DocumentController::isSplitShown() const {
  // A set index alone is not enough: it may lie past the end after sheets were removed, or name
  // the sheet that is now active. Callers that go on to read m_pages rely on the range check made
  // here.
  return m_detachedIndex && isPageIndex(*m_detachedIndex) && *m_detachedIndex != m_activeIndex;
}

std::optional<ScratchpadPage> DocumentController::detachedPage() const {
  if (!isSplitShown()) return std::nullopt;
  return m_pages.at(*m_detachedIndex);
}

std::optional<ScratchpadPage> DocumentController::paneTab(EditorPane pane) const {
  // The main pane gets a sheet in every case, by way of activePage's fallback. Its value is
  // wrapped so that both branches have the same type.
  return pane == EditorPane::Detached ? detachedPage() : std::optional<ScratchpadPage>(activePage());
}

void DocumentController::setFindBarVisible(bool visible) {
  // Without a change there is no signal, so a listener that sets the same value again cannot start
  // a loop.
  if (visible == m_findBarVisible) return;
  m_findBarVisible = visible;
  emit findBarVisibleChanged(visible);
}

int DocumentController::requestEditorFocus() {
  // The count is raised before the signal: from 3, listeners receive 4 and the caller gets 3.
  const int previous = m_focusRequests++;
  emit focusRequested(m_focusRequests);
  return previous;
}

// ---- Shared steps -------------------------------------------------------------------------

void DocumentController::replacePage(int index, const ScratchpadPage::Changes& changes) {
  // The index is not checked, so callers must pass one for which isPageIndex holds.
  m_pages[index] = m_pages.at(index).copyWith(changes);
}

void DocumentController::writeEditor(EditorTextController& editor, const QString& text,
                                     const TextSelection& selection) {
  // The flag is up just while setValue runs. It covers change signals sent during that call, not
  // ones delivered later from a queue.
  FlagScope suppress(m_suppressControllerEvents);
  editor.setValue(text, selection);
}

void DocumentController::showInMainEditor(const ScratchpadPage& page) {
  // The stored caret can lie beyond the content: offset 12 in a text of 5 characters becomes 5.
  const int caret = std::clamp(page.cursorOffset, 0, static_cast<int>(page.content.size()));
  writeEditor(*m_textController, page.content, TextSelection::collapsed(caret));
  // The state has to match the sheet before the line signal goes out and the evaluation starts.
  m_documentState.text = page.content;
  m_documentState.selectedTemplate = page.title;
  m_documentState.activeLineIndex = page.activeLineIndex;
  syncActiveLineNotifier();
  evaluateDocument();
}

void DocumentController::setActiveLine(int line) {
  // Moving within a line sends nothing, so listeners are called only when the line differs.
  if (line == m_activeLine) return;
  m_activeLine = line;
  emit activeLineChanged(line);
}

void DocumentController::setDetachedActiveLine(int line) {
  if (line == m_detachedActiveLine) return;
  m_detachedActiveLine = line;
  emit detachedActiveLineChanged(line);
}

void DocumentController::syncActiveLineNotifier() {
  // Copies the main pane's line alone. Code that changes the detached pane's line has to call
  // setDetachedActiveLine itself.
  setActiveLine(m_documentState.activeLineIndex);
}

}  // namespace kiv
