#include "kiv/app/app/app_entry.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QVBoxLayout>
#include <QWidget>

#include "kiv/app/api/engine_lib.h"
#include "kiv/app/app/editor_screen.h"
#include "kiv/app/app/start_command.h"
#include "kiv/app/app/startup_sequence.h"
#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/document/scratchpad_storage.h"
#include "kiv/app/core/functions/function_store.h"
#include "kiv/app/core/i18n/locale_binding.h"
#include "kiv/app/core/i18n/locale_controller.h"
#include "kiv/app/core/services/app_log.h"
#include "kiv/app/core/services/app_paths.h"
#include "kiv/app/core/services/atomic_file_writer.h"
#include "kiv/app/core/services/window_service.h"
#include "kiv/app/core/settings/settings_controller.h"
#include "kiv/app/core/theme/theme_applier.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/control_wheel_guard.h"
#include "kiv/app/core/widgets/global_scale_wrapper.h"
#include "kiv/app/core/widgets/overlay_layer.h"
#include "kiv/app/core/widgets/tool_tip_fit.h"

namespace kiv {
namespace {

// Waits, with events running, for the engine's start-up call to answer on its reply port.
std::optional<QString> startEngine() {
  QFuture<EngineStatus> started = EngineLib::instance().initialize();
  if (!started.isFinished()) {
    // Before any window exists: nothing is shown yet that a dialog of the window could cover.
    QEventLoop loop;
    QFutureWatcher<EngineStatus> watcher;
    QObject::connect(&watcher, &QFutureWatcher<EngineStatus>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(started);
    if (!started.isFinished()) loop.exec();
  }
  const EngineStatus status = started.result();
  if (!status) return status.error().message;
  return std::nullopt;
}

// Without a data folder Kiv runs on with the defaults and keeps nothing; the window says so.
std::optional<QString> findDataFolder() {
  if (!AppPaths::dataDirectory())
    qCWarning(appLog).noquote() << "No data folder; nothing is kept:" << AppPaths::dataFolderProblem();
  return std::nullopt;
}

// The shell around the editor screen: it shows the window's content at the interface scale of
// the settings and keeps its widgets in the current theme's look and the interface language's
// direction. The content is also where dialogs and toasts show, so they scale with it.
class KivApp : public QWidget {
 public:
  explicit KivApp(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("kiv_app"));
    guardControlWheel();
    fitToolTipsOnScreen();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("kiv_app_content"));
    markAsOverlayHost(*content);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    new ThemeBinding(*content, ThemeController::instance());
    new LocaleBinding(*content, LocaleController::instance());
    auto* screen = new EditorScreen(nullptr, content);
    setFocusProxy(screen);
    contentLayout->addWidget(screen);
    auto* scaled = new GlobalScaleWrapper(content, this);
    layout->addWidget(scaled);
    scaled->followSettings(SettingsController::instance());
    screen->showWelcomeTourWhenDue();
  }
};

}  // namespace

QWidget* createRootView(QWidget* parent, const QStringList& arguments) {
  Q_UNUSED(arguments);
  QWidget* window = parent ? parent->window() : nullptr;
  const std::vector<StartupStep> steps = {
      {QStringLiteral("Starting the calculation engine"), startEngine},
      {QStringLiteral("Loading the theme"),
       [] {
         ThemeController::instance().initialize();
         return std::optional<QString>();
       }},
      {QStringLiteral("Loading the interface language"),
       [] {
         LocaleController::instance().initialize();
         return std::optional<QString>();
       }},
      // Before any sheet is evaluated, so the engine computes with the user's settings.
      {QStringLiteral("Loading the settings"),
       [] {
         SettingsController::instance().initialize();
         return std::optional<QString>();
       }},
      {QStringLiteral("Opening the data folder"), findDataFolder},
      {QStringLiteral("Loading the function library"),
       [] {
         FunctionStore::instance().initialize();
         return std::optional<QString>();
       }},
      // Writes cut short by an earlier run that crashed or was killed left their temporary files.
      {QStringLiteral("Clearing temporary files of earlier runs"),
       [] {
         if (const std::optional<QString> folder = AppPaths::dataDirectory())
           AtomicFileWriter::removeStaleTempFiles(*folder);
         return std::optional<QString>();
       }},
      {QStringLiteral("Reading the saved sheets"),
       [] {
         ScratchpadStorage::instance().preload();
         return std::optional<QString>();
       }},
      {QStringLiteral("Setting up the window"),
       [window] {
         if (window) {
           WindowService::instance().initialize(*window);
           WindowService::instance().setTitle(WindowService::windowTitle());
         }
         return std::optional<QString>();
       }},
  };
  if (std::optional<StartupFailure> failure = runStartupSteps(steps)) {
    if (startupFailureReporter()) startupFailureReporter()(*failure);
    return nullptr;
  }
  return new KivApp(parent);
}

void runPaletteCommandAtStart(QWidget& rootView, const QString& commandId,
                              std::function<void(const QString&)> reportUnknown) {
  if (auto* screen = rootView.findChild<EditorScreen*>())
    runCommandAtStart(*screen, commandId, std::move(reportUnknown));
}

}  // namespace kiv
