#include "run_kiv.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <memory>
#include <utility>

#include "app_window.h"
#include "data_folder_lock.h"
#include "end_signals.h"
#include "kiv/app/app/app_entry.h"
#include "kiv/app/core/services/app_paths.h"
#include "kiv/app/core/theme/theme_applier.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "runner_log.h"
#include "single_instance.h"
#include "start_options.h"

namespace kiv {

namespace {

void reportStartProblem(const QString& message) {
  std::fputs((QStringLiteral("Kiv: ") + message + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

// A start that may not run tells the user why in a window of its own, and standard error the same
// text. Without a screen nobody could close the window, and the process would never end.
void showStartRefusal(const QString& message) {
  reportStartProblem(message);
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  // In the theme the user chose, as the window it stands beside; read only, nothing is written.
  ThemeController::instance().initialize();
  QMessageBox box(QMessageBox::Warning, AppWindow::kMainTitle, message, QMessageBox::NoButton);
  // A button of its own text carries no icon of the platform's.
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  bindWindowTheme(box);
  box.exec();
}

}  // namespace

int runKiv(const QStringList& arguments) {
  const StartOptions options = startOptionsFrom(arguments);
  for (const QString& problem : options.problems) reportStartProblem(problem);
  // The data folder has one writer, whatever runtime folder each start was given: a start that finds
  // another kiv on its data folder hands over to it, or is refused and says why. Without a data
  // folder nothing is kept, and nothing needs guarding.
  if (const std::optional<QString> path = AppPaths::dataDirectoryPath()) {
    if (const std::optional<QString> problem = foreignDataFolderProblem(*path)) {
      showStartRefusal(*problem);
      return exitNoWindow;
    }
  }
  std::unique_ptr<SingleInstance> instance;
  if (const std::optional<QString> folder = AppPaths::dataDirectory()) {
    instance = std::make_unique<SingleInstance>(*folder);
    switch (instance->start()) {
      case SingleInstance::Role::First: break;
      case SingleInstance::Role::Second:
        qCInfo(runnerLog, "Kiv is already running: its window was brought to the front.");
        return exitNormal;
      case SingleInstance::Role::Refused: showStartRefusal(instance->refusal()); return exitNoWindow;
    }
  }

  // Log-out, shutdown, a closed terminal and Ctrl+C close the window as its close button does: the
  // sheets and the window's bounds are saved and the lock is released. Should closing wait on the
  // user (edits that cannot be saved), a second such signal ends the program at once. Taken from
  // before the window is made: a signal while a large workspace opens waits for the window, and
  // the keys typed before it are in its sheet when it closes.
  EndSignals endSignals;
  QPointer<AppWindow> window;
  bool endAsked = false;
  bool windowMade = false;
  const auto endOnLaterTurn = [&window, &endAsked] {
    // Posted after the keys already waiting, so that they reach the sheet before it is saved.
    QMetaObject::invokeMethod(
        qApp,
        [&window, &endAsked] {
          if (std::exchange(endAsked, true) || !window) return QApplication::exit(exitNormal);
          window->close();
        },
        Qt::QueuedConnection);
  };
  bool endPending = false;
  QObject::connect(&endSignals, &EndSignals::endRequested, qApp, [&](int) {
    if (!windowMade) {
      endPending = true;
      return;
    }
    endOnLaterTurn();
  });

  // The window's own destruction ends the loop, after the application has saved and closed it.
  QApplication::setQuitOnLastWindowClosed(false);
  window = new AppWindow(arguments);
  if (!window->create(AppWindow::kMainTitle, AppWindow::kMainOrigin, AppWindow::kMainSize)) {
    delete window;
    return exitNoWindow;
  }
  windowMade = true;
  window->setQuitWhenDestroyed(true);
  if (options.runCommand && window->view()) {
    runPaletteCommandAtStart(*window->view(), *options.runCommand, reportStartProblem);
  }
  if (instance)
    QObject::connect(instance.get(), &SingleInstance::activationRequested, window, &AppWindow::activate);
  if (endPending) endOnLaterTurn();

  const int code = QApplication::exec();
  if (window) {
    window->setQuitWhenDestroyed(false);
    delete window;
  }
  return code;
}

}  // namespace kiv
