/*
 * Turns trouble with a data file into a notice for the user and tries to move the file out of the
 * way. Both set-aside functions log a warning, call setFileAside and word the notice by whether
 * that gave a new name; their bool result tells the caller the same. Notices wait in one list for
 * the whole process, which add fills without duplicates and take empties.
 */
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
  // Only texts still waiting are compared, so the same notice can be queued again after take.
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

// A name read from a file may be any text: a long one is cut to what a notice can show.
QString quotedForNotice(const QString& name) {
  // A name of 60 characters passes unchanged; one of 61 becomes its first 60 and an ellipsis, with
  // the quotation marks on top of that.
  constexpr qsizetype kShown = 60;
  const QString shown = name.size() > kShown ? name.left(kShown) + QChar(0x2026) : name;
  return QLatin1Char('"') + shown + QLatin1Char('"');
}

bool setPartlyReadFileAside(const QString& path, const PartlyReadFile& lost,
                            const PartlyReadFileTexts& texts) {
  qCWarning(appLog).noquote() << "A data file was read in part:" << path << lost.badKeys
                              << lost.brokenAfter.value_or(QString());
  QStringList sentences;
  // A kind of loss whose text is null adds no sentence, even when keys of that kind were lost.
  if (!lost.badKeys.isEmpty() && texts.badKeys) {
    QStringList keys;
    for (const QString& key : lost.badKeys) keys << quotedForNotice(key);
    sentences << translatedKitText(texts.badKeys).arg(keys.join(QStringLiteral(", ")));
  }
  if (!lost.keptKeys.isEmpty() && texts.keptKeys) {
    QStringList keys;
    for (const QString& key : lost.keptKeys) keys << quotedForNotice(key);
    sentences << translatedKitText(texts.keptKeys).arg(keys.join(QStringLiteral(", ")));
  }
  if (lost.brokenAfter && texts.brokenAfter)
    sentences << translatedKitText(texts.brokenAfter).arg(quotedForNotice(*lost.brokenAfter));
  const std::optional<QString> aside = setFileAside(path, QDateTime::currentDateTime());
  // Added whatever was lost, so the notice has a sentence even when no text above applied.
  sentences << keptCopySentence(aside ? std::optional(QFileInfo(*aside).fileName()) : std::nullopt);
  DataFileNotices::add(sentences.join(QLatin1Char(' ')));
  return aside.has_value();
}

QString keptCopySentence(const std::optional<QString>& asideName) {
  if (asideName) return translatedKitText("The file as it was is kept as %1.").arg(*asideName);
  return translatedKitText("The file is left as it was, and changes are kept in memory only.");
}

QString leftOutFunctionsNotice(const QStringList& labels, const std::optional<QString>& asideName) {
  // The closing sentence is joined on after arg has run, so a "%1" inside a label is not taken for
  // a placeholder.
  return translatedKitText("These saved functions could not be read and were left out: %1.")
             .arg(labels.join(QStringLiteral(", "))) +
         QLatin1Char(' ') + keptCopySentence(asideName);
}

}  // namespace kiv
