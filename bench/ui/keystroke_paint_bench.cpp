// Time from a keystroke in the editor to the painted results, on a 1,000-line sheet, with the real
// engine library. Each iteration types one character into the middle of the sheet (or takes it
// away again), asks for the evaluation the typing delay would start, waits for its results to come
// back from the engine's worker, and paints the editor, the gutter and the results column. The typing delay
// itself is left out: it is a wait, not work.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <functional>
#include <memory>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/api/engine_lib.h"
#include "kiv/app/app/editor_screen.h"
#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/document/scratchpad_storage.h"
#include "kiv/app/core/functions/function_library_access.h"
#include "kiv/app/core/services/single_shot_timer.h"
#include "kiv/app/core/services/ui_prefs.h"
#include "kiv/app/core/settings/editor_settings.h"
#include "kiv/app/features/editor/results/results_column.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/line_numbers_gutter.h"
#include "kiv/app/features/editor/views/workspace_pane.h"

namespace {

using namespace kiv;

// A timer the benchmark fires by hand, so the evaluation runs right after the keystroke.
class HeldTimer final : public SingleShotTimer {
 public:
  void start(std::chrono::milliseconds, std::function<void()> onTimeout) override {
    m_run = std::move(onTimeout);
  }
  void stop() override { m_run = nullptr; }
  bool isActive() const override { return static_cast<bool>(m_run); }
  void fire() {
    if (auto run = std::move(m_run)) run();
  }

 private:
  std::function<void()> m_run;
};

QString readFixture(const char* name) {
  QFile file(QStringLiteral(KIV_BENCH_FIXTURES) + QLatin1Char('/') + QLatin1String(name));
  if (!file.open(QIODevice::ReadOnly)) qFatal("fixture missing: %s", name);
  return QString::fromUtf8(file.readAll());
}

// Takes in events until the main pane's newest evaluation has answered.
void waitForResults(DocumentController& controller) {
  while (controller.pane(EditorPane::Main).isEvaluating())
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QApplication::processEvents();
}

bool startEngine() {
  QFuture<EngineStatus> started = EngineLib::instance().initialize();
  QFutureWatcher<EngineStatus> watcher;
  QEventLoop loop;
  QObject::connect(&watcher, &QFutureWatcher<EngineStatus>::finished, &loop, &QEventLoop::quit);
  watcher.setFuture(started);
  if (!started.isFinished()) loop.exec();
  return static_cast<bool>(started.result());
}

void BM_KeystrokeToPaintedResults(benchmark::State& state) {
  ScratchpadStorage storage;
  InMemoryEditorSettings settings;
  UnavailableFunctionLibrary functions;
  std::vector<HeldTimer*> typingTimers;
  DocumentControllerServices services;
  services.engine = &EngineClient::instance();
  services.storage = &storage;
  services.uiPrefs = &UiPrefs::instance();
  services.settings = &settings;
  services.functions = &functions;
  services.makeTimer = [&typingTimers](DocumentTimer kind) -> std::unique_ptr<SingleShotTimer> {
    auto timer = std::make_unique<HeldTimer>();
    if (kind == DocumentTimer::Typing) typingTimers.push_back(timer.get());
    return timer;
  };
  EditorScreen screen(std::make_unique<DocumentController>(services));
  screen.resize(1280, 720);
  screen.show();
  screen.controller().newPage(QStringLiteral("Bench"), readFixture("household_budget.kiv"));
  waitForResults(screen.controller());

  WorkspacePane& pane = screen.editorView().mainPane();
  EditorTextField& editor = pane.editor();
  QTextCursor caret(editor.document()->findBlockByNumber(500));
  caret.movePosition(QTextCursor::EndOfBlock);
  editor.setTextCursor(caret);
  editor.ensureCursorVisible();
  editor.setFocus();
  QApplication::processEvents();
  if (pane.resultsColumn().rowCount() < 1000) state.SkipWithError("the sheet did not load");

  bool typed = false;
  double evalMicros = 0;
  for (auto _ : state) {
    const int key = typed ? Qt::Key_Backspace : Qt::Key_1;
    const QString text = typed ? QString() : QStringLiteral("1");
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(editor.viewport(), &press);
    for (HeldTimer* timer : typingTimers) timer->fire();
    waitForResults(screen.controller());
    evalMicros += static_cast<double>(screen.controller().pane(EditorPane::Main).lastEvalMicros());
    editor.viewport()->repaint();
    pane.gutter().repaint();
    pane.resultsColumn().repaint();
    typed = !typed;
  }
  // The engine's share of each keystroke, the rest being the views' own work.
  state.counters["engine_ms"] = benchmark::Counter(evalMicros / 1000.0, benchmark::Counter::kAvgIterations);
  if (!screen.controller().pane(EditorPane::Main).result() ||
      screen.controller().pane(EditorPane::Main).result()->lines.size() < 1000) {
    state.SkipWithError("no results came back");
  }
}
BENCHMARK(BM_KeystrokeToPaintedResults)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("ENGINE_LIB_DIR")) qputenv("ENGINE_LIB_DIR", KIV_BENCH_ENGINE_DIR);
  // Sheets and preferences of the run go to a folder of its own.
  QTemporaryDir home;
  qputenv("LOCALAPPDATA", QFile::encodeName(home.path()));
  QApplication application(argc, argv);
  if (!startEngine()) qFatal("the engine library could not be started");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
