#include "kiv/app/core/services/small_file.h"

#include <QFile>

namespace kiv {

SmallFileRead readSmallFile(const QString& path, qint64 maxBytes) {
  SmallFileRead result;
  QFile file(path);
  if (!file.exists()) return result;
  const QString tooLarge = QStringLiteral("File too large: ") + path;
  if (!file.open(QIODevice::ReadOnly)) {
    result.status = SmallFileRead::Status::Failed;
    result.error = file.errorString();
    return result;
  }
  if (file.size() > maxBytes) {
    result.status = SmallFileRead::Status::TooLarge;
    result.error = tooLarge;
    return result;
  }
  QByteArray bytes = file.read(maxBytes + 1);
  if (bytes.size() > maxBytes) {
    result.status = SmallFileRead::Status::TooLarge;
    result.error = tooLarge;
    return result;
  }
  if (file.error() != QFileDevice::NoError) {
    result.status = SmallFileRead::Status::Failed;
    result.error = file.errorString();
    return result;
  }
  result.status = SmallFileRead::Status::Read;
  result.bytes = std::move(bytes);
  return result;
}

}  // namespace kiv
