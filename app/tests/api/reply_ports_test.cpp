#include <QScopeGuard>
#include <QSemaphore>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>

#include "kiv/app/api/reply_ports.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using kiv::ReplyPorts;

namespace {

// Posts a message to a port from a thread of its own, as the engine's worker does.
bool postFromAnotherThread(int64_t port, const QByteArray& message) {
  bool posted = false;
  std::thread engine([&] {
    posted = ReplyPorts::post(port, reinterpret_cast<const uint8_t*>(message.constData()),
                              static_cast<int32_t>(message.size()));
  });
  engine.join();
  return posted;
}

// A reader that holds its answer back until the test lets it go.
struct HeldReader {
  QSemaphore entered;
  QSemaphore released;

  ReplyPorts::Reader reader(std::shared_ptr<std::atomic<int>> answered, QObject* receiver) {
    return [this, answered, receiver](const QByteArray& message) -> std::function<void()> {
      entered.release();
      released.acquire();
      return [answered, receiver, length = message.size()] {
        // The answer runs on the receiver's thread.
        if (QThread::currentThread() == receiver->thread()) answered->store(static_cast<int>(length));
      };
    };
  }
};

}  // namespace

// The reply ports that carry the engine's asynchronous answers to the interface thread.
class ReplyPortsTest : public QObject {
  Q_OBJECT

 private slots:
  void anAnswerReachesItsReceiverOnItsThreadOnce_data() {
    QTest::addColumn<bool>("reading");
    QTest::newRow("handled on the receiver's thread") << false;
    QTest::newRow("read on a worker thread") << true;
  }
  void anAnswerReachesItsReceiverOnItsThreadOnce() {
    QFETCH(bool, reading);
    QObject receiver;
    auto answered = std::make_shared<std::atomic<int>>(-1);
    ReplyPorts& ports = ReplyPorts::instance();
    const int64_t port =
        reading
            ? ports.openReading(&receiver,
                                [answered, &receiver](const QByteArray& message) -> std::function<void()> {
                                  return [answered, &receiver, length = message.size()] {
                                    if (QThread::currentThread() == receiver.thread())
                                      answered->store(static_cast<int>(length));
                                  };
                                })
            : ports.open(&receiver, [answered, &receiver](const QByteArray& message) {
                if (QThread::currentThread() == receiver.thread())
                  answered->store(static_cast<int>(message.size()));
              });
    QVERIFY(ports.isOpen(port));
    QVERIFY(postFromAnotherThread(port, "four"));
    QVERIFY(!ports.isOpen(port));
    QVERIFY(!postFromAnotherThread(port, "again"));
    QTRY_COMPARE_WITH_TIMEOUT(answered->load(), 4, kiv::test::patienceMs());
  }

  // A port closed, a receiver destroyed or the application ending while the answer is still read
  // on a worker thread: the answer is dropped, and nothing touches the receiver.
  void anAnswerReadWhileItsPortEndsIsDropped_data() {
    QTest::addColumn<QString>("end");
    QTest::newRow("the port is closed (a newer answer supersedes it)") << QStringLiteral("close");
    QTest::newRow("the receiver is destroyed (a pane or a sheet is closed)") << QStringLiteral("destroy");
    QTest::newRow("every port is closed (the application ends)") << QStringLiteral("all");
  }
  void anAnswerReadWhileItsPortEndsIsDropped() {
    QFETCH(QString, end);
    auto receiver = std::make_unique<QObject>();
    auto answered = std::make_shared<std::atomic<int>>(-1);
    HeldReader held;
    ReplyPorts& ports = ReplyPorts::instance();
    const int64_t port = ports.openReading(receiver.get(), held.reader(answered, receiver.get()));
    QVERIFY(postFromAnotherThread(port, "late"));
    QVERIFY(held.entered.tryAcquire(1, kiv::test::patienceMs()));
    if (end == QLatin1String("close")) ports.close(port);
    if (end == QLatin1String("destroy")) receiver.reset();
    if (end == QLatin1String("all")) ports.closeAll();
    held.released.release();
    QVERIFY(QThreadPool::globalInstance()->waitForDone(kiv::test::patienceMs()));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(answered->load(), -1);
    QVERIFY(!postFromAnotherThread(port, "again"));
  }

  // A receiver's answers come in the order their messages were posted, a long one read first
  // included: the answer after it, read at once, waits for it; one dropped holds nothing back.
  void aReceiversAnswersComeInTheOrderPosted_data() {
    QTest::addColumn<bool>("closeTheFirst");
    QTest::newRow("the first answer read last") << false;
    QTest::newRow("the first port closed while it is read") << true;
  }
  void aReceiversAnswersComeInTheOrderPosted() {
    QFETCH(bool, closeTheFirst);
    QObject receiver;
    auto answered = std::make_shared<std::atomic<int>>(-1);
    HeldReader held;
    auto order = std::make_shared<QStringList>();
    QSemaphore secondRead;
    ReplyPorts& ports = ReplyPorts::instance();
    const int64_t first =
        ports.openReading(&receiver, [&held, answered, &receiver, order](const QByteArray& message) {
          std::function<void()> answer = held.reader(answered, &receiver)(message);
          return [answer, order] {
            answer();
            order->append(QStringLiteral("first"));
          };
        });
    const int64_t second =
        ports.openReading(&receiver, [&secondRead, order](const QByteArray&) -> std::function<void()> {
          secondRead.release();
          return [order] { order->append(QStringLiteral("second")); };
        });
    const int64_t handled =
        ports.open(&receiver, [order](const QByteArray&) { order->append(QStringLiteral("handled")); });
    QVERIFY(postFromAnotherThread(first, "a long answer"));
    QVERIFY(held.entered.tryAcquire(1, kiv::test::patienceMs()));
    // The first reader is let go however the test ends, or the pool would wait for it forever.
    bool letGo = false;
    const auto release = [&held, &letGo] {
      if (!std::exchange(letGo, true)) held.released.release();
    };
    const auto releaseAtTheEnd = qScopeGuard(release);
    QVERIFY(postFromAnotherThread(second, "refused"));
    QVERIFY(postFromAnotherThread(handled, "x"));
    QVERIFY(secondRead.tryAcquire(1, kiv::test::patienceMs()));
    if (closeTheFirst) {
      ports.close(first);
      QTRY_COMPARE_WITH_TIMEOUT(*order, (QStringList{QStringLiteral("second"), QStringLiteral("handled")}),
                                kiv::test::patienceMs());
    }
    QCoreApplication::sendPostedEvents();
    release();
    QVERIFY(QThreadPool::globalInstance()->waitForDone(kiv::test::patienceMs()));
    QCoreApplication::sendPostedEvents();
    if (closeTheFirst) {
      QCOMPARE(*order, (QStringList{QStringLiteral("second"), QStringLiteral("handled")}));
    } else {
      QCOMPARE(*order,
               (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("handled")}));
    }
  }

  // The destruction of a receiver closes every port it has, and nothing posts to it afterwards.
  void aDestroyedReceiverClosesItsPorts() {
    auto receiver = std::make_unique<QObject>();
    ReplyPorts& ports = ReplyPorts::instance();
    const int64_t handled = ports.open(receiver.get(), [](const QByteArray&) { QFAIL("handled"); });
    const int64_t read = ports.openReading(
        receiver.get(), [](const QByteArray&) -> std::function<void()> { return [] { QFAIL("read"); }; });
    receiver.reset();
    QVERIFY(!ports.isOpen(handled));
    QVERIFY(!ports.isOpen(read));
    QVERIFY(!postFromAnotherThread(handled, "late"));
    QVERIFY(!postFromAnotherThread(read, "late"));
  }
};

KIV_TEST_GUILESS_MAIN(ReplyPortsTest)
#include "reply_ports_test.moc"
