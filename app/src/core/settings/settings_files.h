#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <functional>
#include <optional>

#include "kiv/app/core/services/atomic_file_writer.h"
#include "kiv/app/core/settings/editor_preferences.h"
#include "kiv/app/core/theme/user_preferences.h"
#include "kiv/app/core/util/json.h"

namespace kiv {

// How the settings files are written; tests put their own in place to watch the writes.
using SettingsFileWriter = std::function<QFuture<WriteOutcome>(const QString& path, const QByteArray& bytes)>;

// The atomic writer's queued write, the writer the application uses.
inline QFuture<WriteOutcome> writeSettingsFile(const QString& path, const QByteArray& bytes) {
  return AtomicFileWriter::write(path, bytes);
}

// The compact record and its file preferences.json, read by the theme controller at start-up.
class PreferencesService final : public UserPreferencesStore {
 public:
  // folder: where the file lives; nothing means the data folder.
  explicit PreferencesService(std::optional<QString> folder = std::nullopt);
  static PreferencesService& instance();

  // The file's record when it can be read, every key that reads kept; otherwise the record already
  // held. A file read in part or not at all is set aside (or, when it cannot be moved, kept and
  // never written) and the user told.
  UserPreferences load() override;
  // The file's JSON object, or the members read before the point where it breaks off; nothing
  // when there is none or it cannot be used. A file read in part or not at all is set aside.
  std::optional<Json> readFile();
  void save(const UserPreferences& preferences) override;
  QFuture<WriteOutcome> saveAsync(const UserPreferences& preferences);

  const UserPreferences& current() const { return m_current; }
  std::optional<QString> filePath() const;
  SettingsFileWriter writer = writeSettingsFile;

 private:
  void takeInUnusableFile(const QString& path);

  std::optional<QString> m_folder;
  UserPreferences m_current;
  // The file cannot be read nor moved aside: it is left as it is and not written.
  bool m_keptUnreadable = false;
  // What a file read in part gave.
  std::optional<Json> m_readInPart;
};

// The full settings record and its file editor_preferences.json.
class SettingsService {
 public:
  SettingsService(PreferencesService& compact, std::optional<QString> folder = std::nullopt);
  static SettingsService& instance();

  // The full file, every key that reads kept, over the compact file over the defaults. A full file
  // read in part or not at all is set aside and the user told once; the settings in use are
  // written in its place. When it cannot be moved, it is kept and never written.
  EditorPreferences loadPreferences();
  // Writes the full file, then the compact one; the future ends with the full file's write.
  QFuture<WriteOutcome> savePreferences(const EditorPreferences& preferences);
  // A JSON object read as a settings record; nothing for any other text.
  static std::optional<EditorPreferences> importJson(const QString& text);
  static QString exportJson(const EditorPreferences& preferences);

  std::optional<QString> filePath() const;
  SettingsFileWriter writer = writeSettingsFile;

 private:
  QFuture<WriteOutcome> writeRichFile(const QString& path, const EditorPreferences& preferences);
  EditorPreferences compactFallback(const Json* namedIn = nullptr);
  QStringList compactKeysRead();

  PreferencesService& m_compact;
  std::optional<QString> m_folder;
  EditorPreferences m_current;
  bool m_keptUnreadable = false;
};

}  // namespace kiv
