#include <unistd.h>
#include <QFuture>
#include <QTest>
#include <memory>

#include "kiv/app/core/document/scratchpad_storage.h"
#include "kiv/app/core/document/workspace_backups.h"
#include "kiv/app/core/model/workspace.h"
#include "kiv/app/core/services/atomic_file_writer.h"
#include "support/manual_clock.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using namespace kiv;

namespace {

QString backupContent(const QString& path) {
  const auto parsed = parseWorkspace(readBytes(path), QDateTime::currentDateTime());
  if (!parsed || !parsed.value()) return QStringLiteral("-");
  return parsed.value()->workspace.pages.first().content;
}

}  // namespace

// The workspace backups spread over time: restarts and busy hours refresh the newest copy at most
// once an hour, and the first copy of each day outlives the later copies of that day.
class BackupSpacingTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_folder = std::make_unique<TestDataFolder>();
    m_clock = ManualClock(QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    m_file = m_folder->dataFile(QStringLiteral("scratchpads.json"));
  }
  void cleanup() { m_folder.reset(); }

  // Each start saves once; the minutes between saves are given. The backups after the last save,
  // newest first ("-" for none).
  void copiesSpreadOverTime_data() {
    QTest::addColumn<QList<int>>("minutesBefore");
    QTest::addColumn<QStringList>("backups");
    QTest::newRow("five quick restarts after a week of daily use")
        << QList<int>{0, 1440, 1440, 1440, 1440, 1440, 1, 1, 1, 1, 1}
        << QStringList{"v4", "v3", "v2", "v1", "v0"};
    QTest::newRow("saves every ten minutes make one copy an hour")
        << QList<int>{0, 10, 10, 10, 10, 10, 10, 10} << QStringList{"v6", "v0", "-", "-", "-"};
    QTest::newRow("a busy day keeps its first copy and the latest hours")
        << QList<int>{0, 60, 60, 60, 60, 60, 60, 60, 60} << QStringList{"v7", "v6", "v5", "v4", "v0"};
    QTest::newRow("the first copy of each of two days stays")
        << QList<int>{0, 60, 60, 60, 60, 1440, 60, 60, 60, 60} << QStringList{"v8", "v7", "v6", "v4", "v0"};
    QTest::newRow("a clock set back by days makes a copy at once")
        << QList<int>{0, 60, -2880} << QStringList{"v1", "v0", "-", "-", "-"};
  }
  void copiesSpreadOverTime() {
    QFETCH(QList<int>, minutesBefore);
    QFETCH(QStringList, backups);
    for (int version = 0; version < minutesBefore.size(); ++version) {
      m_clock.advanceSeconds(qint64(minutesBefore[version]) * 60);
      // A new start each time: nothing the process remembers holds the backups back.
      ScratchpadStorage start(options());
      const QFuture<void> saved = start.savePages(
          {ScratchpadPage(QStringLiteral("p"), QStringLiteral("Sheet"), QStringLiteral("v%1").arg(version))},
          0, {});
      QVERIFY(QTest::qWaitFor([&saved] { return saved.isFinished(); }, kiv::test::patienceMs()));
    }
    QStringList found;
    for (int number = 1; number <= WorkspaceBackups::kCount; ++number)
      found << backupContent(WorkspaceBackups::backupPath(m_file, number));
    QCOMPARE(found, backups);
    QVERIFY(!QFileInfo::exists(WorkspaceBackups::backupPath(m_file, WorkspaceBackups::kCount + 1)));
  }

  // A file read as a workspace at start is copied without being read as one again, as long as its
  // stamp says it was not written since; a file written since is checked again. The copy keeps what
  // the file held once a save has replaced the file, and is dated by the rotation's clock. A file
  // that has another name too keeps nothing of what is later written into it under that name.
  void aFileReadAtStartIsCopiedWithoutBeingCheckedAgainUntilItChanges_data() {
    QTest::addColumn<QByteArray>("since");  // what the file holds at the rotation
    QTest::addColumn<bool>("otherName");
    QTest::addColumn<QString>("backup");
    const QByteArray good = encodedWorkspace(QStringLiteral("v0"));
    QTest::newRow("unchanged") << QByteArray() << false << "v0";
    QTest::newRow("damaged since, same size") << QByteArray(good.size(), '~') << false << "-";
    QTest::newRow("unchanged, with another name written later") << QByteArray() << true << "v0";
  }
  void aFileReadAtStartIsCopiedWithoutBeingCheckedAgainUntilItChanges() {
    QFETCH(QByteArray, since);
    QFETCH(bool, otherName);
    QFETCH(QString, backup);
    writeBytes(m_file, encodedWorkspace(QStringLiteral("v0")));
    const QString elsewhere = m_folder->dataFile(QStringLiteral("elsewhere.json"));
    if (otherName)
      QVERIFY(::link(QFile::encodeName(m_file).constData(), QFile::encodeName(elsewhere).constData()) == 0);
    const std::optional<FileStamp> readAtStart = FileStamp::of(m_file);
    QVERIFY(readAtStart);
    if (!since.isEmpty()) {
      QTest::qWait(5);  // a later modification time
      writeBytes(m_file, since);
    }
    WorkspaceBackups::rotate(m_file, m_clock.now(), readAtStart);
    QVERIFY(AtomicFileWriter::writeSync(m_file, encodedWorkspace(QStringLiteral("v1"))).ok);
    if (otherName) {
      QFile inPlace(elsewhere);
      QVERIFY(inPlace.open(QIODevice::WriteOnly | QIODevice::Truncate));
      inPlace.write(encodedWorkspace(QStringLiteral("v9")));
    }
    const QString newest = WorkspaceBackups::backupPath(m_file, 1);
    QCOMPARE(backupContent(newest), backup);
    QCOMPARE(backupContent(m_file), QStringLiteral("v1"));
    if (QFileInfo::exists(newest)) QCOMPARE(QFileInfo(newest).lastModified(), m_clock.now());
  }

 private:
  static QByteArray encodedWorkspace(const QString& content) {
    const ScratchpadPage page(QStringLiteral("p"), QStringLiteral("P"), content);
    return QByteArray::fromStdString(*encodeWorkspaceJson(workspaceToJson({page}, 0, {})));
  }

  WorkspaceStorageOptions options() {
    WorkspaceStorageOptions result;
    result.clock = m_clock.clock();
    const QString file = m_file;
    result.locateFile = [file] { return std::optional<QString>(file); };
    return result;
  }

  std::unique_ptr<TestDataFolder> m_folder;
  ManualClock m_clock;
  QString m_file;
};

KIV_TEST_GUILESS_MAIN(BackupSpacingTest)
#include "backup_spacing_test.moc"
