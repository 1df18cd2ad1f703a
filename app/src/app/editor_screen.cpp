/*
 * Builds the main window's page and ties its parts to one document controller, which each view
 * takes by reference. User actions reach the screen as callbacks from the title bar, the editor
 * view and the status bar, or as shortcut intents, and end in the controller, a dialog or an
 * application-wide service. Work the first paint need not wait for is queued and run once that
 * paint is over. Closing the window first saves pending edits, then asks the guard for unsaved
 * work whether the window may go. The destructor takes the views down by hand before the
 * controller.
 */
#include "kiv/app/app/editor_screen.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/app/unsaved_work_guard.h"
#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/document/editor_texts.h"
#include "kiv/app/core/document/scratchpad_storage.h"
#include "kiv/app/core/functions/function_store.h"
#include "kiv/app/core/services/app_log.h"
#include "kiv/app/core/services/data_file_notices.h"
#include "kiv/app/core/services/file_service.h"
#include "kiv/app/core/services/ui_prefs.h"
#include "kiv/app/core/services/window_service.h"
#include "kiv/app/core/settings/settings_controller.h"
#include "kiv/app/core/text/smart_editing_service.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/frameless_title_bar.h"
#include "kiv/app/core/widgets/toast_queue.h"
#include "kiv/app/features/about/about_dialog.h"
#include "kiv/app/features/editor/tabs/tab_strip.h"
#include "kiv/app/features/editor/views/key_router.h"
#include "kiv/app/features/editor/views/notice_banner.h"
#include "kiv/app/features/editor/views/save_problem_banner.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "kiv/app/features/files/editor_file_actions.h"
#include "kiv/app/features/files/open_file_dialog.h"
#include "kiv/app/features/functions/studio/function_palette.h"
#include "kiv/app/features/functions/studio/function_studio_window.h"
#include "kiv/app/features/samples/samples_gallery.h"
#include "kiv/app/features/status/editor_status_bar.h"
#include "kiv/app/features/updates/update_prompt.h"

namespace kiv {

// The controller is settled in the initializer list, before the body builds the views that keep a
// reference to it. A null argument gets a default-made one, so m_controller is set for the
// screen's whole life.
EditorScreen::EditorScreen(std::unique_ptr<DocumentController> controller, QWidget* parent)
    : QWidget(parent),
      m_controller(controller ? std::move(controller) : std::make_unique<DocumentController>()) {
  setObjectName(QStringLiteral("editor_screen"));
  TitleBarOptions options;
  options.title = QStringLiteral("Kiv");
  options.onClearSheet = [this] { m_controller->clearDocument(this); };
  options.onSearch = [this] { openPalette(); };
  options.onOpenFunctionStudio = [this] { openFunctionStudio(); };
  options.onOpenSettings = [this] { openSettings(); };
  options.onOpenGuide = [this] { openGuide(); };
  options.onAbout = [this] { openAbout(); };
  options.advancedStatusBar = UiPrefs::instance().advancedStatusBar();
  options.onAdvancedStatusBarChanged = [](bool shown) { UiPrefs::instance().setAdvancedStatusBar(shown); };
  m_titleBar = new FramelessTitleBar(options, &WindowService::instance(), this);
  // The preference is the one source of truth: the title bar's switch writes it above, and this
  // signal brings the stored value back, whoever changed it.
  connect(&UiPrefs::instance(), &UiPrefs::changed, m_titleBar,
          [this] { m_titleBar->setAdvancedStatusBar(UiPrefs::instance().advancedStatusBar()); });

  EditorStartActions start;
  start.onQuickStart = [this] { openQuickStart(); };
  start.onSamples = [this] { openSamples(); };
  start.onOpenFile = [this] { openFile(); };
  start.onOpenRecent = [this](const QString& path) { openRecent(path); };
  start.onGuide = [this] { openGuide(); };
  m_editorView = new SplitEditorView(*m_controller, start, this);
  m_editorView->tabStrip().setFileActions([this] { saveFile(); }, [this] { openExportDialog(); });

  // The window-wide shortcuts come after the editor view's own keys; the settings' rebindings
  // and auto-pair choice take effect at once. The screen's focus is the main editor's, also while
  // the window is not active yet: keys typed as the window opens go to the sheet.
  setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(&m_editorView->mainPane().editor());
  m_keybindings = [] { return keybindingsFrom(SettingsController::instance().preferences().keybindings); };
  // Returning false hands the key on as not used here; true marks it as taken. The table and the
  // runner are read at each key press, so a change to either counts from the next key.
  m_editorView->keyRouter().addLayer(this, [this](QKeyEvent& event) {
    const std::optional<ShortcutIntent> intent = ShortcutService::intentFor(m_shortcuts, event);
    if (!intent) return false;
    if (m_intentRunner) {
      m_intentRunner(*intent);
    } else {
      runIntent(*intent);
    }
    return true;
  });
  auto followSettings = [this] {
    SmartEditingService::autoPairEnabled = SettingsController::instance().preferences().autoPairBrackets;
    installShortcuts();
  };
  // The signal only reports later changes, so the same function is also called once by hand;
  // without that call m_shortcuts would stay empty until the first change of a setting.
  connect(&SettingsController::instance(), &SettingsController::changed, this, followSettings);
  followSettings();

  StatusBarServices statusServices = StatusBarServices::forApplication();
  statusServices.onOpenSettings = [this] { openSettings(); };
  statusServices.onOpenMatrixBuilder = [this] { openMatrixBuilder(); };
  m_statusBar = new EditorStatusBar(*m_controller, std::move(statusServices), this);

  // From the top: the title bar, the editor view taking the rest, and the status bar with its footer.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(m_titleBar);
  // The banner and the guard need each other: the guard takes the banner by reference, so the
  // banner comes first, and its button reads m_unsavedGuard through the screen only when pressed,
  // by which time it is set.
  m_saveBanner = new SaveProblemBanner([this] { m_unsavedGuard->saveElsewhere(); }, this);
  column->addWidget(m_saveBanner);
  m_noticeBanner = new NoticeBanner(this);
  column->addWidget(m_noticeBanner);
  m_startupToasts = new ToastQueue(this);
  // Only the editor view has a stretch factor, so it takes the height the bars and banners leave.
  column->addWidget(m_editorView, 1);
  column->addWidget(m_statusBar);

  m_unsavedGuard = new UnsavedWorkGuard(ScratchpadStorage::instance(), *this, *m_saveBanner);
  // Collects a line for each store that has a write problem at the moment of asking; an empty list
  // means none has. The three connections below make the guard refresh when one of these problems
  // comes or goes, so a new store here needs its own connection as well.
  m_unsavedGuard->setOtherProblems([] {
    QStringList lines;
    if (const std::optional<QString> problem = SettingsController::instance().writeProblem())
      lines << translatedEditorText("Settings are not saved:") + QLatin1Char(' ') + *problem;
    if (const std::optional<QString> problem = FunctionStore::instance().writeProblem())
      lines << translatedEditorText("Functions are not saved:") + QLatin1Char(' ') + *problem;
    if (const std::optional<QString> problem = UiPrefs::instance().writeProblem())
      lines << translatedEditorText("Window preferences are not saved:") + QLatin1Char(' ') + *problem;
    return lines;
  });
  connect(&UiPrefs::instance(), &UiPrefs::writeProblemChanged, m_unsavedGuard, &UnsavedWorkGuard::refresh);
  connect(&SettingsController::instance(), &SettingsController::writeProblemChanged, m_unsavedGuard,
          &UnsavedWorkGuard::refresh);
  connect(&FunctionStore::instance(), &FunctionStore::writeProblemChanged, m_unsavedGuard,
          &UnsavedWorkGuard::refresh);
  // Edits that could not be saved keep the window open until the user decides what becomes of them.
  WindowService::instance().setBeforeCloseHandler(
      [controller = QPointer<DocumentController>(m_controller.get()),
       guard = QPointer<UnsavedWorkGuard>(m_unsavedGuard)](std::function<void()> done) {
        // Comes before the controller check, so the preferences are written even when the screen
        // has already gone. The handler belongs to an application-wide service, hence the guarded
        // pointers instead of a captured screen.
        UiPrefs::instance().flush();
        if (!controller) return done();
        // The watcher has no parent and frees itself once the save has finished, so it does not
        // hang on the screen's life. By then the guard may be gone, and the close simply goes on.
        // When the guard says no, this close is cancelled, and the callback given to it can start
        // a fresh one later.
        auto* watcher = new QFutureWatcher<void>();
        QObject::connect(watcher, &QFutureWatcher<void>::finished, watcher, [watcher, done, guard] {
          watcher->deleteLater();
          if (!guard || guard->mayClose([] { WindowService::instance().close(); })) return done();
          WindowService::instance().cancelClose();
        });
        // The future is set after the connection is made; the other way round, a save that
        // finishes at once could send its signal before anything listens.
        watcher->setFuture(controller->flushAutoSave());
      });
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &EditorScreen::onApplicationStateChanged);
  afterFirstFrame([this] { showPendingNotice(); });
  m_updates = new UpdatePrompt(*this, UpdatePrompt::applicationDependencies());
  m_updates->scheduleAutomaticCheck();
}

void EditorScreen::checkForUpdates() {
  m_updates->checkNow();
}

// Members are destroyed before the QWidget base deletes its child widgets. Left to the base, these
// views would outlive m_controller and hold a dangling reference during their own destruction.
EditorScreen::~EditorScreen() {
  // The views go before the controller they read from.
  delete m_statusBar;
  delete m_editorView;
  delete m_titleBar;
}

void EditorScreen::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), AppTokens::current().bgPrimary());
  if (m_painted) return;
  // Set at the first paint, not when the queue runs, so later repaints do not schedule the queue
  // again.
  m_painted = true;
  // The paint goes to the window when this pass of painting ends; the actions come after that.
  QTimer::singleShot(0, this, [this] {
    // The queue is emptied before it is run: an action may itself call afterFirstFrame, and adding
    // to the vector while looping over it would invalidate the loop. Such a late action finds the
    // queue empty and gets its own timer.
    std::vector<std::function<void()>> actions = std::exchange(m_afterFirstFrame, {});
    for (const std::function<void()>& action : actions) action();
  });
}

void EditorScreen::afterFirstFrame(std::function<void()> action) {
  // Having been painted is not enough: while earlier actions still wait in the queue, a new one
  // joins them at the end, so actions run in the order they were given.
  if (m_painted && m_afterFirstFrame.empty()) {
    QTimer::singleShot(0, this, std::move(action));
    return;
  }
  m_afterFirstFrame.push_back(std::move(action));
}

// What loading found wrong with the data files, each told once and none over another: the notice
// that offers the kept copy of the sheets stays as a banner, the others follow one another as toasts.
void EditorScreen::showPendingNotice() {
  // Each is written to the log as well: what became of the data files is on record after the toast.
  auto logged = [](const QString& notice) { qCWarning(appLog).noquote() << "Told the user:" << notice; };
  // Error toasts stay for ten seconds and go through the queue, so several notices found at one
  // start are shown in turn.
  auto showError = [this, logged](const QString& notice) {
    logged(notice);
    ToastOptions options;
    options.duration = std::chrono::seconds(10);
    options.isError = true;
    m_startupToasts->add(notice, std::move(options));
  };
  ScratchpadStorage& storage = ScratchpadStorage::instance();
  // Taking the notice also removes it from the store, which is why it must be shown or logged
  // here. With a set-aside copy it becomes a banner, without one a toast.
  if (std::optional<QString> notice = storage.takePendingNotice()) {
    // A damaged file that no backup could replace: its set-aside copy can be opened again.
    if (const std::optional<QString> copy = storage.setAsideCopy()) {
      logged(*notice + QStringLiteral(" (") + *copy + QLatin1Char(')'));
      m_noticeBanner->showNotice(
          *notice, translatedEditorText("Open copy"),
          [controller = QPointer<DocumentController>(m_controller.get()), path = *copy] {
            if (controller)
              controller->openRecoveredSheets(
                  ScratchpadStorage::sheetsOfSetAsideCopy(path, QDateTime::currentDateTime()));
          });
    } else {
      showError(*notice);
    }
  }
  if (std::optional<QString> notice = FunctionStore::instance().takePendingNotice()) showError(*notice);
  for (const QString& notice : DataFileNotices::take()) showError(notice);
}

void EditorScreen::onApplicationStateChanged(Qt::ApplicationState state) {
  // Nothing waits for this save, unlike the one made on closing, since the application keeps
  // running.
  if (state == Qt::ApplicationInactive || state == Qt::ApplicationSuspended) m_controller->flushAutoSave();
}

// Looks for the sheet by its exact title and goes to the first match, so repeated use does not
// pile up copies. A sheet the user has renamed is not found, and a new one is made.
void EditorScreen::openQuickStart() {
  const QString title = QStringLiteral("Quick Start");
  const QList<ScratchpadPage> pages = m_controller->pages();
  for (int i = 0; i < pages.size(); ++i) {
    if (pages.at(i).title == title) {
      m_controller->switchPage(i);
      return;
    }
  }
  m_controller->createSamplePage(title);
}

void EditorScreen::openFile() {
  EditorFileActions::open(this, *m_controller);
}

void EditorScreen::saveFile() {
  EditorFileActions::save(this, *m_controller);
}

void EditorScreen::saveFileAs() {
  EditorFileActions::saveAs(this, *m_controller);
}

void EditorScreen::openExportDialog() {
  EditorFileActions::saveAs(this, *m_controller, EditorPane::Main, DocumentExportFormat::md);
}

void EditorScreen::openSamples() {
  // The gallery's callback holds a guarded pointer, so a choice made after the controller has gone
  // does nothing.
  const QPointer<DocumentController> controller(m_controller.get());
  SamplesGallery::show(this, [controller](const QString& title) {
    if (controller) controller->createSamplePage(title);
  });
}

void EditorScreen::openAbout() {
  AboutKivDialog::Options options;
  options.onOpenSettings = [this] { openSettings(); };
  AboutKivDialog::show(this, options);
}

FunctionStudioWindow* EditorScreen::functionStudio() const {
  return m_functionStudio;
}

FunctionPalette* EditorScreen::functionPalette() const {
  return m_functionPalette;
}

void EditorScreen::openFunctionStudio() {
  // Either window blocks both: with the palette open the studio does not open, and the reverse.
  // The guarded pointers turn null when a window is destroyed, which lets the next call open one
  // again.
  if (m_functionStudio || m_functionPalette) return;
  m_functionStudio =
      FunctionStudioWindow::show(this, StudioServices::standard(),
                                 [this](const QString& text) { m_controller->insertTextAtCursor(text); });
}

void EditorScreen::openFunctionPalette() {
  if (m_functionStudio || m_functionPalette) return;
  m_functionPalette = FunctionPalette::show(this, StudioServices::standard(), [this](const QString& text) {
    m_controller->insertTextAtCursor(text);
  });
}

void EditorScreen::setKeybindingsSource(std::function<Keybindings()> source) {
  m_keybindings = std::move(source);
  // Rebuilds the table at once; otherwise the old source's shortcuts would stay in force until the
  // next change of settings.
  installShortcuts();
}

void EditorScreen::installShortcuts() {
  // An empty source counts as no rebindings and leaves the fixed table.
  m_shortcuts = ShortcutService::shortcutsFor(m_keybindings ? m_keybindings() : Keybindings{});
}

void EditorScreen::openRecent(const QString& path) {
  const Expected<FileDocument, FileReadError> file = FileService::readFile(path);
  if (!file) {
    // Any read error takes the path off the list, not only a missing file, so the same dead entry
    // is not offered again.
    UiPrefs::instance().removeRecentFile(path);
    ToastOptions error;
    error.isError = true;
    AppToast::show(this, QStringLiteral("File not found: ") + path, error);
    return;
  }
  m_controller->openFileIntoNewTab(titleForFileName(file.value().fileName), file.value().content, path);
}

void EditorScreen::openMatrixBuilder() {
  // The main pane is named outright, whichever pane has the focus.
  m_editorView->run(EditorPaneKind::main, EditorCommand::openMatrixBuilder);
}

}  // namespace kiv

#include "moc_editor_screen.cpp"
