/*
 * Tests the way from a path to an opened sheet, with real files in a temporary data folder. A path
 * comes from the text field, the picker, a recent row or a direct loadPath call, and the dialog
 * either passes title, text and path to onOpen or shows an error and stays open. The helper show()
 * wires onOpen to m_opened, which most tests then read. One test goes through EditorFileActions
 * instead, to cover tabs and the recent files list.
 */
#include <sys/stat.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include "kiv/app/core/services/file_dialog_backend.h"
#include "kiv/app/core/widgets/app_button.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/features/files/editor_file_actions.h"
#include "kiv/app/features/files/open_file_dialog.h"
#include "support/document_harness.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"
#include "test_support/unprivileged.h"

using namespace kiv;

namespace {

// Answers the native pickers with a fixed path, or as cancelled.
class FixedPicker final : public FileDialogBackend {
 public:
  // The request is kept before the answer is given, so a test can check the title and the starting
  // folder the dialog asked for.
  std::optional<QString> choose(const FileDialogRequest& request) override {
    asked << request;
    return answer;
  }
  // Left unset, the picker counts as cancelled.
  std::optional<QString> answer;
  QList<FileDialogRequest> asked;
};

QStringList toastMessages(QWidget* window) {
  QStringList messages;
  for (ToastWidget* toast : window->findChildren<ToastWidget*>()) messages << toast->message();
  return messages;
}

// The file has to be open for its time to be set. A failed check in here marks the test as failed
// but returns only from this helper, so the caller runs on.
void setModified(const QString& path, const QDateTime& when) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadWrite));
  QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

}  // namespace

// Opening a sheet file: the path field, the picker, the newest files of the folder and the errors.
class OpenFileDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_data = std::make_unique<TestDataFolder>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(1000, 700);
    m_window->show();
    m_opened.clear();
  }
  void cleanup() {
    // The window goes first: it owns the dialogs, which should be gone before the folder they
    // point to.
    m_window.reset();
    m_data.reset();
  }

  void readsFilesAsStrictUtf8WithTheirLineEndsMadeLf() {
    const QString path = m_data->root() + QStringLiteral("/budget.kiv");
    // The file starts with a UTF-8 byte order mark and has CRLF line ends. Neither may reach the
    // sheet, whose text is expected as plain LF lines.
    writeBytes(path, "\xEF\xBB\xBFrent = 1800\r\nfood = 420\r\n");
    EditorOpenFileDialog* dialog = show();
    // The spaces around the path have to be trimmed, and the path handed to onOpen is the trimmed
    // one.
    dialog->pathField()->setText(QStringLiteral("  ") + path + QStringLiteral("  "));
    QTest::keyClick(dialog->pathField(), Qt::Key_Return);
    QCOMPARE(m_opened, (QStringList{"budget", "rent = 1800\nfood = 420\n", path}));
    QTRY_VERIFY(dialogGone());
    QVERIFY(toastMessages(m_window.get()).contains(QStringLiteral("Opened \"budget.kiv\"")));
  }

  void tellsWhyAPathCannotBeOpened_data() {
    QTest::addColumn<QString>("name");  // relative to the folder; empty for no path
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty path") << "" << QByteArray() << "Please specify a file path";
    QTest::newRow("missing file") << "missing.kiv" << QByteArray() << "File does not exist at specified path";
    QTest::newRow("a folder") << "folder" << QByteArray()
                              << "This is not a regular file and cannot be opened";
    QTest::newRow("a pipe") << "pipe" << QByteArray() << "This is not a regular file and cannot be opened";
    // Reading this device never comes to an end, so the kind of file must be checked before its
    // content is read.
    QTest::newRow("a device") << "/dev/zero" << QByteArray()
                              << "This is not a regular file and cannot be opened";
    QTest::newRow("a link to nothing")
        << "dangling" << QByteArray() << "File does not exist at specified path";
    // The first byte, 0x89, cannot begin a UTF-8 character, so strict decoding refuses the file
    // instead of putting replacement characters into a sheet.
    QTest::newRow("not UTF-8") << "image.png" << QByteArray("\x89PNG\r\n\x1a\n\xff\xfe", 10)
                               << "This file is not a readable UTF-8 text document";
  }
  void tellsWhyAPathCannotBeOpened() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    // An empty name and an absolute path are used as they stand; the others are placed in the
    // test's folder.
    const QString path =
        name.isEmpty() || name.startsWith(u'/') ? name : m_data->root() + QLatin1Char('/') + name;
    if (name == QLatin1String("folder")) QDir().mkpath(path);
    // Opening a pipe that has no writer blocks, so a dialog that opened the file before looking at
    // its kind would hang here.
    if (name == QLatin1String("pipe")) QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // The link's target is never created, so the link itself exists while the file behind it does
    // not.
    if (name == QLatin1String("dangling")) QVERIFY(QFile::link(path + QStringLiteral(".gone"), path));
    if (!bytes.isEmpty()) writeBytes(path, bytes);
    EditorOpenFileDialog* dialog = show();
    dialog->loadPath(path);
    QCOMPARE(dialog->errorText(), std::optional<QString>(error));
    // After an error nothing has been handed over and the dialog is still there, so the user can
    // correct the path.
    QVERIFY(m_opened.isEmpty());
    QVERIFY(!dialogGone());
  }

  // The superuser reads every file: the file is opened by a user that cannot read it.
  void anUnreadableFileTellsTheFileSystemsReason() {
    const QString path = m_data->root() + QStringLiteral("/locked.kiv");
    writeBytes(path, "1");
    // Only the owner's write permission remains, so the file is found but cannot be read.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    EditorOpenFileDialog* dialog = show();
    // The callback reports by text, one for each way it can go wrong, and the comparison after it
    // prints that text. An unexpected error message is passed on whole, so it shows up in the
    // test's output.
    const std::string failed =
        kiv::test::run_unprivileged({QFile::encodeName(m_data->root()).toStdString()}, [&]() -> std::string {
          dialog->loadPath(path);
          const std::optional<QString> error = dialog->errorText();
          if (!error) return "no error shown";
          if (!error->startsWith(QStringLiteral("Error reading file: "))) return error->toStdString();
          return m_opened.isEmpty() ? "" : "the file was opened";
        });
    QCOMPARE(QString::fromStdString(failed), QString());
  }

  // Only the part after the last dot is cut off: report.final.md gives report.final, and README
  // stays whole.
  void titlesComeFromTheFileName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("last extension only") << "report.final.md"
                                         << "report.final";
    QTest::newRow("no extension") << "README"
                                  << "README";
    QTest::newRow("only a dot and an extension") << ".kiv"
                                                 << "";
  }
  void titlesComeFromTheFileName() {
    QFETCH(QString, name);
    QFETCH(QString, title);
    const QString path = m_data->root() + QLatin1Char('/') + name;
    writeBytes(path, "7");
    show()->loadPath(path);
    QCOMPARE(m_opened.value(0), title);
  }

  void listsTheNewestSheetFilesOfTheFolder() {
    const QString folder = m_data->folder(QStringLiteral("docs"));
    // The listed files are dated a day back, while notes.csv and sub/inner.kiv keep the current
    // time. Those two would head the list if the extension or the subfolder were not filtered out.
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    for (int i = 0; i < 10; ++i) {
      const QString path = folder + QStringLiteral("/sheet%1.kiv").arg(i);
      writeBytes(path, "1");
      setModified(path, base.addSecs(i * 60));
    }
    writeBytes(folder + QStringLiteral("/BUDGET.KIV"), "1");
    // One hour after the base is later than sheet9, which is nine minutes after it. This file
    // therefore comes first, which also shows that the extension is matched in any letter case.
    setModified(folder + QStringLiteral("/BUDGET.KIV"), base.addSecs(3600));
    writeBytes(folder + QStringLiteral("/notes.csv"), "1");
    writeBytes(folder + QStringLiteral("/sub/inner.kiv"), "1");
    const QStringList listed = recentSheetFiles(folder);
    QCOMPARE(listed.size(), 8);
    QCOMPARE(listed.first(), folder + QStringLiteral("/BUDGET.KIV"));
    QCOMPARE(listed.at(1), folder + QStringLiteral("/sheet9.kiv"));
    // The list stops at eight: BUDGET.KIV and then sheet9 down to sheet3, which leaves out sheet2,
    // sheet1 and sheet0.
    QCOMPARE(listed.last(), folder + QStringLiteral("/sheet3.kiv"));
    QVERIFY(recentSheetFiles(folder + QStringLiteral("/nowhere")).isEmpty());

    EditorOpenFileDialog* dialog = show(folder);
    QCOMPARE(dialog->recentFiles(), listed);
    const QList<QAbstractButton*> rows =
        dialog->findChildren<QAbstractButton*>(QStringLiteral("open_recent_row"));
    QCOMPARE(rows.size(), 8);
    // Rows stand in the order of the list, so the second row opens the second newest file.
    rows.at(1)->click();
    QCOMPARE(m_opened.value(2), folder + QStringLiteral("/sheet9.kiv"));
  }

  void browsingStartsInTheFolderAndOpensTheChosenFile() {
    const QString path = m_data->root() + QStringLiteral("/chosen.txt");
    writeBytes(path, "2 + 2");
    FixedPicker picker;
    picker.answer = path;
    EditorOpenFileDialog* dialog = show(m_data->root(), &picker);
    dialog->browse();
    QCOMPARE(picker.asked.size(), 1);
    QCOMPARE(picker.asked.first().title, QStringLiteral("Open Calculation File"));
    QCOMPARE(picker.asked.first().initialFolder, m_data->root());
    QCOMPARE(m_opened, (QStringList{"chosen", "2 + 2", path}));
  }

  // The picker's answer is left unset. The typed path has to survive, since the user may still
  // want to open it.
  void aCancelledPickerChangesNothing() {
    FixedPicker picker;
    EditorOpenFileDialog* dialog = show(m_data->root(), &picker);
    dialog->pathField()->setText(QStringLiteral("typed"));
    dialog->browse();
    QCOMPARE(dialog->pathField()->text(), QStringLiteral("typed"));
    QVERIFY(m_opened.isEmpty());
  }

  void theFileActionOpensIntoATabAndKeepsItInTheRecentFiles() {
    DocumentHarness h;
    h.startWithSheets({"1"});
    const QString path = m_data->root() + QStringLiteral("/trip.kiv");
    writeBytes(path, "hotel = 120");
    QPointer<EditorOpenFileDialog> dialog = EditorFileActions::open(m_window.get(), h.c());
    QVERIFY(dialog);
    dialog->loadPath(path);
    QCOMPARE(h.c().activePage().title, QStringLiteral("trip"));
    QCOMPARE(h.text(), QStringLiteral("hotel = 120"));
    QCOMPARE(h.uiPrefs->recentFiles(), QStringList{path});
    // Opening it again switches to its tab and keeps its text.
    h.c().switchPage(0);
    // The file now differs from the tab. Opening the path again must find the tab already there,
    // not load the new text over what the user has in it.
    writeBytes(path, "changed on disk");
    EditorFileActions::open(m_window.get(), h.c())->loadPath(path);
    // One page is the sheet the harness started with and the other is trip, so the second opening
    // added none.
    QCOMPARE(h.c().pages().size(), 2);
    QCOMPARE(h.text(), QStringLiteral("hotel = 120"));
    QTRY_COMPARE(toastMessages(m_window.get()).count(QStringLiteral("Opened \"trip.kiv\"")), 2);
  }

  void aClickOutsideOrEscapeClosesTheDialog() {
    EditorOpenFileDialog* dialog = show();
    // The dialog sits inside a barrier, its parent widget, and the barrier takes the clicks beside
    // it. The point (3, 3) is in the corner, away from the dialog.
    ModalBarrier* barrier = qobject_cast<ModalBarrier*>(dialog->parentWidget());
    QVERIFY(barrier);
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(3, 3));
    QTRY_VERIFY(dialogGone());
    dialog = show();
    QTest::keyClick(dialog->pathField(), Qt::Key_Escape);
    QTRY_VERIFY(dialogGone());
  }

 private:
  // Without a folder the dialog gets one named empty, apart from the root where the tests write
  // their files, so those do not turn up as recent rows. Without a picker the option stays null.
  EditorOpenFileDialog* show(const QString& folder = {}, FileDialogBackend* picker = nullptr) {
    OpenFileDialogOptions options;
    options.onOpen = [this](const QString& title, const QString& content, const QString& path) {
      // The order is title, text, path; tests read them by index 0, 1 and 2.
      m_opened = {title, content, path};
    };
    options.folder = folder.isEmpty() ? m_data->folder(QStringLiteral("empty")) : folder;
    options.dialogs = picker;
    return EditorOpenFileDialog::show(m_window.get(), options);
  }
  // Deferred deletions are delivered here by hand, because a closed dialog stays among the
  // window's children until then. It can be polled with QTRY_VERIFY, and a dialog that should stay
  // open survives the call.
  bool dialogGone() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return m_window->findChildren<EditorOpenFileDialog*>().isEmpty();
  }

  std::unique_ptr<TestDataFolder> m_data;
  std::unique_ptr<QWidget> m_window;
  QStringList m_opened;
};

KIV_TEST_MAIN(OpenFileDialogTest)
#include "open_file_dialog_test.moc"
