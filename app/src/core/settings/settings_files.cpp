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

// What a settings file gave: its object, or the members read whole before the point where it
// breaks off; no object when neither. lostKeys names the values that could not be kept: a number
// too large for a double, and the member the cut fell in (a number it may have shortened, a map or
// text cut short).
struct SettingsFileContent {
  std::optional<Json> object;
  std::optional<QString> brokenAfter;
  QString error;
  QStringList lostKeys;

  // Whether the object is the file's whole text, so that a key it does not name is not there.
  bool whole() const { return object && !brokenAfter; }
};

SettingsFileContent readSettingsObject(const QString& path) {
  JsonFileRead file = readJsonFile(path);
  QStringList lost = file.hugeNumbers;
  if (!file.cutShort.isEmpty() && !lost.contains(file.cutShort)) lost << file.cutShort;
  if (file.read()) {
    if (file.json.is_object()) return {std::move(file.json), std::nullopt, {}, lost};
    return {std::nullopt, std::nullopt, QStringLiteral("not a JSON object"), {}};
  }
  if (file.salvaged.is_object()) return {std::move(file.salvaged), file.brokenAfter, file.error, lost};
  return {std::nullopt, std::nullopt, file.error, {}};
}

void addLostKeys(QStringList& badKeys, const QStringList& lost) {
  for (const QString& key : lost)
    if (!badKeys.contains(key)) badKeys << key;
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
const PartlyReadFileTexts kSettingsPartTexts = {
    "These settings could not be read and were reset: %1.",
    "Your settings file is damaged after %1; the settings that follow it were reset.",
    "These settings could not be read and were taken from your theme preferences file: %1.",
};
const PartlyReadFileTexts kCompactPartTexts = {
    "These theme preferences could not be read and were reset: %1.",
    "Your theme preferences file is damaged after %1; the preferences that follow it were reset.",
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
    QStringList badKeys;
    m_current = userPreferencesFromJson(*json, badKeys);
  }
  return m_current;
}

// A file read in part keeps every key that reads; the file itself is set aside all the same and
// the record read takes its place.
std::optional<Json> PreferencesService::readFile() {
  const std::optional<QString> path = filePath();
  if (!path) return std::nullopt;
  // What a file read in part gave stands for it: while the file written in its place is not there
  // yet, or for good when the file could not be moved.
  if (m_keptUnreadable || !fileIsThere(*path)) return m_readInPart;
  SettingsFileContent content = readSettingsObject(*path);
  if (!content.object) {
    takeInUnusableFile(*path);
    return std::nullopt;
  }
  PartlyReadFile lost{{}, content.brokenAfter, {}};
  const UserPreferences record = userPreferencesFromJson(*content.object, lost.badKeys);
  addLostKeys(lost.badKeys, content.lostKeys);
  if (!lost.whole()) {
    m_readInPart = content.object;
    if (setPartlyReadFileAside(*path, lost, kCompactPartTexts)) {
      saveAsync(record);
    } else {
      m_keptUnreadable = true;
    }
  }
  return content.object;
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

// The settings the compact file gives over the defaults; the defaults when it gives none. With
// namedIn, only the keys that object names: a key the full file does not name takes the window's
// own default, never a value the compact file may hold as its own record's default.
EditorPreferences SettingsService::compactFallback(const Json* namedIn) {
  std::optional<Json> compact = m_compact.readFile();
  if (!compact || !compact->is_object()) return EditorPreferences();
  if (namedIn) {
    Json named = Json::object();
    for (const auto& [key, value] : compact->items()) {
      // The full file names the grouping by its separator text, the compact file by a flag.
      const bool grouping = key == "thousandsSeparator" && namedIn->contains("thousandsSeparatorChar");
      if (namedIn->contains(key) || grouping) named[key] = value;
    }
    compact = std::move(named);
  }
  QStringList badKeys;  // the compact file names them itself
  return EditorPreferences::fromJson(*compact, EditorPreferences(), badKeys);
}

// The keys of the compact file that read.
QStringList SettingsService::compactKeysRead() {
  const std::optional<Json> compact = m_compact.readFile();
  if (!compact || !compact->is_object()) return {};
  QStringList badKeys;
  userPreferencesFromJson(*compact, badKeys);
  // Only the compact record's own keys: the file may hold others, which give the full file nothing.
  const Json own = userPreferencesToJson(UserPreferences());
  QStringList keys;
  for (const auto& [key, value] : compact->items()) {
    const QString name = QString::fromStdString(key);
    if (own.contains(key) && !value.is_null() && !badKeys.contains(name)) keys << name;
  }
  return keys;
}

// Every key of the full file that reads is kept; a key that does not, or one lost where the file
// breaks off, takes the compact file's value or its default. A full file read in part or not at
// all is set aside, never written over, and the user is told once; the settings in use are
// written in its place. When it cannot be moved, it is kept and never written.
EditorPreferences SettingsService::loadPreferences() {
  const std::optional<QString> path = filePath();
  if (!path || !fileIsThere(*path) || m_keptUnreadable) return m_current = compactFallback();
  const SettingsFileContent content = readSettingsObject(*path);
  bool movedAside = false;
  if (content.object) {
    PartlyReadFile lost{{}, content.brokenAfter, {}};
    // After a cut, what the file named is not known: the compact file gives all it has.
    const EditorPreferences base = compactFallback(content.whole() ? &*content.object : nullptr);
    m_current = EditorPreferences::fromJson(*content.object, base, lost.badKeys);
    addLostKeys(lost.badKeys, content.lostKeys);
    // A key the compact file gives keeps its value from there: it was not reset.
    const QStringList fromCompact = compactKeysRead();
    for (qsizetype at = lost.badKeys.size() - 1; at >= 0; --at) {
      if (fromCompact.contains(lost.badKeys[at])) lost.keptKeys.prepend(lost.badKeys.takeAt(at));
    }
    if (lost.whole()) return m_current;
    qCWarning(appLog).noquote() << "SettingsService: editor_preferences.json read in part:" << content.error
                                << lost.badKeys;
    movedAside = setPartlyReadFileAside(*path, lost, kSettingsPartTexts);
  } else {
    qCWarning(appLog).noquote() << "SettingsService: Failed reading editor_preferences.json, falling back:"
                                << content.error;
    m_current = compactFallback();
    movedAside = setUnusableFileAside(*path, kSettingsFileTexts);
  }
  // In place of the file set aside: the settings in use.
  if (movedAside) {
    writeRichFile(*path, m_current);
  } else {
    m_keptUnreadable = true;
  }
  return m_current;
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
    const Json json = parseJsonText(text.toStdString()).value.value_or(Json());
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
