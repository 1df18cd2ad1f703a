/*
 * Renames a file to a free name beside it, trying numbered names for as long as
 * moveWithoutReplacing leaves EEXIST in errno and giving up on any other error.
 */
#include "kiv/app/core/services/file_set_aside.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <QFile>
#include <cerrno>

namespace kiv {
namespace {

bool moveWithoutReplacing(const QByteArray& from, const QByteArray& to) {
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL) return false;
  // A file system without the no-replace rename: look first, then rename.
  struct stat info {};
  // lstat does not follow links, so a dangling link also counts as a taken name.
  if (::lstat(to.constData(), &info) == 0) {
    // Set by hand so that the caller sees a taken name as renameat2 reports it.
    errno = EEXIST;
    return false;
  }
  return ::rename(from.constData(), to.constData()) == 0;
}

}  // namespace

std::optional<QString> setFileAside(const QString& path, const QDateTime& now) {
  const QString stem = path + QStringLiteral(".unreadable-") + QString::number(now.toMSecsSinceEpoch());
  const QByteArray from = QFile::encodeName(path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString aside = attempt == 0 ? stem : stem + QLatin1Char('-') + QString::number(attempt);
    if (moveWithoutReplacing(from, QFile::encodeName(aside))) return aside;
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace kiv
