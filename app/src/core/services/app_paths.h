#pragma once

#include <QString>
#include <optional>

namespace kiv {

// Where the application keeps its files: the folder ".kiv" in the user's local application
// data, roaming application data or home folder, whichever is named first.
class AppPaths {
 public:
  AppPaths() = delete;

  // The first of LOCALAPPDATA, APPDATA and HOME that is set, else a private folder of this user
  // in the system's temporary folder. Nothing when that private folder cannot be made safe.
  static std::optional<QString> baseDirectory();

  // The data folder's path; creates nothing but what baseDirectory() makes. Nothing when there is
  // no base folder.
  static std::optional<QString> dataDirectoryPath();

  // The data folder, created with its parents when missing; nothing when it cannot be created.
  static std::optional<QString> dataDirectory();

  // The path of a file in the data folder; nothing when there is no data folder, and every
  // caller then reads and writes nothing.
  static std::optional<QString> dataFile(const QString& name);

  // Why there is no data folder, for the user: the folder that cannot be made or used.
  static QString dataFolderProblem();

  // Whether the file lies directly in the data folder; creates nothing.
  static bool isInDataFolder(const QString& path);
};

}  // namespace kiv
