// Keystroke latencies on a 10,000-line sheet (the thousand-line budget fixture ten times) with the
// real engine library, in an offscreen window:
// - keystroke to character painted: the key event, the evaluation request it starts, and the
//   repaint of the editor; typed at 25 keys a second, with and without a slow line (a product of
//   two 600 x 600 matrices) at the top of the sheet. The time the interface thread spends taking
//   in an arrived result is reported beside it (reply_ms), since a key pressed then waits for it;
// - keystroke to results painted: from the key event until the newest results are painted in the
//   editor, the gutter and the results column.
// - opening a sheet of about 5 MB (a third of a million short lines, each with an answer): the
//   time to the window's first paint (open_ms, of which load_ms is the one stretch of taking the
//   text into the editor), and the longest stretch the interface thread is busy between two returns
//   to its event loop from the first paint until the first answer is shown and coloured
//   (longest_ms, its thread CPU time longest_cpu_ms): a key typed then waits that long. answer_ms is
//   the time from the first paint until the answer is shown and coloured.
// "async" makes the evaluation as the application does (queued on the engine's worker, the newest
// request winning); "sync" makes the same call on the interface thread, as the application did
// before, for comparison. The typing delay is left out: it is a wait, not work.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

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
#include "kiv/app/core/text/syntax_highlight_controller.h"
#include "kiv/app/features/editor/results/results_column.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/line_numbers_gutter.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "window_bench_support.h"

namespace {

using namespace kiv;
using namespace kiv::bench_ui;

// The engine library with every call made on the calling thread, as before evaluations moved to
// the engine's worker.
class SynchronousEngine final : public EngineTransport {
 public:
  std::optional<EngineError> exchange(wire::CallId id, const ArgumentWriter& writeArguments,
                                      const ResultReader& readResult) override {
    return EngineLib::instance().exchange(id, writeArguments, readResult);
  }
  EngineClient client{*this};
};

// The thousand-line budget fixture `copies` times.
QString budgetLines(int copies, bool slowLine) {
  const QString budget = readFixture("household_budget.kiv");
  QString sheet = slowLine ? QStringLiteral("trace(ones(600) * ones(600))\n") : QString();
  for (int i = 0; i < copies; ++i) sheet += budget;
  return sheet;
}

// One window over a sheet of `copies` thousand lines (10,000 unless told) with the caret in its
// middle.
struct Window {
  SynchronousEngine synchronous;
  BenchWindow window;
  bool typed = false;

  Window(bool async, bool slowLine, int copies = 10)
      : window(async ? EngineClient::instance() : synchronous.client, budgetLines(copies, slowLine)) {
    QTextCursor caret(editor().document()->findBlockByNumber(copies * 500));
    caret.movePosition(QTextCursor::EndOfBlock);
    editor().setTextCursor(caret);
    editor().ensureCursorVisible();
    editor().setFocus();
    QApplication::processEvents();
  }

  DocumentController& controller() { return window.controller(); }
  WorkspacePane& pane() { return window.pane(); }
  EditorTextField& editor() { return window.editor(); }
  void waitForResults() { window.waitForResults(); }

  // Types one character or takes it away again, and asks for the evaluation.
  void keystroke() {
    const int key = typed ? Qt::Key_Backspace : Qt::Key_1;
    const QString text = typed ? QString() : QStringLiteral("1");
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(editor().viewport(), &press);
    window.fireTyping();
    typed = !typed;
  }
};

void keystrokeToCharacter(benchmark::State& state, bool async, bool slowLine, int copies = 10) {
  Window window(async, slowLine, copies);
  std::vector<double> keys;
  std::vector<double> replies;
  int results = 0;
  QObject::connect(&window.controller().pane(EditorPane::Main), &PaneSession::resultChanged,
                   [&results] { ++results; });
  QElapsedTimer clock;
  for (auto _ : state) {
    clock.start();
    window.keystroke();
    window.editor().viewport()->repaint();
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    keys.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
    // The pause before the next key, in which arrived results are taken in.
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() < 40) {
      const int before = results;
      QElapsedTimer reply;
      reply.start();
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      if (results != before) replies.push_back(static_cast<double>(reply.nsecsElapsed()) / 1e6);
    }
  }
  window.waitForResults();
  state.counters["p95_ms"] = percentile(keys, 0.95);
  state.counters["min_ms"] = percentile(keys, 0);
  state.counters["median_ms"] = percentile(keys, 0.5);
  state.counters["reply_ms"] = percentile(replies, 0.5);
}
BENCHMARK_CAPTURE(keystrokeToCharacter, async, true, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);
// The text field's share on a sheet of 100,000 lines.
BENCHMARK_CAPTURE(keystrokeToCharacter, async_100k, true, false, 100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);
BENCHMARK_CAPTURE(keystrokeToCharacter, async_slow_line, true, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);
BENCHMARK_CAPTURE(keystrokeToCharacter, sync, false, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(keystrokeToCharacter, sync_slow_line, false, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void keystrokeToResults(benchmark::State& state, bool async, int copies) {
  Window window(async, false, copies);
  std::vector<double> times;
  QElapsedTimer clock;
  for (auto _ : state) {
    clock.start();
    window.keystroke();
    window.waitForResults();
    window.editor().viewport()->repaint();
    window.pane().gutter().repaint();
    window.pane().resultsColumn().repaint();
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    times.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
  }
  state.counters["min_ms"] = percentile(times, 0);
  state.counters["median_ms"] = percentile(times, 0.5);
  state.counters["p95_ms"] = percentile(times, 0.95);
  if (!window.controller().pane(EditorPane::Main).result() ||
      window.controller().pane(EditorPane::Main).result()->lines.size() < size_t(copies) * 1000)
    state.SkipWithError("no results came back");
}
BENCHMARK_CAPTURE(keystrokeToResults, async, true, 10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
// A sheet of 100,000 lines: the text field lays out only the lines a keystroke touched.
BENCHMARK_CAPTURE(keystrokeToResults, async_100k, true, 100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(keystrokeToResults, sync, false, 10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// About 5 MB of text in a third of a million short lines of the kinds a long sheet holds (names
// defined first, then products, units, sums of names and powers), and a note line at the end.
QString fiveMegabyteSheet() {
  QString sheet;
  for (int v = 0; v < 97; ++v) sheet += QStringLiteral("v%1 = %1\n").arg(v);
  for (int n = 0; sheet.size() < 5200000; ++n) {
    switch (n % 6) {
      case 0: sheet += QStringLiteral("v%1 = 123.45 * 7\n").arg(n % 97); break;
      case 1: sheet += QStringLiteral("123 m + %1 cm\n").arg(n % 1000); break;
      case 2: sheet += QStringLiteral("(123 + %1) / 7\n").arg(n % 1000); break;
      case 3: sheet += QStringLiteral("total%1 = v%2 + %1\n").arg(n).arg(n % 89); break;
      case 4: sheet += QStringLiteral("sqrt(%1) * 7\n").arg(n % 1000); break;
      default: sheet += QStringLiteral("45^9\n"); break;
    }
  }
  return sheet + QStringLiteral("# typed: ");
}

double interfaceCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

void openBigSheet(benchmark::State& state) {
  const QString sheet = fiveMegabyteSheet();
  const auto lines = static_cast<size_t>(sheet.count(QLatin1Char('\n')) + 1);
  std::vector<double> opens, loads, longest, longestCpu, answers;
  for (auto _ : state) {
    QElapsedTimer clock;
    FirstPaint painted(clock);
    clock.start();
    // The window shows the sheet from the start, as on a start of the program: the editor's
    // viewport is watched from its creation on.
    auto window = std::make_unique<BenchWindow>(EngineClient::instance(), QString(), false);
    window->editor().viewport()->installEventFilter(&painted);
    window->waitForResults();
    painted.ms.reset();
    clock.restart();
    window->controller().newPage(QStringLiteral("Big"), sheet);
    loads.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    PaneSession& session = window->controller().pane(EditorPane::Main);
    const auto answered = [&] {
      return !session.isEvaluating() && session.result() && session.result()->lines.size() == lines &&
             !session.editor().highlighter().isRestyling() && painted.ms;
    };
    double most = 0, mostCpu = 0;
    // Until the answer is in and coloured, and one pass more that paints it.
    for (bool last = false; !last;) {
      last = answered();
      const bool afterPaint = painted.ms.has_value();
      QElapsedTimer pass;
      pass.start();
      const double cpu = interfaceCpuMs();
      QApplication::processEvents(QEventLoop::AllEvents);
      if (!afterPaint) continue;
      most = std::max(most, static_cast<double>(pass.nsecsElapsed()) / 1e6);
      mostCpu = std::max(mostCpu, interfaceCpuMs() - cpu);
    }
    answers.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6 - *painted.ms);
    opens.push_back(*painted.ms);
    longest.push_back(most);
    longestCpu.push_back(mostCpu);
    state.SetIterationTime(most / 1000.0);
    state.PauseTiming();
    window.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["open_ms"] = percentile(opens, 0.5);
  state.counters["load_ms"] = percentile(loads, 0.5);
  state.counters["longest_ms"] = percentile(longest, 0.5);
  state.counters["longest_cpu_ms"] = percentile(longestCpu, 0.5);
  state.counters["answer_ms"] = percentile(answers, 0.5);
}
BENCHMARK(openBigSheet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return runWindowBenchmarks(argc, argv);
}
