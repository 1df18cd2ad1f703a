#include "kiv/app/core/services/app_paths.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <cerrno>

namespace kiv {
namespace {

const char* const kBaseVariables[] = {"LOCALAPPDATA", "APPDATA", "HOME"};
const QString kDataFolderName = QStringLiteral(".kiv");

// How many names of the temporary fallback are tried, "kiv-<uid>" then "kiv-<uid>-1" and on.
constexpr int kTemporaryFolderNames = 100;

QString tempFolderPath(int attempt) {
  QString path = QDir::tempPath() + QStringLiteral("/kiv-") + QString::number(::getuid());
  if (attempt > 0) path += QLatin1Char('-') + QString::number(attempt);
  return path;
}

// A folder only this user can enter. In a shared temporary folder another user could have made a
// name first: an existing folder is taken only when it is ours and not a link, and another user's
// name is passed over for the next, so nobody can block the start. The engine tries the same names
// in the same order, so both find the same folder. With make false nothing is created: the name
// that would be used is given.
std::optional<QString> privateTemporaryFolder(bool make) {
  for (int attempt = 0; attempt < kTemporaryFolderNames; ++attempt) {
    const QString path = tempFolderPath(attempt);
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0) {
      if (errno != ENOENT) continue;
      if (!make) return path;
      if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) continue;
      if (::lstat(native.constData(), &info) != 0) continue;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) continue;
    if (make && (info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) continue;
    return path;
  }
  return std::nullopt;
}

bool anyBaseVariableSet() {
  for (const char* name : kBaseVariables)
    if (!qEnvironmentVariableIsEmpty(name)) return true;
  return false;
}

// The folder the data folder goes in, named by the first set variable, else the private temporary
// folder; nothing is created.
QString basePath() {
  // An empty value counts as unset: it would put the data folder in whatever the working folder is.
  for (const char* name : kBaseVariables) {
    if (!qEnvironmentVariableIsEmpty(name)) return qEnvironmentVariable(name);
  }
  return privateTemporaryFolder(false).value_or(tempFolderPath(0));
}

// The data folder holds the user's sheets: readable by the user alone, also when an earlier run or
// another program made it open to others, and also when it is a link to a folder of the user's
// elsewhere. A link to a folder of another user is not used.
bool makeDataFolder(const QString& base, const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
    if (errno != ENOENT || !QDir().mkpath(base)) return false;
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat link {};
  struct stat info {};
  if (::lstat(native.constData(), &link) != 0 || ::stat(native.constData(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode)) return false;
  if (info.st_uid != ::getuid()) return !S_ISLNK(link.st_mode);
  if ((info.st_mode & 077) != 0) ::chmod(native.constData(), 0700);
  return true;
}

}  // namespace

std::optional<QString> AppPaths::baseDirectory() {
  if (anyBaseVariableSet()) return basePath();
  return privateTemporaryFolder(true);
}

std::optional<QString> AppPaths::dataDirectoryPath() {
  const std::optional<QString> base = baseDirectory();
  if (!base) return std::nullopt;
  return QDir(*base).filePath(kDataFolderName);
}

std::optional<QString> AppPaths::dataDirectory() {
  const std::optional<QString> base = baseDirectory();
  if (!base) return std::nullopt;
  const QString path = QDir(*base).filePath(kDataFolderName);
  if (!makeDataFolder(*base, path)) return std::nullopt;
  return path;
}

std::optional<QString> AppPaths::dataFile(const QString& name) {
  const std::optional<QString> folder = dataDirectory();
  if (!folder) return std::nullopt;
  return QDir(*folder).filePath(name);
}

QString AppPaths::dataFolderProblem() {
  const std::optional<QString> base = baseDirectory();
  if (!base) return QStringLiteral("no private folder can be made in ") + QDir::tempPath();
  const QString path = QDir(*base).filePath(kDataFolderName);
  const QFileInfo info(path);
  if (info.exists() && !info.isDir()) return path + QStringLiteral(" is not a folder");
  return path + QStringLiteral(" cannot be made");
}

bool AppPaths::isInDataFolder(const QString& path) {
  const QString folder = QDir::cleanPath(QDir(basePath()).absoluteFilePath(kDataFolderName));
  return QDir::cleanPath(QFileInfo(path).absolutePath()) == folder;
}

}  // namespace kiv
