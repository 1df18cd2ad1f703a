/*
 * Tests how the file service cleans text, reads documents, splits paths and runs the open and save
 * dialogs. The static FileService calls work on real files in a folder that init makes anew for
 * each test function and data row. No dialog appears: AnsweringDialogs stands in for the backend,
 * hands back a prepared path and keeps the request, so a test calls the service first and then
 * looks at what was asked. The last test goes one level lower and configures a real QFileDialog
 * without showing it.
 */
#include <QApplication>
#include <QFileDialog>
#include <QTest>

#include "kiv/app/core/services/file_dialog_backend.h"
#include "kiv/app/core/services/file_service.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using kiv::FileDialogBackend;
using kiv::FileDialogRequest;
using kiv::FileFilterItem;
using kiv::FileService;

namespace {

// Answers every dialog with a fixed path (or as cancelled) and remembers what it was asked.
class AnsweringDialogs final : public FileDialogBackend {
 public:
  explicit AnsweringDialogs(std::optional<QString> answer) : m_answer(std::move(answer)) {}
  std::optional<QString> choose(const FileDialogRequest& request) override {
    // A copy, so tests can look at the request after the service call that built it has returned.
    asked = request;
    return m_answer;
  }
  FileDialogRequest asked;

 private:
  std::optional<QString> m_answer;
};

// Used by the save test and the dialog setup test, which compares the filters in this order. The
// pattern "*" has to become "All Files (*)", while "md" gains a dot and becomes "*.md".
const QList<FileFilterItem> kExportFilters{{QStringLiteral("Markdown Reports"), {QStringLiteral("md")}},
                                           {QStringLiteral("All Files"), {QStringLiteral("*")}}};

}  // namespace

class FileServiceTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { m_folder = std::make_unique<TestDataFolder>(); }
  void cleanup() { m_folder.reset(); }

  void normalizesLineEnds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normalized");
    QTest::newRow("crlf and leading mark") << QString(QChar(0xFEFF)) + "a\r\nb\r\n"
                                           << "a\nb\n";
    QTest::newRow("lone cr") << "a\rb"
                             << "a\nb";
    // The first CR ends a line alone and the second belongs to the LF, which makes two line ends.
    // Folding the whole run into one would lose the empty line between them.
    QTest::newRow("cr cr lf") << "a\r\r\nb"
                              << "a\n\nb";
    QTest::newRow("mark in the middle stays") << "a" + QString(QChar(0xFEFF)) + "b"
                                              << "a" + QString(QChar(0xFEFF)) + "b";
    // QString(2, c) repeats the character, so the text is two marks. One has to survive, which
    // rules out stripping in a loop.
    QTest::newRow("only one leading mark dropped") << QString(2, QChar(0xFEFF)) << QString(QChar(0xFEFF));
  }
  void normalizesLineEnds() {
    QFETCH(QString, text);
    QFETCH(QString, normalized);
    QCOMPARE(FileService::normalizeLineEndings(text), normalized);
  }

  void readsADocumentWithoutMarkOrCarriageReturns() {
    const QString path = m_folder->root() + QStringLiteral("/budget.kiv");
    // The three leading bytes are U+FEFF in UTF-8. The escape \xBF stops at the r because r is no
    // hex digit; text beginning with a letter from a to f would be swallowed by it.
    writeBytes(path, "\xEF\xBB\xBFrent = 1800\r\nfood = 420\rsum");
    const auto document = FileService::readFile(path);
    QVERIFY(document);
    QCOMPARE(document.value().content, QStringLiteral("rent = 1800\nfood = 420\nsum"));
    QCOMPARE(document.value().fileName, QStringLiteral("budget.kiv"));
    QCOMPARE(document.value().path, path);
  }

  void refusesWhatIsNoUtf8Document_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");  // nothing is written when empty
    QTest::addColumn<bool>("notUtf8");      // else the file system refused it
    // In UTF-8 the byte E9 opens a sequence of three, and here the text ends right after it.
    QTest::newRow("malformed UTF-8") << "latin1.txt" << QByteArray("caf\xE9") << true;
    QTest::newRow("missing file") << "missing.kiv" << QByteArray() << false;
  }
  void refusesWhatIsNoUtf8Document() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, notUtf8);
    const QString path = m_folder->root() + QLatin1Char('/') + name;
    if (!bytes.isEmpty()) writeBytes(path, bytes);
    const auto document = FileService::readFile(path);
    QVERIFY(!document);
    QVERIFY(document.error().message.contains(path));
    // Compares two truth values, so the missing file passes with a kind other than NotUtf8,
    // whichever it is.
    QCOMPARE(document.error().kind == kiv::FileReadError::Kind::NotUtf8, notUtf8);
  }

  void splitsPathsIntoNameAndExtension_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    // The name keeps its case while the extension comes back in lower case. The raw string keeps
    // the backslashes single.
    QTest::newRow("windows path") << R"(C:\Users\me\Budget.TXT)"
                                  << "Budget.TXT"
                                  << "txt";
    QTest::newRow("unix path") << "/home/me/notes.kiv"
                               << "notes.kiv"
                               << "kiv";
    QTest::newRow("no dot") << "/home/me/README"
                            << "README"
                            << "";
    QTest::newRow("ends with a dot") << "/home/me/draft."
                                     << "draft."
                                     << "";
    QTest::newRow("only a leading dot") << "/home/me/.profile"
                                        << ".profile"
                                        << "profile";
    // Where a slash is present the backslash stays part of the name; it separates in the Windows
    // row, which has no slash.
    QTest::newRow("mixed separators split at slash") << R"(a/b\c.kiv)"
                                                     << R"(b\c.kiv)"
                                                     << "kiv";
    QTest::newRow("bare name") << "sheet.md"
                               << "sheet.md"
                               << "md";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
  }
  void splitsPathsIntoNameAndExtension() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QCOMPARE(FileService::getFileName(path), name);
    QCOMPARE(FileService::getFileExtension(path), extension);
  }

  void tellsWhetherAFileExists() {
    const QString path = m_folder->root() + QStringLiteral("/here.kiv");
    writeBytes(path, "1");
    QVERIFY(FileService::fileExists(path));
    QVERIFY(!FileService::fileExists(m_folder->root()));
    QVERIFY(!FileService::fileExists(QString()));
  }

  void opensWithTheDocumentFilters() {
    // The apostrophes here and in the start folder must come through unchanged, without quoting or
    // escaping.
    const QString path = m_folder->root() + QStringLiteral("/it's here.kiv");
    writeBytes(path, "1");
    // Blanks and a line feed surround the path. pickOpenFile has to trim them, or it would look
    // for a file that does not exist and return nothing.
    AnsweringDialogs dialogs(QStringLiteral("  ") + path + QStringLiteral("\n"));
    QCOMPARE(FileService::pickOpenFile(QStringLiteral("/home/o'brien"), dialogs),
             std::optional<QString>(path));
    QCOMPARE(dialogs.asked.mode, FileDialogRequest::Mode::Open);
    QCOMPARE(dialogs.asked.title, QStringLiteral("Open Calculation File"));
    QCOMPARE(dialogs.asked.initialFolder, QStringLiteral("/home/o'brien"));
    QStringList filters;
    for (const FileFilterItem& filter : dialogs.asked.filters) filters << filter.toNameFilter();
    QCOMPARE(filters, (QStringList{"Kiv Documents (*.kiv)", "Plain Text Files (*.txt)",
                                   "Markdown Reports (*.md)", "All Files (*)"}));
  }

  void opensNothing_data() {
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::newRow("cancelled") << std::optional<QString>();
    QTest::newRow("blank answer") << std::optional<QString>(QStringLiteral("  "));
    QTest::newRow("file that does not exist") << std::optional<QString>(QStringLiteral("/no/such/file.kiv"));
  }
  void opensNothing() {
    QFETCH(std::optional<QString>, answer);
    AnsweringDialogs dialogs(answer);
    QVERIFY(!FileService::pickOpenFile(QString(), dialogs));
  }

  // Saving differs from opening: nothing creates /out/report.md here, and the path is still handed
  // back.
  void savesWithWhatTheCallerAsks() {
    AnsweringDialogs dialogs(QStringLiteral("/out/report.md"));
    const auto path =
        FileService::pickSaveFile(QStringLiteral("md"), kExportFilters, QStringLiteral("/out"),
                                  QStringLiteral("Joe's report.md"), QStringLiteral("Export Sheet"), dialogs);
    QCOMPARE(path, std::optional<QString>(QStringLiteral("/out/report.md")));
    QCOMPARE(dialogs.asked.mode, FileDialogRequest::Mode::Save);
    QCOMPARE(dialogs.asked.title, QStringLiteral("Export Sheet"));
    QCOMPARE(dialogs.asked.suggestedFileName, QStringLiteral("Joe's report.md"));
    QCOMPARE(dialogs.asked.defaultExtension, QStringLiteral("md"));
    QCOMPARE(dialogs.asked.filters.size(), 2);
    AnsweringDialogs cancelled(std::nullopt);
    QVERIFY(!FileService::pickSaveFile(QStringLiteral("md"), kExportFilters, QString(), QString(), QString(),
                                       cancelled));
  }

  void setsUpTheToolkitDialogForTheRequest() {
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.title = QStringLiteral("Save Sheet");
    request.filters = kExportFilters;
    request.initialFolder = m_folder->root();
    request.suggestedFileName = QStringLiteral("Joe's sheet.kiv");
    request.defaultExtension = QStringLiteral("kiv");
    QFileDialog dialog;
    // Has Qt's own widgets stand behind the object, so the values read back below do not depend on
    // the desktop's dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    kiv::QtFileDialogBackend::configure(dialog, request);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Save Sheet"));
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog.nameFilters(), (QStringList{"Markdown Reports (*.md)", "All Files (*)"}));
    QCOMPARE(dialog.defaultSuffix(), QStringLiteral("kiv"));
    // Both sides are resolved first, because the test folder may be reached through a symbolic
    // link and then have two spellings.
    QCOMPARE(QFileInfo(dialog.directory().absolutePath()).canonicalFilePath(),
             QFileInfo(m_folder->root()).canonicalFilePath());
    // Qt asks before overwriting unless this option is set, so configure must leave it off.
    QVERIFY(!dialog.testOption(QFileDialog::DontConfirmOverwrite));
  }

 private:
  std::unique_ptr<TestDataFolder> m_folder;
};

KIV_TEST_MAIN(FileServiceTest)
#include "file_service_test.moc"
