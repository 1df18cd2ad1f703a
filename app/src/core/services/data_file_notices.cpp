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

bool setPartlyReadFileAside(const QString& path, const PartlyReadFile& lost,
                            const PartlyReadFileTexts& texts) {
  qCWarning(appLog).noquote() << "A data file was read in part:" << path << lost.badKeys
                              << lost.brokenAfter.value_or(QString());
  // A key of the file may be any text: a long one is cut to what a notice can show.
  auto quoted = [](const QString& key) {
    constexpr qsizetype kShown = 60;
    const QString shown = key.size() > kShown ? key.left(kShown) + QChar(0x2026) : key;
    return QLatin1Char('"') + shown + QLatin1Char('"');
  };
  QStringList sentences;
  if (!lost.badKeys.isEmpty() && texts.badKeys) {
    QStringList keys;
    for (const QString& key : lost.badKeys) keys << quoted(key);
    sentences << translatedKitText(texts.badKeys).arg(keys.join(QStringLiteral(", ")));
  }
  if (lost.brokenAfter && texts.brokenAfter)
    sentences << translatedKitText(texts.brokenAfter).arg(quoted(*lost.brokenAfter));
  const std::optional<QString> aside = setFileAside(path, QDateTime::currentDateTime());
  sentences << (aside
                    ? translatedKitText("The file as it was is kept as %1.").arg(QFileInfo(*aside).fileName())
                    : translatedKitText("The file is left as it was, and changes are kept in memory only."));
  DataFileNotices::add(sentences.join(QLatin1Char(' ')));
  return aside.has_value();
}

}  // namespace kiv
