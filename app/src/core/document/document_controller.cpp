#include "kiv/app/core/document/document_controller.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <algorithm>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/core/document/scratchpad_storage.h"
#include "kiv/app/core/document/text_positions.h"
#include "kiv/app/core/functions/function_store.h"
#include "kiv/app/core/model/sample_documents.h"
#include "kiv/app/core/services/ui_prefs.h"
#include "kiv/app/core/settings/editor_settings.h"
#include "kiv/app/core/settings/settings_controller.h"

namespace kiv {
namespace {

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
  DocumentControllerServices services;
  services.engine = &EngineClient::instance();
  services.storage = &ScratchpadStorage::instance();
  services.uiPrefs = &UiPrefs::instance();
  services.settings = &SettingsController::instance();
  services.functions = &FunctionStore::instance();
  services.clock = systemClock();
  services.monotonicMicros = steadyMicros;
  services.makeTimer = [](DocumentTimer) { return makeQtSingleShotTimer(); };
  services.evaluatePreparedSheetLater = true;
  return services;
}

DocumentController::DocumentController(DocumentControllerServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {
  if (!m_services.monotonicMicros) m_services.monotonicMicros = steadyMicros;
  if (!m_services.makeTimer) m_services.makeTimer = [](DocumentTimer) { return makeQtSingleShotTimer(); };
  m_autoSave = std::make_unique<AutoSave>(
      m_services.makeTimer(DocumentTimer::AutoSave), [this] { return flushStorage(); },
      [this] { return std::chrono::milliseconds(now().toMSecsSinceEpoch()); });

  m_tabs.setPages(m_services.storage->defaultPages());
  m_splitRatio = std::clamp(m_services.uiPrefs->splitRatio().value_or(kDefaultSplitRatio), kMinSplitRatio,
                            kMaxSplitRatio);
  m_tabStripCollapsed = m_services.uiPrefs->tabStripCollapsed();

  // The main pane starts with the document of the sheet it is about to show, when one was prepared.
  std::unique_ptr<PreparedSheet> prepared = m_services.storage->takePreparedSheet();
  m_mainHoldsPreparedSheet = prepared != nullptr;
  const QString mainText = prepared ? prepared->text : m_tabs.isEmpty() ? QString() : m_tabs.at(0).content;
  m_main = makePaneSession(EditorPane::Main, mainText, std::move(prepared));
  m_detached = makePaneSession(EditorPane::Detached, QString());
  setAllFontSizes(m_services.settings->fontSize());
  connectPaneSignals();
  m_findReplace = std::make_unique<FindReplaceController>(m_main->editor(), [this] { requestEditorFocus(); });

  const bool mainEvaluated = installStartingWorkspace();
  connect(m_services.settings, &EditorSettingsSource::changed, this, &DocumentController::onSettingsChange);
  // A function added, changed or deleted in the library changes the answers of the lines calling it.
  if (m_services.functions) m_services.functions->whenDefinitionsChange(this, [this] { reevaluate(); });
  // Asked once: a second request would send a long sheet to the engine again and supersede the first.
  if (!mainEvaluated) m_main->evaluate();
}

DocumentController::~DocumentController() {
  disconnect(m_services.settings, nullptr, this, nullptr);
  flushAutoSave();  // the write completes in the background
  for (PaneSession* session : {m_main.get(), m_detached.get()}) {
    disconnect(session, nullptr, this, nullptr);
    session->cancelPendingEvaluation();
  }
}

std::unique_ptr<PaneSession> DocumentController::makePaneSession(EditorPane pane, const QString& text,
                                                                 std::unique_ptr<PreparedSheet> prepared) {
  PaneSessionServices services;
  services.engine = m_services.engine;
  // The detached pane without a sheet of its own evaluates under "detached".
  services.scope =
      pane == EditorPane::Main ? std::function<QString()>([this] { return activePage().id; }) : [this] {
        const std::optional<ScratchpadPage> page = detachedPage();
        return page ? page->id : QStringLiteral("detached");
      };
  services.typingDelay = [this] { return typingEvalDelay(); };
  services.monotonicMicros = m_services.monotonicMicros;
  services.typingTimer =
      m_services.makeTimer(pane == EditorPane::Main ? DocumentTimer::Typing : DocumentTimer::DetachedTyping);
  services.busyTimer =
      m_services.makeTimer(pane == EditorPane::Main ? DocumentTimer::Busy : DocumentTimer::DetachedBusy);
  services.theme = m_services.theme;
  return std::make_unique<PaneSession>(text, std::move(services), nullptr, std::move(prepared));
}

void DocumentController::connectPaneSignals() {
  PaneSession* main = m_main.get();
  PaneSession* detached = m_detached.get();
  connect(main, &PaneSession::edited, this, [this] { onPaneEdited(EditorPane::Main); });
  connect(detached, &PaneSession::edited, this, [this] { onPaneEdited(EditorPane::Detached); });
  for (PaneSession* session : {main, detached}) {
    connect(session, &PaneSession::engineErrorChanged, this, &DocumentController::engineErrorChanged);
    connect(session, &PaneSession::evaluatedOutsideTyping, this, &DocumentController::changed);
  }
}

// ---- The workspace ------------------------------------------------------------------------

bool DocumentController::installStartingWorkspace() {
  ScratchpadStorage& storage = *m_services.storage;
  if (std::optional<Workspace> preloaded = storage.takePreloaded()) return applyLoadedPages(*preloaded);
  if (storage.isFirstRun()) {
    storage.clearFirstRun();
    Workspace welcome;
    welcome.pages.append(
        ScratchpadPage(QStringLiteral("page_quick_start"), QStringLiteral("Quick Start"),
                       SampleDocuments::text(QStringLiteral("Quick Start")).value_or(QString()), nowStamp()));
    return applyLoadedPages(welcome);
  }
  // Loaded after the constructor returns, so that typing in the starting sheets wins.
  QMetaObject::invokeMethod(this, &DocumentController::loadWorkspaceLate, Qt::QueuedConnection);
  return false;
}

void DocumentController::loadWorkspaceLate() {
  std::optional<Workspace> loaded = m_services.storage->loadPages();
  if (loaded && !loaded->pages.isEmpty() && !m_userHasInteracted) applyLoadedPages(*loaded);
}

bool DocumentController::applyLoadedPages(const Workspace& workspace) {
  if (workspace.pages.isEmpty()) return false;
  m_tabs.setPages(workspace.pages);
  m_tabs.setActiveIndex(std::clamp(workspace.activeIndex, 0, m_tabs.count() - 1));
  for (const ScratchpadPage& page : workspace.pages) m_histories.install(page);
  // A closed tab is stored with its history as installed, so a history beyond the limits that an
  // earlier version stored is not written again. It is installed apart: a closed tab may carry the
  // id of an open sheet, whose history it must not replace (restoring it gives it an id of its own).
  QList<ScratchpadPage> closed;
  for (const ScratchpadPage& page : workspace.closedTabs) {
    UndoHistories apart;
    apart.install(page);
    closed.append(apart.withHistory(page));
  }
  m_tabs.setClosed(closed);

  const ScratchpadPage active = m_tabs.at(m_tabs.activeIndex());
  // A pane that holds the sheet's prepared document is shown it all the same: its caret and title.
  const bool prepared = std::exchange(m_mainHoldsPreparedSheet, false);
  const bool mainShown = prepared || m_main->editor().text() != active.content;
  if (mainShown) showInPane(EditorPane::Main, active, !(prepared && m_services.evaluatePreparedSheetLater));

  const auto detached = std::find_if(m_tabs.pages().cbegin(), m_tabs.pages().cend(),
                                     [](const ScratchpadPage& page) { return page.isDetached; });
  const int d = static_cast<int>(detached - m_tabs.pages().cbegin());
  if (detached != m_tabs.pages().cend() && d != m_tabs.activeIndex()) {
    m_tabs.setDetachedIndex(d);
    showInPane(EditorPane::Detached, *detached);
  }
  emit changed();
  return mainShown;
}

QFuture<void> DocumentController::flushStorage() {
  for (int i = 0; i < m_tabs.count(); ++i) m_tabs.replace(i, m_histories.withHistory(m_tabs.at(i)));
  return m_services.storage->savePages(m_tabs.pages(), m_tabs.activeIndex(), m_tabs.closed());
}

QFuture<void> DocumentController::flushAutoSave() {
  return m_autoSave->flush();
}

// ---- Accessors ----------------------------------------------------------------------------

ScratchpadPage DocumentController::activePage() const {
  if (m_tabs.hasActive()) return m_tabs.at(m_tabs.activeIndex());
  if (!m_tabs.isEmpty()) return m_tabs.at(0);
  return ScratchpadPage(QStringLiteral("fallback"), QStringLiteral("Scratchpad"), QString(), nowStamp());
}

std::optional<ScratchpadPage> DocumentController::paneTab(EditorPane pane) const {
  if (pane == EditorPane::Main) return activePage();
  if (!m_tabs.isSplitShown()) return std::nullopt;
  return m_tabs.at(*m_tabs.detachedIndex());
}

std::optional<int> DocumentController::paneIndex(EditorPane pane) const {
  return pane == EditorPane::Detached ? m_tabs.shownDetachedIndex() : m_tabs.activeIndexInRange();
}

std::optional<QString> DocumentController::engineError() const {
  if (m_main->engineError()) return m_main->engineError();
  return m_tabs.isSplitShown() ? m_detached->engineError() : std::nullopt;
}

int DocumentController::requestEditorFocus() {
  const int previous = m_focusRequests++;
  emit focusRequested(m_focusRequests);
  return previous;
}

// ---- Shared steps -------------------------------------------------------------------------

void DocumentController::showInPane(EditorPane pane, const ScratchpadPage& page, bool evaluateNow) {
  PaneSession& session = this->pane(pane);
  if (pane == EditorPane::Main) {
    // The caret's line is the active line, whatever line the record names.
    const TextSelection caret =
        TextSelection::collapsed(std::clamp(page.cursorOffset, 0, static_cast<int>(page.content.size())));
    session.show(page.content, caret, page.title, caretLineOf(page.content, caret));
  } else {
    session.show(page.content, TextSelection{}, page.title, 0);
  }
  if (evaluateNow) return session.evaluate();
  QMetaObject::invokeMethod(
      this,
      [this, pane] {
        // Keys typed meanwhile may have asked for it already.
        if (!this->pane(pane).isEvaluating()) this->pane(pane).evaluate();
      },
      Qt::QueuedConnection);
}

}  // namespace kiv

#include "moc_document_controller.cpp"
