#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>

#include "kiv/app/core/net/https_get.h"
#include "kiv/app/core/services/clock.h"

namespace kiv {

class UiPrefs;

// How one update check ended.
struct UpdateCheckResult {
  enum class Kind {
    newer,      // the version file names a newer version
    upToDate,   // it names this version or an older one
    skipped,    // an automatic check that was not due (switched off, or checked in the last day)
    failed,     // no usable answer: no network, a time-out, a status other than 200, a bad file
    noAddress,  // this build names no version file
  };
  Kind kind = Kind::skipped;
  QString version;  // the newer version's text
};

// Asks the maker's site whether a newer version than ours exists: one small JSON version file
// ({"version":"1.4.0"}) over HTTPS, compared with ProductInfo::version(). Automatic checks are throttled
// to one a day and can be switched off in the interface preferences; a manual check always asks.
class UpdateService : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::hours kMinimumInterval{24};
  static constexpr std::chrono::seconds kNetworkWait{8};
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;

  // Downloads an address; called off the interface thread.
  using Fetcher = std::function<HttpsAnswer(const QString& address)>;

  struct Dependencies {
    QString address;           // the version file; empty: this build has none
    UiPrefs* prefs = nullptr;  // none: the application's
    Clock clock = systemClock();
    Fetcher fetch;  // none: libcurl with the limits above
  };

  explicit UpdateService(Dependencies dependencies, QObject* parent = nullptr);
  // The application's service: the built-in address and the real network.
  static UpdateService& instance();

  // Checks now (manual) or when due (automatic). A download with status 200 counts as the day's
  // check even when its content is unusable, and is stored as "lastUpdateCheck"; a failed one
  // is not, so the next automatic check tries again. Never fails: see UpdateCheckResult.
  QFuture<UpdateCheckResult> check(bool manual);

  // Whether a version text is newer than ours: up to three numeric parts separated by ".",
  // anything after a "+" ignored, a part that is not a number read as 0.
  static bool isNewer(const QString& version);

  const QString& address() const { return m_dependencies.address; }

 private:
  UiPrefs& prefs() const;
  bool isDue() const;
  UpdateCheckResult readAnswer(const HttpsAnswer& answer);

  Dependencies m_dependencies;
};

}  // namespace kiv
