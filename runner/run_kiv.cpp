#include "run_kiv.h"

#include <QApplication>
#include <QPointer>

#include "app_window.h"
#include "kiv/app/app/app_entry.h"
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
      qCWarning(runnerLog, "no running instance answered; starting without the single-instance lock.");
      break;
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

  const int code = QApplication::exec();
  if (window) {
    window->setQuitWhenDestroyed(false);
    delete window;
  }
  return code;
}

}  // namespace kiv
