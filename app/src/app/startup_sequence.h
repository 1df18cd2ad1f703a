#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace kiv {

// One step of the application's start-up: a name for the report and the work, which answers the
// reason it failed, or nothing when it succeeded.
struct StartupStep {
  QString name;
  std::function<std::optional<QString>()> run;
};

// Why start-up stopped: the step and its reason.
struct StartupFailure {
  QString step;
  QString reason;

  // The text the user and standard error get.
  QString message() const;
};

// Runs the steps in order, each finished before the next starts; stops at the first that fails.
std::optional<StartupFailure> runStartupSteps(const std::vector<StartupStep>& steps);

// How a failed start-up is told: standard error and a message box. Tests put their own in place.
using StartupFailureReporter = std::function<void(const StartupFailure&)>;
StartupFailureReporter& startupFailureReporter();
void reportToStandardErrorAndDialog(const StartupFailure& failure);

}  // namespace kiv
