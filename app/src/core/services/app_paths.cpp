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

// A folder only this user can enter. In a shared temporary folder another user could have made
// the name first, so an existing folder is accepted only when it is ours and not a link.
bool ensurePrivateFolder(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (::lstat(native.constData(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return false;
  if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) return false;
  return true;
}

QString tempFolderPath() {
  return QDir::tempPath() + QStringLiteral("/kiv-") + QString::number(::getuid());
}

// The folder the data folder goes in, named by the first set variable, else the private temporary
// folder; nothing is created.
QString basePath() {
  // An empty value counts as unset: it would put the data folder in whatever the working folder is.
  for (const char* name : kBaseVariables) {
    if (!qEnvironmentVariableIsEmpty(name)) return qEnvironmentVariable(name);
  }
  return tempFolderPath();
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
  const QString base = basePath();
  if (base == tempFolderPath() && !ensurePrivateFolder(base)) return std::nullopt;
  return base;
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

bool AppPaths::isInDataFolder(const QString& path) {
  const QString folder = QDir::cleanPath(QDir(basePath()).absoluteFilePath(kDataFolderName));
  return QDir::cleanPath(QFileInfo(path).absolutePath()) == folder;
}

}  // namespace kiv
