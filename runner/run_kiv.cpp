#include "run_kiv.h"

#include <QApplication>
#include <QPointer>
#include <memory>
#include <utility>

#include "app_window.h"
#include "end_signals.h"
#include "kiv/app/app/app_entry.h"
#include "kiv/app/core/services/app_paths.h"
#include "runner_log.h"
#include "single_instance.h"
#include "start_options.h"

namespace kiv {

namespace {

void reportStartProblem(const QString& message) {
  std::fputs((QStringLiteral("Kiv: ") + message + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

}  // namespace

int runKiv(const QStringList& arguments) {
  const StartOptions options = startOptionsFrom(arguments);
  for (const QString& problem : options.problems) reportStartProblem(problem);
  SingleInstance instance(SingleInstance::defaultNames());
  switch (instance.start()) {
    case SingleInstance::Role::First: break;
    case SingleInstance::Role::Second:
      qCInfo(runnerLog, "Kiv is already running: its window was brought to the front.");
      return exitNormal;
    case SingleInstance::Role::Unprotected:
    case SingleInstance::Role::Held:
      qCWarning(runnerLog, "no running instance answered; starting without the single-instance lock.");
      break;
  }
  // The data folder has one writer, whatever runtime folder each start was given: a start that finds
  // another kiv on its data folder hands over to it, or ends.
  std::unique_ptr<SingleInstance> dataFolderInstance;
  if (const std::optional<QString> folder = AppPaths::dataDirectory()) {
    dataFolderInstance = std::make_unique<SingleInstance>(SingleInstance::dataFolderNames(*folder));
    dataFolderInstance->setStrict(true);
    switch (dataFolderInstance->start()) {
      case SingleInstance::Role::First:
      case SingleInstance::Role::Unprotected: break;  // a folder where no lock can be made keeps nothing
      case SingleInstance::Role::Second:
        qCInfo(runnerLog, "Kiv is already running: its window was brought to the front.");
        return exitNormal;
      case SingleInstance::Role::Held:
        reportStartProblem(QStringLiteral("Kiv is already running on the data folder %1 but does not answer; "
                                          "this start ends so that only one window writes its files.")
                               .arg(*folder));
        return exitNormal;
    }
  }

  // The window's own destruction ends the loop, after the application has saved and closed it.
  QApplication::setQuitOnLastWindowClosed(false);
  QPointer<AppWindow> window = new AppWindow(arguments);
  if (!window->create(AppWindow::kMainTitle, AppWindow::kMainOrigin, AppWindow::kMainSize)) {
    delete window;
    return exitNoWindow;
  }
  window->setQuitWhenDestroyed(true);
  if (options.runCommand && window->view()) {
    runPaletteCommandAtStart(*window->view(), *options.runCommand, reportStartProblem);
  }
  QObject::connect(&instance, &SingleInstance::activationRequested, window, &AppWindow::activate);
  if (dataFolderInstance)
    QObject::connect(dataFolderInstance.get(), &SingleInstance::activationRequested, window,
                     &AppWindow::activate);

  // Log-out, shutdown, a closed terminal and Ctrl+C close the window as its close button does: the
  // sheets and the window's bounds are saved and the lock is released. Should closing wait on the
  // user (edits that cannot be saved), a second such signal ends the program at once.
  EndSignals endSignals;
  QObject::connect(&endSignals, &EndSignals::endRequested, window.data(),
                   [window, asked = false](int) mutable {
                     if (std::exchange(asked, true) || !window) return QApplication::exit(exitNormal);
                     window->close();
                   });

  const int code = QApplication::exec();
  if (window) {
    window->setQuitWhenDestroyed(false);
    delete window;
  }
  return code;
}

}  // namespace kiv
