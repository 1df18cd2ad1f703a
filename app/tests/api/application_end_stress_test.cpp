#include <QProcess>
#include <QTest>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/api/engine_lib.h"
#include "kiv/app/api/reply_ports.h"
#include "kiv/app/app/editor_screen.h"
#include "support/built_engine.h"
#include "support/heavy_answers.h"
#include "support/real_engine_window.h"
#include "support/test_main.h"
#include "support/test_patience.h"

namespace {

constexpr int kEnds = 1000;
constexpr char kEndingProgram[] = "EndApplicationsWithAnswersInFlight";
// The application ends kEnds times, in a few programs: a start of the program costs a second or
// more with the sanitizers, so each program below ends many applications in turn.
constexpr int kEndingPrograms = 4;
// Every so many ends, the next application waits for its own answer before it ends in turn.
constexpr int kEndsBetweenAnswers = 25;
// Every so many ends, the application is the whole window's.
constexpr int kEndsBetweenWindows = 50;
// Answers each application gets from a thread of the engine's own as it ends, for a receiver that
// outlives it.
constexpr int kLastingAnswers = 32;
// How much of the end of a failed program's output its test shows.
constexpr int kReasonBytes = 800;

// The engine's shutdown stops its worker for the rest of the process. The program below binds the
// engine so that an application's end leaves it running, and runs that shutdown itself as its
// last application ends, where the program's own end runs it.
KivShutdownCallback g_engineShutdown = nullptr;

KivShutdownCallback noShutdown() {
  return nullptr;
}

void shutDownEngine() {
  if (g_engineShutdown) g_engineShutdown(nullptr);
}

kiv::EngineResult<std::shared_ptr<kiv::EngineBinding>> engineLeftRunning() {
  kiv::EngineResult<std::shared_ptr<kiv::EngineBinding>> loaded = kiv::EngineLib::loadFromDisk();
  if (!loaded) return loaded;
  std::shared_ptr<kiv::EngineBinding> library = loaded.value();
  auto create = library->entry<KivCreateShutdownCallbackFn>("engine_create_shutdown_callback");
  if (!create) return kiv::unexpected(create.error());
  g_engineShutdown = create.value()();
  auto lookup = [library](const std::string& name) -> void* {
    if (name == "engine_create_shutdown_callback") return reinterpret_cast<void*>(&noShutdown);
    kiv::EngineResult<void*> found = library->entry<void*>(name.c_str());
    return found ? found.value() : nullptr;
  };
  return std::make_shared<kiv::EngineBinding>(lookup, library->description());
}

// Lives across the applications, as the engine's own start-up receiver does: its answers arrive
// while an application ends.
QObject& lastingReceiver() {
  static QObject* const receiver = new QObject;
  return *receiver;
}

// Spreads the answers over the application's end without leaving the processor: a yield would hand
// it, on a core shared with other busy work, to that work for a whole time slice per answer, which
// made the thousand ends take minutes on a busy machine.
void pauseBetweenPosts() {
  std::atomic<int> spin{0};
  while (spin.fetch_add(1, std::memory_order_relaxed) < 1000) {
  }
}

// Opens ports of the lasting receiver and answers most of them from a thread of the engine's own,
// which goes on while the application ends; the rest are never answered, as a request still being
// computed as the program ends.
std::vector<int64_t> answerTheLastingReceiver(std::thread& engine) {
  kiv::ReplyPorts& ports = kiv::ReplyPorts::instance();
  std::vector<int64_t> opened;
  for (int i = 0; i < kLastingAnswers; ++i) {
    if (i % 2 == 0) {
      opened.push_back(ports.open(&lastingReceiver(), [](const QByteArray&) {}));
    } else {
      opened.push_back(ports.openReading(&lastingReceiver(),
                                         [](const QByteArray&) -> std::function<void()> { return [] {}; }));
    }
  }
  engine = std::thread([opened] {
    const uint8_t message[] = {0, 1, 2};
    for (size_t i = 0; i < opened.size() * 3 / 4; ++i) {
      kiv::ReplyPorts::post(opened[i], message, 3);
      pauseBetweenPosts();
    }
  });
  return opened;
}

// One application of the program below, which ends as this returns: 0, or the program's exit
// code for a failure it has reported.
int endOneApplication(int argc, char** argv, int round, bool last, std::thread& engine,
                      std::vector<int64_t>& lastingPorts) {
  static kiv::EngineLib* const library = new kiv::EngineLib(engineLeftRunning);
  static kiv::EngineClient* const client = new kiv::EngineClient(*library);
  const bool windowed = last || round % kEndsBetweenWindows == 0;
  int applicationArgc = argc;
  std::unique_ptr<QGuiApplication> application =
      windowed ? std::make_unique<QApplication>(applicationArgc, argv)
               : std::make_unique<QGuiApplication>(applicationArgc, argv);
  // Added before the first port of this application opens: as in the program, the ports close
  // before the engine stops.
  if (last) qAddPostRoutine(&shutDownEngine);
  if (!library->isInitialized() && !kiv::test::startBuiltEngine(*library)) {
    std::fputs("the engine did not start\n", stderr);
    return 2;
  }
  kiv::test::RealEngineDocument document;
  std::unique_ptr<kiv::DocumentController> sheet = document.controller(*client);
  kiv::DocumentController& controller = *sheet;
  std::unique_ptr<kiv::EditorScreen> window;
  if (windowed) window = std::make_unique<kiv::EditorScreen>(std::move(sheet));
  if (round % kEndsBetweenAnswers == 0 && !kiv::test::engineIsQuiet(controller)) {
    std::fprintf(stderr, "application %d got no answer of its own\n", round);
    return 3;
  }
  controller.newPage(QStringLiteral("Heavy"), kiv::test::heavySheet(round));
  lastingPorts = answerTheLastingReceiver(engine);
  kiv::test::letAnswersThrough(round % 4);
  // The program's event loop ends here, and as it ends, the objects set to go later go (a footer
  // rebuilt by an answer leaves its former groups so), before the window and the application do.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return 0;
}

// A program whose applications, one after another, each send a heavy sheet and end at once, its
// answer still being computed, read or queued: started by the test below, in a process of its own,
// as `EndApplicationsWithAnswersInFlight <first round> <ends>`. Each application after the first
// gets answers meant for the ones before it; every so often one waits for its own, which still
// come. Most hold a sheet's controller alone, a third as costly to start as the window, which every
// so often, and last, comes with its application as in the program.
int endApplicationsWithAnswersInFlight(int argc, char** argv) {
  const int first = argc > 1 ? QByteArray(argv[1]).toInt() : 0;
  const int ends = argc > 2 ? QByteArray(argv[2]).toInt() : 1;
  // Outlives every application, whose ends finish their writes to it.
  TestDataFolder folder;
  for (int round = first; round < first + ends; ++round) {
    std::thread engine;
    std::vector<int64_t> lastingPorts;
    const int failed = endOneApplication(argc, argv, round, round == first + ends - 1, engine, lastingPorts);
    if (engine.joinable()) engine.join();
    if (failed != 0) return failed;
    for (const int64_t port : lastingPorts) {
      if (!kiv::ReplyPorts::instance().isOpen(port)) continue;
      std::fprintf(stderr, "a port stayed open after application %d ended\n", round);
      return 4;
    }
  }
  return 0;
}

const bool kEndingRegistered =
    kiv::test::registerTestClass(kEndingProgram, endApplicationsWithAnswersInFlight);

}  // namespace

// The application ending while the answers of heavy sheets are being computed, read on a worker
// thread or queued for the interface thread, a thousand times: each answer is dropped safely, and
// every program ends normally. Run under the sanitizers too (make test-asan-app).
class ApplicationEndStressTest : public QObject {
  Q_OBJECT

 private slots:
  void theApplicationEndsWithAnswersInFlight() {
    constexpr int kEndsEach = kEnds / kEndingPrograms;
    for (int program = 0; program < kEndingPrograms; ++program) {
      QProcess ending;
      ending.setProcessChannelMode(QProcess::MergedChannels);
      ending.start(
          QCoreApplication::applicationFilePath(),
          {QLatin1String(kEndingProgram), QString::number(program * kEndsEach), QString::number(kEndsEach)});
      // Checked once: the program may take what is left of the test's time.
      QVERIFY2(ending.waitForFinished(kiv::test::lastWaitMs()),
               qPrintable(QString::number(program) + QLatin1Char(' ') + kiv::test::timeLeftNote()));
      // The end of what it wrote says why it failed: every application may have warned before.
      QVERIFY2(ending.exitStatus() == QProcess::NormalExit && ending.exitCode() == 0,
               ending.readAll().right(kReasonBytes).constData());
    }
  }
};

KIV_TEST_MAIN(ApplicationEndStressTest)
#include "application_end_stress_test.moc"
