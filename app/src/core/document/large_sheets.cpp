#include "kiv/app/core/document/large_sheets.h"

#include <QDir>
#include <QHash>
#include <QLocale>

#include "kiv/app/core/document/editor_texts.h"
#include "kiv/app/core/services/atomic_file_writer.h"

namespace kiv {
namespace {

// The C locale leaves out group separators by default; resetting the options brings them back, so
// 4200000 is written as 4,200,000.
QLocale groupedNumbers() {
  QLocale numbers = QLocale::c();
  numbers.setNumberOptions(QLocale::DefaultNumberOptions);
  return numbers;
}

// "33.6 MB"
QString megabytesOf(const QByteArray& utf8) {
  return groupedNumbers().toString(static_cast<double>(utf8.size()) / 1e6, 'f', 1) + QStringLiteral(" MB");
}

// "33.6 MB, 4,200,000 lines"
QString largeSheetSize(const QByteArray& utf8) {
  return megabytesOf(utf8) + QStringLiteral(", ") +
         groupedNumbers().toString(static_cast<qlonglong>(utf8.count('\n') + 1)) +
         translatedEditorText(" lines");
}

QString shownTitle(const QString& title) {
  return title.left(LargeSheets::kShownTitleCharacters).trimmed() + QChar(0x2026);
}

QString largeSheetNote(const QString& size, const std::optional<QString>& file) {
  const QString first = translatedEditorText("# This sheet is too large to open here (%1).").arg(size);
  const QString second =
      file ? translatedEditorText("# Its text is kept unchanged in %1").arg(*file)
           : translatedEditorText(
                 "# Its text could not be copied out; your sheets file keeps it and is not written over.");
  return first + QLatin1Char('\n') + second;
}

}  // namespace

// Line feeds are counted, not lines: 499,999 of them make 500,000 lines, which still pass, and one
// more is too many.
bool LargeSheets::tooLarge(const QString& text) {
  return text.size() > kMaxCharacters || text.count(QLatin1Char('\n')) >= kMaxLines;
}

LargeSheets::Outcome LargeSheets::setAside(Workspace& workspace, const QString& folder,
                                           const QDateTime& now) {
  Outcome outcome;
  QStringList moved;
  int number = 0;
  QHash<QString, QString> newIds;
  const auto capNames = [&](ScratchpadPage& sheet) {
    if (sheet.id.size() > kMaxIdCharacters || workspace.namesTakenOut.contains(sheet.id)) {
      // The lookup inserts the entry before its size is read, so the first new id ends in
      // "_long1". A later sheet with the same old id finds the entry filled and gets the same new
      // id.
      QString& id = newIds[sheet.id];
      if (id.isEmpty()) id = QStringLiteral("page_%1_long%2").arg(now.toMSecsSinceEpoch()).arg(newIds.size());
      sheet = sheet.copyWith({.id = id});
    }
    // A title taken out unread is held as UTF-8 only; the tab needs its start alone.
    const auto takenOut = workspace.namesTakenOut.constFind(sheet.title);
    const bool wasTakenOut = takenOut != workspace.namesTakenOut.cend();
    if (!wasTakenOut && sheet.title.size() <= kMaxTitleCharacters) return;
    const QByteArray utf8 = wasTakenOut ? *takenOut : sheet.title.toUtf8();
    // A UTF-16 unit takes at most three bytes of UTF-8, so these 400 bytes decode to more than the
    // 100 characters shown, and a character cut at the end falls outside them.
    const QString start = wasTakenOut ? QString::fromUtf8(utf8.left(4 * kShownTitleCharacters)) : sheet.title;
    const QString file = QDir(folder).filePath(
        QStringLiteral("large_title_%1_%2.txt").arg(now.toMSecsSinceEpoch()).arg(++number));
    const bool written = AtomicFileWriter::writeSync(file, utf8).ok;
    if (!written) outcome.keepWorkspaceFile = true;
    sheet = sheet.copyWith({.title = shownTitle(start)});
    // Passing the values in one call fills the places in a single pass, so a title that itself
    // contains "%2" is left as it is.
    moved << (written ? translatedEditorText(
                            "The title of the sheet \"%1\" is too long to show here (%2); it is kept in %3")
                            .arg(sheet.title, megabytesOf(utf8), file)
                      : translatedEditorText("The title of the sheet \"%1\" is too long to show here (%2)")
                            .arg(sheet.title, megabytesOf(utf8)));
  };
  const auto setAsideIn = [&](QList<ScratchpadPage>& sheets) {
    for (ScratchpadPage& sheet : sheets) {
      // Names come first, so that a sheet of ordinary size has them capped too and the notice
      // about a large one quotes the shortened title.
      capNames(sheet);
      if (!tooLarge(sheet.content)) continue;
      // Converted once: a sheet of hundreds of megabytes is not copied more than it must be.
      const QByteArray utf8 = sheet.content.toUtf8();
      const QString size = largeSheetSize(utf8);
      const QString file = QDir(folder).filePath(
          QStringLiteral("large_sheet_%1_%2.kiv").arg(now.toMSecsSinceEpoch()).arg(++number));
      const bool written = AtomicFileWriter::writeSync(file, utf8).ok;
      if (!written) outcome.keepWorkspaceFile = true;
      const QString note = largeSheetNote(size, written ? std::optional<QString>(file) : std::nullopt);
      // The caret and scroll positions belong to the text taken out and would not fit the two-line
      // note.
      sheet = sheet.copyWith({.content = note,
                              .activeLineIndex = 0,
                              .cursorOffset = 0,
                              .scrollOffset = 0.0,
                              .undoStack = QStringList(),
                              .redoStack = QStringList()});
      moved << (written ? translatedEditorText(
                              "The sheet \"%1\" is too large to open here (%2); its text is kept in %3")
                              .arg(sheet.title, size, file)
                        : translatedEditorText("The sheet \"%1\" is too large to open here (%2)")
                              .arg(sheet.title, size));
    }
  };
  setAsideIn(workspace.pages);
  setAsideIn(workspace.closedTabs);
  // Cleared only after both lists are done, since capNames looks up ids and titles of either list
  // here.
  workspace.namesTakenOut.clear();
  if (!moved.isEmpty()) outcome.notice = moved.join(QLatin1Char('\n'));
  return outcome;
}

}  // namespace kiv
