#include "kiv/app/features/updates/update_service.h"

#include <QStringDecoder>
#include <QtConcurrent>
#include <array>

#include "kiv/app/core/product_info.h"
#include "kiv/app/core/services/ui_prefs.h"
#include "kiv/app/core/util/json.h"
#include "kiv/app/features/updates/update_addresses.h"

namespace kiv {
namespace {

using Version = std::array<long long, 3>;

// The first three numbers of a version text; a missing one, or a piece that is not a decimal
// number, counts as 0.
Version versionNumbers(const QString& text) {
  const QString main = text.trimmed().section(QLatin1Char('+'), 0, 0);
  const QStringList pieces = main.split(QLatin1Char('.'));
  Version numbers{0, 0, 0};
  for (qsizetype i = 0; i < pieces.size() && i < 3; ++i) {
    bool ok = false;
    const long long value = pieces.at(i).toLongLong(&ok, 10);
    numbers[static_cast<std::size_t>(i)] = ok ? value : 0;
  }
  return numbers;
}

HttpsAnswer fetchWithLimits(const QString& address) {
  HttpsLimits limits;
  limits.connect_timeout = UpdateService::kNetworkWait;
  limits.total_timeout = UpdateService::kNetworkWait;
  limits.max_body_bytes = UpdateService::kMaxFileBytes;
  return httpsGet(address, limits);
}

// The "version" text of a version file; nothing for a body that is not UTF-8, not a JSON
// object, or whose "version" is not a text.
std::optional<QString> versionInFile(const QByteArray& body) {
  QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = strict.decode(body);
  if (strict.hasError()) return std::nullopt;
  const std::string utf8 = text.toStdString();
  const Json json = parseJsonText(utf8).value.value_or(Json());
  if (!json.is_object()) return std::nullopt;
  const auto version = json.find("version");
  if (version == json.end() || !version->is_string()) return std::nullopt;
  return toQString(*version);
}

}  // namespace

UpdateService::UpdateService(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_dependencies(std::move(dependencies)) {
  if (!m_dependencies.clock) m_dependencies.clock = systemClock();
  if (!m_dependencies.fetch) m_dependencies.fetch = fetchWithLimits;
}

UpdateService& UpdateService::instance() {
  // Never destroyed: a check may still answer while the application shuts down.
  static UpdateService* const service = [] {
    Dependencies dependencies;
    dependencies.address = builtUpdateAddress();
    return new UpdateService(std::move(dependencies));
  }();
  return *service;
}

UiPrefs& UpdateService::prefs() const {
  return m_dependencies.prefs ? *m_dependencies.prefs : UiPrefs::instance();
}

bool UpdateService::isNewer(const QString& version) {
  const Version given = versionNumbers(version);
  const Version ours = versionNumbers(ProductInfo::version());
  for (std::size_t i = 0; i < 3; ++i) {
    if (given[i] != ours[i]) return given[i] > ours[i];
  }
  return false;
}

bool UpdateService::isDue() const {
  if (!prefs().checkForUpdates()) return false;
  const std::optional<QDateTime> last = prefs().lastUpdateCheck();
  if (!last) return true;
  const QDateTime now = m_dependencies.clock();
  // Only a last check within the past day holds the next one back; one that lies in the future
  // (the clock was set back) does not.
  const qint64 secondsSince = last->secsTo(now);
  return secondsSince < 0 || secondsSince >= std::chrono::seconds(kMinimumInterval).count();
}

QFuture<UpdateCheckResult> UpdateService::check(bool manual) {
  using Kind = UpdateCheckResult::Kind;
  if (m_dependencies.address.isEmpty()) {
    return QtFuture::makeReadyFuture(UpdateCheckResult{manual ? Kind::noAddress : Kind::skipped, {}});
  }
  if (!manual && !isDue()) return QtFuture::makeReadyFuture(UpdateCheckResult{Kind::skipped, {}});
  const QString address = m_dependencies.address;
  const Fetcher fetch = m_dependencies.fetch;
  return QtConcurrent::run([fetch, address] { return fetch(address); })
      .then(this, [this](const HttpsAnswer& answer) { return readAnswer(answer); });
}

UpdateCheckResult UpdateService::readAnswer(const HttpsAnswer& answer) {
  using Kind = UpdateCheckResult::Kind;
  if (!answer.isOk()) return {Kind::failed, {}};
  prefs().setLastUpdateCheck(m_dependencies.clock());
  const std::optional<QString> version = versionInFile(answer.body);
  if (!version) return {Kind::failed, {}};
  if (isNewer(*version)) return {Kind::newer, *version};
  return {Kind::upToDate, {}};
}

}  // namespace kiv

#include "moc_update_service.cpp"
