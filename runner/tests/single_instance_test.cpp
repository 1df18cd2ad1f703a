#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <thread>

#include <sys/un.h>

#include "single_instance.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using namespace kiv;

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { m_folder = std::make_unique<QTemporaryDir>(); }
  void cleanup() { m_folder.reset(); }

  // Each data folder has a socket name of its own, short enough for a socket address in a runtime
  // folder whatever the data folder's length.
  void socketNamesDifferPerDataFolderAndStayShort_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("other");
    QTest::newRow("two homes") << "/home/alice/.kiv"
                               << "/home/bob/.kiv";
    QTest::newRow("names that differ only in a sign") << "/home/a.b/.kiv"
                                                      << "/home/a_b/.kiv";
    QTest::newRow("a long path") << "/home/" + QString(400, QLatin1Char('x')) + "/.kiv"
                                 << "/home/" + QString(401, QLatin1Char('x')) + "/.kiv";
    QTest::newRow("non-ASCII") << QString::fromUtf8("/home/jürgen/.kiv") << "/home/jurgen/.kiv";
  }
  void socketNamesDifferPerDataFolderAndStayShort() {
    QFETCH(QString, folder);
    QFETCH(QString, other);
    QVERIFY(SingleInstance::socketName(folder) != SingleInstance::socketName(other));
    QCOMPARE(SingleInstance::socketName(folder), SingleInstance::socketName(folder + QStringLiteral("/")));
    QVERIFY(!SingleInstance::socketName(folder).contains(QLatin1Char('/')));
    QVERIFY(SingleInstance::socketName(folder).size() <= 32);
  }

  void laterStartAsksTheRunningOneToActivate() {
    SingleInstance first(dataFolder(), socketFolders());
    QSignalSpy activated(&first, &SingleInstance::activationRequested);
    QCOMPARE(first.start(), SingleInstance::Role::First);
    QCOMPARE(QFileInfo(first.socketPath()).absolutePath(), socketFolder());

    SingleInstance second(dataFolder(), socketFolders());
    QCOMPARE(second.start(), SingleInstance::Role::Second);
    QTRY_COMPARE(activated.count(), 1);

    SingleInstance third(dataFolder(), socketFolders());
    QCOMPARE(third.start(), SingleInstance::Role::Second);
    QTRY_COMPARE(activated.count(), 2);
  }

  // The lock file says where the running one listens: a start given another runtime folder finds it.
  void aLaterStartGivenAnotherRuntimeFolderStillHandsOver() {
    SingleInstance first(dataFolder(), socketFolders());
    QSignalSpy activated(&first, &SingleInstance::activationRequested);
    QCOMPARE(first.start(), SingleInstance::Role::First);
    QCOMPARE(SingleInstance::runningSocket(dataFolder()).value_or(QString()), first.socketPath());
    SingleInstance second(dataFolder(), {m_folder->filePath(QStringLiteral("elsewhere"))});
    QCOMPARE(second.start(), SingleInstance::Role::Second);
    QTRY_COMPARE(activated.count(), 1);
  }

  // One instance per data folder: a start on another data folder runs beside, though both share the
  // runtime folder.
  void startsOnOtherDataFoldersDoNotMeet() {
    const QString other = m_folder->filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(other));
    SingleInstance mine(dataFolder(), socketFolders());
    SingleInstance theirs(other, socketFolders());
    QCOMPARE(mine.start(), SingleInstance::Role::First);
    QCOMPARE(theirs.start(), SingleInstance::Role::First);
    QVERIFY(mine.socketPath() != theirs.socketPath());
  }

  void endedInstanceFreesTheLock() {
    {
      SingleInstance first(dataFolder(), socketFolders());
      QCOMPARE(first.start(), SingleInstance::Role::First);
    }
    SingleInstance next(dataFolder(), socketFolders());
    QSignalSpy activated(&next, &SingleInstance::activationRequested);
    QCOMPARE(next.start(), SingleInstance::Role::First);
    SingleInstance later(dataFolder(), socketFolders());
    QCOMPARE(later.start(), SingleInstance::Role::Second);
    QTRY_COMPARE(activated.count(), 1);
  }

  // What lies in the socket's place never stops the hand-over: a file left behind is replaced, a
  // folder stays and the socket goes to a private folder instead; a runtime folder too long for a
  // socket address is passed over.
  void whatLiesInTheSocketsPlaceDoesNotStopTheHandOver_data() {
    QTest::addColumn<QString>("planted");
    QTest::newRow("a left-over file") << "file";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a runtime folder too long for a socket address") << "long";
  }
  void whatLiesInTheSocketsPlaceDoesNotStopTheHandOver() {
    QFETCH(QString, planted);
    QStringList folders = socketFolders();
    const QString place = QDir(socketFolder()).filePath(SingleInstance::socketName(dataFolder()));
    if (planted == QLatin1String("file")) {
      QFile leftover(place);
      QVERIFY(leftover.open(QIODevice::WriteOnly));
    } else if (planted == QLatin1String("folder")) {
      QVERIFY(QDir().mkpath(place));
    } else {
      const QString deep = m_folder->filePath(QString(sizeof(sockaddr_un::sun_path), QLatin1Char('d')));
      QVERIFY(QDir().mkpath(deep));
      folders = {deep};
    }
    SingleInstance first(dataFolder(), folders);
    QSignalSpy activated(&first, &SingleInstance::activationRequested);
    QCOMPARE(first.start(), SingleInstance::Role::First);
    QVERIFY(!first.socketPath().isEmpty());
    QVERIFY(SingleInstance::isPrivateFolder(QFileInfo(first.socketPath()).absolutePath()));
    SingleInstance second(dataFolder(), folders);
    QCOMPARE(second.start(), SingleInstance::Role::Second);
    QTRY_COMPARE(activated.count(), 1);
    if (planted == QLatin1String("folder")) QVERIFY(QFileInfo(place).isDir());
  }

  // A start whose lock cannot be made never runs unguarded: it is refused, naming the lock file.
  void aLockThatCannotBeMadeRefusesTheStart() {
    const QString nowhere = m_folder->filePath(QStringLiteral("missing/deeper"));
    SingleInstance instance(nowhere, socketFolders());
    QCOMPARE(instance.start(), SingleInstance::Role::Refused);
    QVERIFY2(instance.refusal().contains(instance.lockPath()), qPrintable(instance.refusal()));
    QVERIFY(instance.socketPath().isEmpty());
  }

  // A lock held by a live process that never answers refuses the start, with a message naming the
  // lock file: the data folder never gets a second writer. A holder that lets go while the later
  // start waits leaves the place to it.
  void aLockHeldBySomeoneSilentRefusesTheStart() {
    auto held = std::make_unique<DataFolderLock>(dataFolder());
    QCOMPARE(held->tryLock(), DataFolderLock::Status::Taken);
    SingleInstance later(dataFolder(), socketFolders());
    later.setAnswerWait(std::chrono::milliseconds(300));
    QCOMPARE(later.start(), SingleInstance::Role::Refused);
    QVERIFY2(later.refusal().contains(later.lockPath()), qPrintable(later.refusal()));
    QVERIFY(later.refusal().contains(QStringLiteral("does not answer")));

    SingleInstance next(dataFolder(), socketFolders());
    // Looked at again every tenth of a second: the long wait ends as soon as the holder lets go.
    next.setAnswerWait(std::chrono::milliseconds(kiv::test::patienceMs()));
    std::thread letGo([&held] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      held.reset();
    });
    const SingleInstance::Role role = next.start();
    letGo.join();
    QCOMPARE(role, SingleInstance::Role::First);
  }

  void onlyTheActivateLineActivates_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("another word") << QByteArray("open /etc/passwd\n");
    QTest::newRow("activate with more") << QByteArray("activate now\n");
    QTest::newRow("no line end") << QByteArray("activate");
    QTest::newRow("endless line") << QByteArray(100000, 'a');
    QTest::newRow("nothing") << QByteArray();
  }
  void onlyTheActivateLineActivates() {
    QFETCH(QByteArray, message);
    SingleInstance first(dataFolder(), socketFolders());
    QSignalSpy activated(&first, &SingleInstance::activationRequested);
    QCOMPARE(first.start(), SingleInstance::Role::First);

    QLocalSocket stranger;
    stranger.connectToServer(first.socketPath());
    QVERIFY(stranger.waitForConnected(kiv::test::patienceMs()));
    stranger.write(message);
    stranger.flush();
    stranger.disconnectFromServer();
    QTRY_COMPARE(stranger.state(), QLocalSocket::UnconnectedState);

    // A proper start right after still gets through, and only it activates.
    SingleInstance second(dataFolder(), socketFolders());
    QCOMPARE(second.start(), SingleInstance::Role::Second);
    QTRY_COMPARE(activated.count(), 1);
  }

 private:
  QString dataFolder() const { return m_folder->path(); }
  QString socketFolder() const {
    const QString folder = m_folder->filePath(QStringLiteral("runtime"));
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
  }
  QStringList socketFolders() const { return {socketFolder()}; }

  std::unique_ptr<QTemporaryDir> m_folder;
};

KIV_TEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
