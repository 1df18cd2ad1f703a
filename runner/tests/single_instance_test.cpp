#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <thread>

#include "single_instance.h"
#include "support/test_main.h"

using namespace kiv;

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { m_folder = std::make_unique<QTemporaryDir>(); }
  void cleanup() { m_folder.reset(); }

  void namesDifferPerUser_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("other");
    QTest::newRow("two login names") << "alice"
                                     << "bob";
    QTest::newRow("names that differ only in a sign") << "a.b"
                                                      << "a_b";
    QTest::newRow("a name and its encoded form") << "a b"
                                                 << "a%20b";
    QTest::newRow("user number and name") << "1000"
                                          << "alice";
  }
  void namesDifferPerUser() {
    QFETCH(QString, user);
    QFETCH(QString, other);
    const auto mine = SingleInstance::namesFor(user, m_folder->path());
    const auto theirs = SingleInstance::namesFor(other, m_folder->path());
    QVERIFY(mine.lockPath != theirs.lockPath);
    QVERIFY(mine.serverName != theirs.serverName);
    QVERIFY(mine.lockPath != mine.serverName);
  }

  void namesStayInsideTheirFolder_data() {
    QTest::addColumn<QString>("user");
    QTest::newRow("plain") << "alice";
    QTest::newRow("slash") << "../../etc/x";
    QTest::newRow("non-ASCII") << QString::fromUtf8("jürgen");
    QTest::newRow("empty") << "";
  }
  void namesStayInsideTheirFolder() {
    QFETCH(QString, user);
    const auto names = SingleInstance::namesFor(user, m_folder->path());
    QCOMPARE(QFileInfo(names.lockPath).absolutePath(), m_folder->path());
    QCOMPARE(QFileInfo(names.serverName).absolutePath(), m_folder->path());
  }

  void defaultNamesBelongToTheCurrentUser() {
    const QString user = SingleInstance::currentUser();
    QVERIFY(!user.isEmpty());
    const auto names = SingleInstance::defaultNames();
    QVERIFY(QFileInfo(names.lockPath).fileName().contains(user));
    QVERIFY(QFileInfo(names.serverName).fileName().contains(user));
  }

  void laterStartAsksTheRunningOneToActivate() {
    SingleInstance first(names());
    QSignalSpy activated(&first, &SingleInstance::activationRequested);
    QCOMPARE(first.start(), SingleInstance::Role::First);

    SingleInstance second(names());
    QCOMPARE(second.start(), SingleInstance::Role::Second);
    QTRY_COMPARE(activated.count(), 1);

    SingleInstance third(names());
    QCOMPARE(third.start(), SingleInstance::Role::Second);
    QTRY_COMPARE(activated.count(), 2);
  }

  void otherUsersDoNotMeet() {
    SingleInstance alice(SingleInstance::namesFor(QStringLiteral("alice"), m_folder->path()));
    SingleInstance bob(SingleInstance::namesFor(QStringLiteral("bob"), m_folder->path()));
    QCOMPARE(alice.start(), SingleInstance::Role::First);
    QCOMPARE(bob.start(), SingleInstance::Role::First);
  }

  void endedInstanceFreesItsNames() {
    {
      SingleInstance first(names());
      QCOMPARE(first.start(), SingleInstance::Role::First);
    }
    QVERIFY(!QFileInfo::exists(names().lockPath));
    SingleInstance next(names());
    QSignalSpy activated(&next, &SingleInstance::activationRequested);
    QCOMPARE(next.start(), SingleInstance::Role::First);
    SingleInstance later(names());
    QCOMPARE(later.start(), SingleInstance::Role::Second);
    QTRY_COMPARE(activated.count(), 1);
  }

  void leftoverSocketFileDoesNotBlockTheFirstStart() {
    QFile leftover(names().serverName);
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    SingleInstance first(names());
    QSignalSpy activated(&first, &SingleInstance::activationRequested);
    QCOMPARE(first.start(), SingleInstance::Role::First);
    SingleInstance second(names());
    QCOMPARE(second.start(), SingleInstance::Role::Second);
    QTRY_COMPARE(activated.count(), 1);
  }

  void lockThatCannotBeWrittenRunsUnprotected() {
    const auto nowhere =
        SingleInstance::namesFor(QStringLiteral("alice"), m_folder->filePath("missing/deeper"));
    SingleInstance instance(nowhere);
    QCOMPARE(instance.start(), SingleInstance::Role::Unprotected);
  }

  // A strict lock (the data folder's) held by a live process that never answers stops the start:
  // the data folder never gets a second writer.
  void aStrictLockHeldBySomeoneSilentStopsTheStart() {
    const auto names = SingleInstance::namesFor(QStringLiteral("tester"), m_folder->path());
    QLockFile held(names.lockPath);
    QVERIFY(held.tryLock(0));
    SingleInstance later(names);
    later.setStrict(true);
    later.setAnswerWait(std::chrono::milliseconds(300));
    QCOMPARE(later.start(), SingleInstance::Role::Held);

    // A holder that lets go while the later start waits leaves the place to it.
    SingleInstance next(names);
    next.setStrict(true);
    next.setAnswerWait(std::chrono::milliseconds(3000));
    std::thread letGo([&held] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      held.unlock();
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
    SingleInstance first(names());
    QSignalSpy activated(&first, &SingleInstance::activationRequested);
    QCOMPARE(first.start(), SingleInstance::Role::First);

    QLocalSocket stranger;
    stranger.connectToServer(names().serverName);
    QVERIFY(stranger.waitForConnected(1000));
    stranger.write(message);
    stranger.flush();
    stranger.disconnectFromServer();
    QTRY_COMPARE(stranger.state(), QLocalSocket::UnconnectedState);

    // A proper start right after still gets through, and only it activates.
    SingleInstance second(names());
    QCOMPARE(second.start(), SingleInstance::Role::Second);
    QTRY_COMPARE(activated.count(), 1);
  }

 private:
  SingleInstance::Names names() const {
    return SingleInstance::namesFor(QStringLiteral("tester"), m_folder->path());
  }

  std::unique_ptr<QTemporaryDir> m_folder;
};

KIV_TEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
