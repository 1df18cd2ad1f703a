#include <QProcess>
#include <QThreadPool>
#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/api/reply_ports.h"
#include "kiv/app/app/editor_screen.h"
#include "support/built_engine.h"
#include "support/real_engine_window.h"
#include "support/test_main.h"
#include "support/test_patience.h"

namespace {

constexpr int kRounds = 1000;
// Each start of the program costs a second or more with the sanitizers: the end of the
// application is tried fewer times than the rest.
constexpr int kEnds = 12;
constexpr char kEndingProgram[] = "EndWithAnswersInFlight";

// A sheet whose answer is long to compute and to read: big whole numbers, shown in full.
QString heavySheet(int round) {
  QStringList lines;
  for (int line = 0; line < 24; ++line)
    lines << QStringLiteral("n%1 = 3^%2 + %3").arg(line).arg(12000 + round % 97 + line).arg(round);
  lines << QStringLiteral("n0 + n1");
  return lines.join(QLatin1Char('\n'));
}

// Lets queued answers through, as many times as the round says: answers are caught at every stage.
void letAnswersThrough(int times) {
  for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}

// Waits until the engine has answered everything sent before: its worker answers in order, so a
// line sent last and shown means every earlier request has finished; then the answers still being
// read are read.
bool engineIsQuiet(kiv::test::RealEngineWindow& window) {
  window.screen->controller().newPage(QStringLiteral("Last"), QStringLiteral("6 * 7"));
  const auto shown = [&window] {
    const auto& result = window.session().result();
    return result && !window.session().isEvaluating() && result->lines.size() == 1 &&
           result->lines.front().raw == "6 * 7" && result->lines.front().result == "42";
  };
  if (!QTest::qWaitFor(shown, kiv::test::patienceMs())) return false;
  return QThreadPool::globalInstance()->waitForDone(kiv::test::patienceMs());
}

struct Window : kiv::test::RealEngineWindow {
  Window() : kiv::test::RealEngineWindow(kiv::EngineClient::instance()) {}
};

// A program that sends heavy sheets and ends at once, its answers still on their way: started by
// the test below, in a process of its own, since a process has one application.
int endWithAnswersInFlight(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!kiv::test::startBuiltEngine()) return 2;
  const int round = argc > 1 ? QByteArray(argv[1]).toInt() : 0;
  auto window = std::make_unique<Window>();
  for (int sheet = 0; sheet < 3; ++sheet)
    window->screen->controller().newPage(QStringLiteral("Heavy"), heavySheet(round + sheet));
  letAnswersThrough(round % 4);
  return 0;
}

const bool kEndingRegistered = kiv::test::registerTestClass(kEndingProgram, endWithAnswersInFlight);

}  // namespace

// Panes, sheets, windows and the application closing while the answers of heavy sheets are being
// computed, read on a worker thread or queued for the interface thread: each answer is dropped
// safely or shown where it belongs. Run under the sanitizers too (make test-asan-app).
class AnswersInFlightStressTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(kiv::test::startBuiltEngine()); }

  void panesSheetsAndWindowsCloseWithAnswersInFlight() {
    auto window = std::make_unique<Window>();
    for (int round = 0; round < kRounds; ++round) {
      kiv::DocumentController& controller = window->screen->controller();
      controller.newPage(QStringLiteral("Heavy"), heavySheet(round));
      letAnswersThrough(round % 3);
      switch (round % 5) {
        case 0:  // the sheet is closed
          controller.closePage(controller.activeIndex());
          break;
        case 1:  // the sheet is shown in the split pane, which closes again
          controller.detachTab(controller.activeIndex());
          letAnswersThrough(round % 2);
          controller.attachTab();
          controller.closePage(controller.activeIndex());
          break;
        case 2:  // the split pane opens and closes
          controller.toggleSplitScreen();
          letAnswersThrough(round % 2);
          controller.toggleSplitScreen();
          controller.closePage(controller.activeIndex());
          break;
        case 3:  // the window closes
          window = std::make_unique<Window>();
          break;
        default:  // a newer sheet supersedes it
          break;
      }
    }
    QVERIFY(engineIsQuiet(*window));
    QCoreApplication::sendPostedEvents();
  }

  // The engine answers from a thread of its own while the receiver goes on the interface thread.
  void receiversGoWhileTheEngineAnswers() {
    kiv::ReplyPorts& ports = kiv::ReplyPorts::instance();
    std::atomic<int> shown{0};
    for (int round = 0; round < kRounds; ++round) {
      auto receiver = std::make_unique<QObject>();
      const int64_t read = ports.openReading(
          receiver.get(),
          [&shown](const QByteArray&) -> std::function<void()> { return [&shown] { ++shown; }; });
      const int64_t handled = ports.open(receiver.get(), [&shown](const QByteArray&) { ++shown; });
      std::thread engine([read, handled] {
        const uint8_t message[] = {0, 1, 2};
        kiv::ReplyPorts::post(read, message, 3);
        kiv::ReplyPorts::post(handled, message, 3);
      });
      letAnswersThrough(round % 3);
      receiver.reset();
      engine.join();
    }
    QVERIFY(QThreadPool::globalInstance()->waitForDone(kiv::test::patienceMs()));
    QCoreApplication::sendPostedEvents();
    QVERIFY(shown.load() <= 2 * kRounds);
  }

  // The application ends while answers are computed, read or queued: the program ends normally.
  void theApplicationEndsWithAnswersInFlight() {
    for (int round = 0; round < kEnds; ++round) {
      QProcess ending;
      ending.setProcessChannelMode(QProcess::MergedChannels);
      ending.start(QCoreApplication::applicationFilePath(),
                   {QLatin1String(kEndingProgram), QString::number(round)});
      QVERIFY2(ending.waitForFinished(kiv::test::patienceMs()), qPrintable(QString::number(round)));
      QVERIFY2(ending.exitStatus() == QProcess::NormalExit && ending.exitCode() == 0,
               ending.readAll().constData());
    }
  }
};

KIV_TEST_MAIN(AnswersInFlightStressTest)
#include "answers_in_flight_stress_test.moc"
