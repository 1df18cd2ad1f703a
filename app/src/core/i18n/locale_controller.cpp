#include "kiv/app/core/i18n/locale_controller.h"

#include <QFile>

#include "kiv/app/core/services/app_log.h"
#include "kiv/app/core/services/app_paths.h"
#include "kiv/app/core/services/data_file_notices.h"
#include "kiv/app/core/services/json_file.h"
#include "kiv/app/core/util/json.h"

namespace kiv {
namespace {

LocaleController* g_scopedInstance = nullptr;

// What the language file says: a code, nothing (no file, no member or an empty text), or a
// failure (unreadable, not a JSON object, a code that is not a text).
struct StoredChoice {
  bool failed = false;
  QString code;
};

StoredChoice readStoredChoice(const std::optional<QString>& path) {
  if (!path) return {};
  // The parser refuses text that is not UTF-8 as it refuses broken JSON.
  const JsonFileRead file = readJsonFile(*path);
  if (file.status == JsonFileRead::Status::Missing) return {};
  if (!file.read() || !file.json.is_object()) return {true, {}};
  const Json& json = file.json;
  const auto member = json.find("language_code");
  if (member == json.end()) return {};
  if (!member->is_string()) return {true, {}};
  return {false, toQString(*member)};
}

}  // namespace

LocaleController::FileLocator LocaleController::defaultLocator() {
  return [] { return AppPaths::dataFile(QLatin1String(kFileName)); };
}

LocaleController::SystemLocale LocaleController::defaultSystemLocale() {
  // Qt already names the locale in its current form (an "iw" system reads as "he").
  return [] { return QLocale::system().name(); };
}

LocaleController::LocaleController(FileLocator locateFile, SystemLocale systemLocale, QObject* parent)
    : QObject(parent), m_locateFile(std::move(locateFile)), m_systemLocale(std::move(systemLocale)) {}

LocaleController& LocaleController::instance() {
  if (g_scopedInstance) return *g_scopedInstance;
  // Never destroyed: windows read it while the application shuts down.
  static LocaleController* const shared = new LocaleController();
  return *shared;
}

LocaleController::ScopedInstance::ScopedInstance(LocaleController& controller)
    : m_previous(g_scopedInstance) {
  g_scopedInstance = &controller;
}

LocaleController::ScopedInstance::~ScopedInstance() {
  g_scopedInstance = m_previous;
}

QLocale LocaleController::locale() const {
  return QLocale(languageCode(m_language));
}

Qt::LayoutDirection LocaleController::textDirection() const {
  return isRightToLeft(m_language) ? Qt::RightToLeft : Qt::LeftToRight;
}

void LocaleController::initialize() {
  const StoredChoice stored = readStoredChoice(m_locateFile ? m_locateFile() : std::nullopt);
  if (stored.failed) {
    qCWarning(appLog) << "LocaleController: the language file cannot be read; the interface is in English";
    m_language = AppLanguage::english;
    // Set aside like every data file that cannot be used; one that cannot be moved is not written.
    const UnusableFileTexts texts = {
        "Your language file could not be read. It was moved to %1",
        "Your language file cannot be read. Changes are kept in memory only",
    };
    if (const std::optional<QString> path = m_locateFile ? m_locateFile() : std::nullopt)
      m_keptUnreadable = !setUnusableFileAside(*path, texts);
    return;
  }
  const QString code = !stored.code.isEmpty() ? stored.code : (m_systemLocale ? m_systemLocale() : QString());
  m_language = languageFromCode(code);
  emit changed();
}

QFuture<WriteOutcome> LocaleController::setLanguage(AppLanguage language) {
  if (language == m_language) return QtFuture::makeReadyFuture(WriteOutcome::success());
  m_language = language;
  emit changed();
  const std::optional<QString> path = m_locateFile ? m_locateFile() : std::nullopt;
  if (!path) return QtFuture::makeReadyFuture(WriteOutcome::failure(QStringLiteral("no data folder")));
  if (m_keptUnreadable)
    return QtFuture::makeReadyFuture(
        WriteOutcome::failure(QStringLiteral("the language file cannot be read")));
  Json json = Json::object();
  json["language_code"] = languageInfo(language).code;
  return AtomicFileWriter::write(*path, QByteArray::fromStdString(dumpCompact(json)));
}

}  // namespace kiv

#include "moc_locale_controller.cpp"
