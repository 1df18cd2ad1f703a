#include "kiv/app/app/startup_sequence.h"

#include <QGuiApplication>
#include <QMessageBox>

#include "kiv/app/core/services/app_log.h"

namespace kiv {

QString StartupFailure::message() const {
  return QStringLiteral("Kiv could not start: %1 failed.\n%2").arg(step, reason);
}

std::optional<StartupFailure> runStartupSteps(const std::vector<StartupStep>& steps) {
  for (const StartupStep& step : steps) {
    std::optional<QString> reason;
    try {
      reason = step.run();
    } catch (const std::exception& error) {
      reason = QString::fromUtf8(error.what());
    } catch (...) {
      reason = QStringLiteral("unknown error");
    }
    if (reason) return StartupFailure{step.name, *reason};
  }
  return std::nullopt;
}

void reportToStandardErrorAndDialog(const StartupFailure& failure) {
  qCCritical(appLog).noquote() << failure.message();
  // Without a screen nobody could close the box, and the process would never end.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  // No main window exists to hold a dialog: the message is a top-level box of its own.
  QMessageBox::critical(nullptr, QStringLiteral("Kiv"), failure.message());
}

StartupFailureReporter& startupFailureReporter() {
  static StartupFailureReporter reporter = reportToStandardErrorAndDialog;
  return reporter;
}

}  // namespace kiv
