#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

#include "kiv/app/core/services/single_shot_timer.h"
#include "kiv/app/features/updates/update_service.h"

namespace kiv {

// Runs the update checks of a window and reports them as toasts: automatically a while after
// start, and when the user asks. A newer version shows "Kiv 1.4.0 is available" with a
// "Download" action; a manual check also says when this version is current, when the check
// failed, and when this build has no version file to ask.
class UpdatePrompt : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kAutomaticDelay{15};
  static constexpr std::chrono::seconds kNewerToastDuration{10};

  struct Dependencies {
    UpdateService* service = nullptr;                     // none: the application's
    QString downloadAddress;                              // empty: the toast offers no download
    std::function<bool(const QString& address)> openUrl;  // none: the window service's
    std::function<std::unique_ptr<SingleShotTimer>()> makeTimer = makeQtSingleShotTimer;
  };

  UpdatePrompt(QWidget& host, Dependencies dependencies);
  // The window's own prompt: the application's service and the built-in download page.
  static Dependencies applicationDependencies();

  // Schedules the automatic check; it runs once, kAutomaticDelay from now.
  void scheduleAutomaticCheck();
  void checkNow();

  // The toast text for a result, or nothing when a check of that kind shows none.
  static std::optional<QString> messageFor(const UpdateCheckResult& result, bool manual);

 private:
  void run(bool manual);
  void report(const UpdateCheckResult& result, bool manual);
  UpdateService& service() const;

  QPointer<QWidget> m_host;
  Dependencies m_dependencies;
  std::unique_ptr<SingleShotTimer> m_timer;
};

}  // namespace kiv
