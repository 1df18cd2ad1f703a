/*
 * Saves through symbolic links and then looks at both ends of each link. The first test goes
 * through the workspace storage, once with a target that exists and once with a dangling one. The
 * second calls the atomic writer directly, first on a link in the data folder, then on one outside
 * it. Each data row runs between init and cleanup, so it works in a fixture of its own.
 */
#include <QFuture>
#include <QTest>

#include "kiv/app/core/document/scratchpad_storage.h"
#include "kiv/app/core/services/app_paths.h"
#include "kiv/app/core/services/atomic_file_writer.h"
#include "support/manual_clock.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using kiv::AtomicFileWriter;
using kiv::ScratchpadPage;
using kiv::ScratchpadStorage;
using kiv::WorkspaceStorageOptions;

namespace {

// Keeps the event loop running while it waits, so work that reports back to this thread can
// finish; false means the time ran out first.
bool settlesWithin(const QFuture<void>& future) {
  return QTest::qWaitFor([&future] { return future.isFinished(); }, kiv::test::patienceMs());
}

}  // namespace

// Data files are written in the data folder only: a link there is replaced by a regular file and
// the file it pointed at stays as it was; no folder is made outside the data folder.
class DataFileLinksTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_folder = std::make_unique<TestDataFolder>();
    m_file = m_folder->dataFile(QStringLiteral("scratchpads.json"));
    QVERIFY(AppPaths::dataDirectory());
  }
  void cleanup() { m_folder.reset(); }

  void aLinkedWorkspaceFileIsReplacedNotWrittenThrough_data() {
    QTest::addColumn<QString>("target");  // relative to the test's root
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("a link to a file outside") << "outside/notes.txt" << true;
    QTest::newRow("a dangling link into missing folders") << "missing/deeper/notes.txt" << false;
  }
  void aLinkedWorkspaceFileIsReplacedNotWrittenThrough() {
    QFETCH(QString, target);
    QFETCH(bool, targetExists);
    const QString outside = m_folder->root() + QLatin1Char('/') + target;
    if (targetExists) writeBytes(outside, "someone else's file");
    // The target comes first and the link's name second. The link is made even when the target
    // does not exist, which the dangling row depends on.
    QVERIFY(QFile::link(outside, m_file));

    // No locateFile is set, so the storage has to find the linked file by its own lookup.
    WorkspaceStorageOptions options;
    options.clock = m_clock.clock();
    ScratchpadStorage storage(options);
    QVERIFY(settlesWithin(storage.savePages(
        {ScratchpadPage(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("1 + 1"))}, 0, {})));
    // A QFuture<void> carries no result: that it finished does not say the write succeeded.
    QVERIFY(!storage.saveProblem());

    const QFileInfo written(m_file);
    // isFile follows links and would be true for a link to a file, so the link itself is ruled out
    // first.
    QVERIFY(!written.isSymLink());
    QVERIFY(written.isFile());
    QVERIFY(readBytes(m_file).contains("1 + 1"));
    if (targetExists) {
      QCOMPARE(readBytes(outside), QByteArray("someone else's file"));
    } else {
      // Checking the topmost folder is enough: the deeper one cannot exist without it.
      QVERIFY(!QFileInfo::exists(m_folder->root() + QStringLiteral("/missing")));
    }
  }

  // Another data file and its backups alike; a file the user keeps elsewhere is still written
  // through its link.
  void onlyLinksInTheDataFolderAreReplaced() {
    const QString outside = m_folder->root() + QStringLiteral("/outside/settings.json");
    writeBytes(outside, "theirs");
    const QString settings = m_folder->dataFile(QStringLiteral("settings.json"));
    QVERIFY(QFile::link(outside, settings));
    QVERIFY(AtomicFileWriter::writeSync(settings, QByteArray("{}")).ok);
    QVERIFY(!QFileInfo(settings).isSymLink());
    QCOMPARE(readBytes(settings), QByteArray("{}"));
    QCOMPARE(readBytes(outside), QByteArray("theirs"));

    // Link and target both lie outside the data folder here, so the link must survive and the new
    // bytes must land in its target.
    const QString document = m_folder->root() + QStringLiteral("/documents/budget.kiv");
    const QString shortcut = m_folder->root() + QStringLiteral("/budget-link.kiv");
    writeBytes(document, "old");
    QVERIFY(QFile::link(document, shortcut));
    QVERIFY(AtomicFileWriter::writeSync(shortcut, QByteArray("new")).ok);
    QVERIFY(QFileInfo(shortcut).isSymLink());
    QCOMPARE(readBytes(document), QByteArray("new"));
  }

 private:
  using AppPaths = kiv::AppPaths;
  std::unique_ptr<TestDataFolder> m_folder;
  ManualClock m_clock;
  QString m_file;
};

KIV_TEST_GUILESS_MAIN(DataFileLinksTest)
#include "data_file_links_test.moc"
