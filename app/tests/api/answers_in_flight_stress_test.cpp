#include <QTest>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <thread>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/api/reply_ports.h"
#include "kiv/app/app/editor_screen.h"
#include "support/built_engine.h"
#include "support/heavy_answers.h"
#include "support/real_engine_window.h"
#include "support/test_main.h"
#include "support/test_patience.h"

namespace {

constexpr int kRounds = 1000;

struct Window : kiv::test::RealEngineWindow {
  Window() : kiv::test::RealEngineWindow(kiv::EngineClient::instance()) {}
};

}  // namespace

// Panes, sheets and windows closing while the answers of heavy sheets are being
// computed, read on a worker thread or queued for the interface thread: each answer is dropped
// safely or shown where it belongs. Run under the sanitizers too (make test-asan-app). The
// application's own end is tried beside this, in application_end_stress_test.cpp.
class AnswersInFlightStressTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(kiv::test::startBuiltEngine()); }

  void panesSheetsAndWindowsCloseWithAnswersInFlight() {
    auto window = std::make_unique<Window>();
    for (int round = 0; round < kRounds; ++round) {
      kiv::DocumentController& controller = window->screen->controller();
      controller.newPage(QStringLiteral("Heavy"), kiv::test::heavySheet(round));
      kiv::test::letAnswersThrough(round % 3);
      switch (round % 5) {
        case 0:  // the sheet is closed
          controller.closePage(controller.activeIndex());
          break;
        case 1:  // the sheet is shown in the split pane, which closes again
          controller.detachTab(controller.activeIndex());
          kiv::test::letAnswersThrough(round % 2);
          controller.attachTab();
          controller.closePage(controller.activeIndex());
          break;
        case 2:  // the split pane opens and closes
          controller.toggleSplitScreen();
          kiv::test::letAnswersThrough(round % 2);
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
    QVERIFY(kiv::test::engineIsQuiet(window->screen->controller()));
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
      kiv::test::letAnswersThrough(round % 3);
      receiver.reset();
      engine.join();
    }
    QVERIFY(QThreadPool::globalInstance()->waitForDone(kiv::test::patienceMs()));
    QCoreApplication::sendPostedEvents();
    QVERIFY(shown.load() <= 2 * kRounds);
  }
};

KIV_TEST_MAIN(AnswersInFlightStressTest)
#include "answers_in_flight_stress_test.moc"
