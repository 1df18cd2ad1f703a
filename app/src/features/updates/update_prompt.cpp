/*
 * Turns update checks into toasts on a host widget. A timed check and a requested one take the
 * same path and differ only in a manual flag, which travels with the check and decides whether a
 * result is worth a message. The service's future is watched from here, and its result is first
 * mapped to a text, then shown with options suited to its kind.
 */
#include "kiv/app/features/updates/update_prompt.h"

#include <QFutureWatcher>

#include "kiv/app/core/product_info.h"
#include "kiv/app/core/services/window_service.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/features/updates/update_addresses.h"

namespace kiv {

// The host is also the QObject parent, so it deletes this prompt. Empty functions are filled in
// here because later code calls them unchecked.
UpdatePrompt::UpdatePrompt(QWidget& host, Dependencies dependencies)
    : QObject(&host), m_host(&host), m_dependencies(std::move(dependencies)) {
  if (!m_dependencies.openUrl) {
    m_dependencies.openUrl = [](const QString& address) {
      return WindowService::instance().openUrl(address);
    };
  }
  if (!m_dependencies.makeTimer) m_dependencies.makeTimer = makeQtSingleShotTimer;
}

UpdatePrompt::Dependencies UpdatePrompt::applicationDependencies() {
  Dependencies dependencies;
  dependencies.downloadAddress = builtDownloadAddress();
  return dependencies;
}

UpdateService& UpdatePrompt::service() const {
  return m_dependencies.service ? *m_dependencies.service : UpdateService::instance();
}

void UpdatePrompt::scheduleAutomaticCheck() {
  // The timer is made on the first call and reused by later ones.
  if (!m_timer) m_timer = m_dependencies.makeTimer();
  m_timer->start(kAutomaticDelay, [this] { run(false); });
}

void UpdatePrompt::checkNow() {
  run(true);
}

void UpdatePrompt::run(bool manual) {
  // Each check has its own watcher, so overlapping checks keep their own manual flag. Connecting
  // before setFuture ensures that an already finished future is still reported.
  auto* watcher = new QFutureWatcher<UpdateCheckResult>(this);
  connect(watcher, &QFutureWatcher<UpdateCheckResult>::finished, this, [this, watcher, manual] {
    // Deletion waits for the event loop, so reading the result next is still valid.
    watcher->deleteLater();
    report(watcher->result(), manual);
  });
  watcher->setFuture(service().check(manual));
}

std::optional<QString> UpdatePrompt::messageFor(const UpdateCheckResult& result, bool manual) {
  using Kind = UpdateCheckResult::Kind;
  switch (result.kind) {
    case Kind::newer: return QStringLiteral("Kiv %1 is available").arg(result.version);
    case Kind::upToDate:
      if (!manual) return std::nullopt;
      return QStringLiteral("Kiv %1 is up to date").arg(ProductInfo::version());
    case Kind::failed:
      // A check that did not get an answer says so rather than claiming this version is current.
      if (!manual) return std::nullopt;
      return translatedKitText("Could not check for updates");
    case Kind::noAddress:
      if (!manual) return std::nullopt;
      return translatedKitText("This build has no update address");
    // The service skips only automatic checks, so a manual one still gets a message.
    case Kind::skipped: return std::nullopt;
  }
  return std::nullopt;
}

void UpdatePrompt::report(const UpdateCheckResult& result, bool manual) {
  const std::optional<QString> message = messageFor(result, manual);
  if (!message || !m_host) return;
  ToastOptions options;
  switch (result.kind) {
    case UpdateCheckResult::Kind::newer:
      options.icon = infoIcon();
      options.duration = std::chrono::duration_cast<std::chrono::milliseconds>(kNewerToastDuration);
      if (!m_dependencies.downloadAddress.isEmpty()) {
        options.actionLabel = translatedKitText("Download");
        // The action holds copies, so it does not need this prompt to outlive the toast.
        options.onAction = [open = m_dependencies.openUrl, address = m_dependencies.downloadAddress] {
          open(address);
        };
      }
      break;
    case UpdateCheckResult::Kind::failed: options.isError = true; break;
    default: break;
  }
  AppToast::show(m_host, *message, options);
}

}  // namespace kiv

#include "moc_update_prompt.cpp"
