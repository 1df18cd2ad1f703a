#include "kiv/app/core/settings/settings_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "kiv/app/core/services/app_log.h"
#include "kiv/app/core/services/app_paths.h"
#include "kiv/app/core/services/data_file_notices.h"
#include "kiv/app/core/services/json_file.h"
#include "kiv/app/core/widgets/kit_text.h"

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

bool fileIsThere(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

const UnusableFileTexts kSettingsFileTexts = {
    "Your settings file could not be read. It was moved to %1",
    "Your settings file cannot be read. Changes are kept in memory only",
};
const UnusableFileTexts kCompactFileTexts = {
    "Your theme preferences file could not be read. It was moved to %1",
    "Your theme preferences file cannot be read. Changes are kept in memory only",
};

QFuture<WriteOutcome> refusedWrite(const char* why) {
  return QtFuture::makeReadyFuture(WriteOutcome::failure(translatedKitText(why)));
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
  if (const std::optional<Json> json = readFile()) {
    try {
      m_current = userPreferencesFromJson(*json);
    } catch (const std::exception&) {
      // A wrongly typed value: the file is set aside like an unreadable one.
      if (const std::optional<QString> path = filePath()) takeInUnusableFile(*path);
    }
  }
  return m_current;
}

std::optional<Json> PreferencesService::readFile() {
  const std::optional<QString> path = filePath();
  if (!path || !fileIsThere(*path) || m_keptUnreadable) return std::nullopt;
  try {
    Json json = readSettingsJson(*path);
    if (json.is_object()) return json;
  } catch (const std::exception&) {
  }
  takeInUnusableFile(*path);
  return std::nullopt;
}

void PreferencesService::takeInUnusableFile(const QString& path) {
  if (!setUnusableFileAside(path, kCompactFileTexts)) m_keptUnreadable = true;
}

void PreferencesService::save(const UserPreferences& preferences) {
  saveAsync(preferences);
}

QFuture<WriteOutcome> PreferencesService::saveAsync(const UserPreferences& preferences) {
  m_current = preferences;
  const std::optional<QString> path = filePath();
  if (!path) return QtFuture::makeReadyFuture(WriteOutcome::failure(QStringLiteral("no data folder")));
  if (m_keptUnreadable)
    return refusedWrite("The theme preferences file cannot be read, so it is not written over");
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

// A full file that cannot be used is set aside, never written over, and the user is told once;
// the settings then come from the compact file over the defaults.
EditorPreferences SettingsService::loadPreferences() {
  const std::optional<QString> path = filePath();
  bool damaged = false;
  if (path && fileIsThere(*path) && !m_keptUnreadable) {
    try {
      const Json json = readSettingsJson(*path);
      if (!json.is_object()) throw std::runtime_error("not a JSON object");
      m_current = EditorPreferences::fromJson(json);
      return m_current;
    } catch (const std::exception& error) {
      qCWarning(appLog).noquote() << "SettingsService: Failed reading editor_preferences.json, falling back:"
                                  << error.what();
      damaged = true;
    }
  }
  EditorPreferences record;
  if (const std::optional<Json> compact = m_compact.readFile()) {
    try {
      record = EditorPreferences::fromJson(*compact);
    } catch (const std::exception&) {
      record = EditorPreferences();
    }
  }
  m_current = record;
  if (damaged && !setUnusableFileAside(*path, kSettingsFileTexts)) m_keptUnreadable = true;
  // In place of the file set aside: the settings in use.
  if (damaged && !m_keptUnreadable) writeRichFile(*path, record);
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
  if (m_keptUnreadable) {
    written = refusedWrite("The settings file cannot be read, so it is not written over");
  } else if (const std::optional<QString> path = filePath()) {
    written = writeRichFile(*path, preferences);
  }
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
