#include "kiv/app/core/settings/settings_files.h"

#include <QDir>
#include <QFile>

#include "kiv/app/core/services/app_log.h"
#include "kiv/app/core/services/app_paths.h"
#include "kiv/app/core/services/json_file.h"

namespace kiv {
namespace {

std::optional<QString> fileIn(const std::optional<QString>& folder, const QString& name) {
  if (folder) return QDir(*folder).filePath(name);
  return AppPaths::dataFile(name);
}

// The file's JSON; throws when it cannot be read or parsed.
Json readSettingsJson(const QString& path) {
  JsonFileRead file = readJsonFile(path);
  if (!file.read()) throw std::runtime_error(file.error.toStdString());
  return std::move(file.json);
}

}  // namespace

PreferencesService::PreferencesService(std::optional<QString> folder) : m_folder(std::move(folder)) {}

PreferencesService& PreferencesService::instance() {
  static PreferencesService* const shared = new PreferencesService();
  return *shared;
}

std::optional<QString> PreferencesService::filePath() const {
  return fileIn(m_folder, QStringLiteral("preferences.json"));
}

UserPreferences PreferencesService::load() {
  const std::optional<QString> path = filePath();
  if (!path || !QFile::exists(*path)) return m_current;
  try {
    m_current = userPreferencesFromJson(readSettingsJson(*path));
  } catch (const std::exception&) {
    // An unreadable compact file leaves the record held.
  }
  return m_current;
}

void PreferencesService::save(const UserPreferences& preferences) {
  saveAsync(preferences);
}

QFuture<WriteOutcome> PreferencesService::saveAsync(const UserPreferences& preferences) {
  m_current = preferences;
  const std::optional<QString> path = filePath();
  if (!path) return QtFuture::makeReadyFuture(WriteOutcome::failure(QStringLiteral("no data folder")));
  return writer(*path, QByteArray::fromStdString(dumpCompact(userPreferencesToJson(preferences))));
}

SettingsService::SettingsService(PreferencesService& compact, std::optional<QString> folder)
    : m_compact(compact), m_folder(std::move(folder)) {}

SettingsService& SettingsService::instance() {
  static SettingsService* const shared = new SettingsService(PreferencesService::instance());
  return *shared;
}

std::optional<QString> SettingsService::filePath() const {
  return fileIn(m_folder, QStringLiteral("editor_preferences.json"));
}

EditorPreferences SettingsService::loadPreferences() {
  const std::optional<QString> path = filePath();
  bool damaged = false;
  if (path && QFile::exists(*path)) {
    try {
      m_current = EditorPreferences::fromJson(readSettingsJson(*path));
      return m_current;
    } catch (const std::exception& error) {
      qCWarning(appLog).noquote() << "SettingsService: Failed reading editor_preferences.json, falling back:"
                                  << error.what();
      damaged = true;
    }
  }
  EditorPreferences record;
  const std::optional<QString> compact = m_compact.filePath();
  if (compact && QFile::exists(*compact)) {
    try {
      record = EditorPreferences::fromJson(readSettingsJson(*compact));
    } catch (const std::exception&) {
      record = EditorPreferences();
    }
  }
  m_current = record;
  if (damaged) writeRichFile(*path, record);
  return record;
}

QFuture<WriteOutcome> SettingsService::writeRichFile(const QString& path,
                                                     const EditorPreferences& preferences) {
  return writer(path, QByteArray::fromStdString(dumpIndented(preferences.toJson())));
}

QFuture<WriteOutcome> SettingsService::savePreferences(const EditorPreferences& preferences) {
  m_current = preferences;
  QFuture<WriteOutcome> written =
      QtFuture::makeReadyFuture(WriteOutcome::failure(QStringLiteral("no data folder")));
  if (const std::optional<QString> path = filePath()) written = writeRichFile(*path, preferences);
  m_compact.saveAsync(preferences.toUserPreferences());
  return written;
}

std::optional<EditorPreferences> SettingsService::importJson(const QString& text) {
  try {
    const Json json = Json::parse(text.toStdString());
    if (!json.is_object()) return std::nullopt;
    return EditorPreferences::fromJson(json);
  } catch (const std::exception& error) {
    qCWarning(appLog).noquote() << "SettingsService: Failed to parse JSON:" << error.what();
    return std::nullopt;
  }
}

QString SettingsService::exportJson(const EditorPreferences& preferences) {
  return QString::fromStdString(dumpIndented(preferences.toJson()));
}

}  // namespace kiv
