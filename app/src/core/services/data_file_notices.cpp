#include "kiv/app/core/services/data_file_notices.h"

#include <QDateTime>
#include <QFileInfo>

#include "kiv/app/core/services/app_log.h"
#include "kiv/app/core/services/file_set_aside.h"
#include "kiv/app/core/widgets/kit_text.h"

namespace kiv {
namespace {

QStringList& gatheredNotices() {
  static QStringList notices;
  return notices;
}

}  // namespace

void DataFileNotices::add(const QString& notice) {
  if (!gatheredNotices().contains(notice)) gatheredNotices() << notice;
}

QStringList DataFileNotices::take() {
  return std::exchange(gatheredNotices(), {});
}

bool setUnusableFileAside(const QString& path, const UnusableFileTexts& texts) {
  qCWarning(appLog).noquote() << "A data file cannot be used:" << path;
  if (const std::optional<QString> aside = setFileAside(path, QDateTime::currentDateTime())) {
    DataFileNotices::add(translatedKitText(texts.moved).arg(QFileInfo(*aside).fileName()));
    return true;
  }
  DataFileNotices::add(translatedKitText(texts.kept));
  return false;
}

}  // namespace kiv
