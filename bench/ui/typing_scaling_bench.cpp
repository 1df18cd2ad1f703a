// Keystroke to paint in the real window (offscreen, the real engine library) as the sheet grows and
// as one line grows: sheets of 1,000, 10,000, 50,000 and 100,000 lines "x<i> = <i> * 3", typed at
// their end, and a sheet of one line of 1 MB ("1+1+…+1" or "word word …"), typed at its end. What
// is typed: digits (which open no suggestion list), or words that do (" k1c1", and " x12", whose
// prefix "x" matches every variable of the sheet), each taken away again key by key. A key is timed
// from its event to the editor, the gutter, the results column and the suggestion list painted, with
// the evaluation it asks for started; its interface thread CPU time beside it (cpu_ms), and the
// time the interface thread spends taking in an arrived answer (reply_ms).
//
// With --guard it is a test: the interface thread's CPU time of a key at 100,000 lines and on a
// 1 MB line, of digits and of words, must stay within twice that at 1,000 lines: the same keys
// typed into the sheets in turn in one run, the least of a few rounds each (more only while a
// ratio is above its limit). A key whose cost grows with the sheet or the line fails it.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextCursor>
#include <cstdio>
#include <cstring>
#include <optional>

#include "kiv/app/features/editor/autocomplete/autocomplete_overlay.h"
#include "kiv/app/features/editor/autocomplete/autocomplete_service.h"
#include "kiv/app/features/editor/autocomplete/suggestion_controller.h"
#include "kiv/app/features/editor/results/results_column.h"
#include "kiv/app/features/editor/views/line_numbers_gutter.h"
#include "window_bench_support.h"

namespace {

using namespace kiv;
using namespace kiv::bench_ui;

enum class Typed { digits, words };

// The keys of one round: what is typed, then taken away again.
std::vector<QString> roundOfKeys(Typed typed) {
  const QStringList words = typed == Typed::digits
                                ? QStringList{QStringLiteral(" 12345")}
                                : QStringList{QStringLiteral(" k1c1"), QStringLiteral(" x12")};
  std::vector<QString> keys;
  for (const QString& word : words) {
    for (const QChar c : word) keys.emplace_back(c);
    for (qsizetype i = 0; i < word.size(); ++i) keys.emplace_back();  // Backspace
  }
  return keys;
}

double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

struct KeyTimes {
  std::vector<double> wallMs;
  std::vector<double> cpuMs;
  std::vector<double> replyMs;
};

// A window over the sheet with the caret at its end, typed into key by key.
class TypingRun {
 public:
  explicit TypingRun(const QString& sheet) : m_window(EngineClient::instance(), sheet) {
    QTextCursor caret(editor().document());
    caret.movePosition(QTextCursor::End);
    editor().setTextCursor(caret);
    editor().ensureCursorVisible();
    editor().setFocus();
    QApplication::processEvents();
    QObject::connect(&m_window.controller().pane(EditorPane::Main), &PaneSession::resultChanged,
                     [this] { ++m_results; });
  }

  bool loaded() {
    return m_window.pane().resultsColumn().rowCount() > 0 &&
           m_window.controller().pane(EditorPane::Main).result();
  }

  // One key ("" is Backspace), timed to the paint; then `pause` for its answer: a fixed time in
  // which arrived answers are taken in, or none: until the answer is in.
  void key(const QString& text, std::optional<int> pauseMs, KeyTimes& times) {
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = threadCpuMs();
    QKeyEvent press(QEvent::KeyPress, keyCode(text), Qt::NoModifier, text);
    QApplication::sendEvent(editor().viewport(), &press);
    m_window.fireTyping();
    editor().viewport()->repaint();
    m_window.pane().gutter().repaint();
    m_window.pane().resultsColumn().repaint();
    AutocompleteOverlayWidget& list = m_window.screen->editorView().suggestions().overlay();
    if (list.isVisible()) list.repaint();
    times.cpuMs.push_back(threadCpuMs() - cpuStart);
    times.wallMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    if (!pauseMs) {
      m_window.waitForResults();
      return;
    }
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() < *pauseMs) {
      const int before = m_results;
      QElapsedTimer reply;
      reply.start();
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      if (m_results != before) times.replyMs.push_back(static_cast<double>(reply.nsecsElapsed()) / 1e6);
    }
  }

  void settle() { m_window.waitForResults(); }

 private:
  EditorTextField& editor() { return m_window.editor(); }

  BenchWindow m_window;
  int m_results = 0;
};

void typeInto(benchmark::State& state, const QString& sheet, Typed typed) {
  TypingRun run(sheet);
  if (!run.loaded()) state.SkipWithError("the sheet did not load");
  const std::vector<QString> keys = roundOfKeys(typed);
  KeyTimes times;
  size_t next = 0;
  for (auto _ : state) {
    run.key(keys[next], 40, times);
    next = (next + 1) % keys.size();
    state.SetIterationTime(times.wallMs.back() / 1000.0);
  }
  run.settle();
  state.counters["median_ms"] = percentile(times.wallMs, 0.5);
  state.counters["p95_ms"] = percentile(times.wallMs, 0.95);
  state.counters["cpu_ms"] = percentile(times.cpuMs, 0.5);
  state.counters["reply_ms"] = percentile(times.replyMs, 0.5);
}

void sheetOfLines(benchmark::State& state, Typed typed) {
  typeInto(state, assignmentSheet(static_cast<int>(state.range(0))), typed);
}
BENCHMARK_CAPTURE(sheetOfLines, digits, Typed::digits)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(48);
BENCHMARK_CAPTURE(sheetOfLines, words, Typed::words)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(54);

void oneLongLine(benchmark::State& state, bool wordLine, Typed typed) {
  typeInto(state, longLine(wordLine), typed);
}
BENCHMARK_CAPTURE(oneLongLine, sum_digits, false, Typed::digits)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(24);
BENCHMARK_CAPTURE(oneLongLine, sum_words, false, Typed::words)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(18);
BENCHMARK_CAPTURE(oneLongLine, words_words, true, Typed::words)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(18);

// The suggestion list's candidates for a prefix on a sheet of 50,000 variables "x<i>": every
// candidate of the sheet read whole, as each key made them before, or those the prefix can show,
// looked up in the sheet's names (kept current as the sheet changes, so not timed).
void suggestionCandidates(benchmark::State& state, bool whole) {
  std::vector<VariableDto> variables;
  for (int i = 1; i <= 50000; ++i) variables.push_back({"x" + std::to_string(i), std::to_string(i * 3)});
  const QString sheet = assignmentSheet(50000);
  AutocompleteSources sources;
  sources.libraryFunctions = [] { return QList<SavedFunction>{}; };
  sources.units = [] { return std::vector<UnitInfoDto>{}; };
  AutocompleteService service(sources);
  SheetNameIndex names;
  names.resetText(sheet);
  names.setVariables(variables);
  const QString prefixes[] = {QStringLiteral("k"), QStringLiteral("x1"), QStringLiteral("x12")};
  size_t next = 0;
  for (auto _ : state) {
    const QString& prefix = prefixes[next++ % 3];
    const QList<AutocompleteItem> candidates =
        whole ? service.getCandidates(sheet, variables) : service.candidatesFor(prefix, names);
    benchmark::DoNotOptimize(AutocompleteService::filterCandidates(candidates, prefix));
  }
}
BENCHMARK_CAPTURE(suggestionCandidates, whole_sheet, true)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_CAPTURE(suggestionCandidates, by_prefix, false)->Unit(benchmark::kMillisecond)->Iterations(300);

// The keys of a round typed into each window in turn, each key's answer taken in before the next,
// so that a spell of load on the machine falls on all alike; of each window the least interface
// thread CPU time per key of this round and those before (`least`, one entry per window).
void typeRoundInTurn(const std::vector<TypingRun*>& runs, Typed typed, std::vector<double>& least) {
  const std::vector<QString> keys = roundOfKeys(typed);
  least.resize(runs.size(), 1e300);
  for (size_t i = 0; i < runs.size(); ++i) {
    KeyTimes times;
    for (const QString& key : keys) runs[i]->key(key, std::nullopt, times);
    double sum = 0;
    for (const double ms : times.cpuMs) sum += ms;
    least[i] = std::min(least[i], sum / static_cast<double>(keys.size()));
  }
}

// Twice, as the window should keep it. A key copies no whole text and sorts no whole list of
// variables any more, and lays out no whole line, so little of its cost grows with the sheet or the
// line: measured ratios stay near 1.1 to 1.6, also with every core busy.
constexpr double kMostRatio = 2.0;
// Rounds of keys: at least two, and more only while a ratio is above the limit, since on a busy
// machine a spell of load may fall on one window's keys. A cost that grows fails every round.
constexpr int kLeastRounds = 2;
constexpr int kMostRounds = 5;

bool ratiosHold(const std::vector<double>& costs) {
  for (size_t i = 1; i < costs.size(); ++i) {
    if (costs[i] / costs[0] > kMostRatio) return false;
  }
  return true;
}

int guard() {
  bool holds = true;
  TypingRun small(assignmentSheet(1000));
  TypingRun large(assignmentSheet(100000));
  TypingRun line(longLine(false));
  if (!small.loaded() || !large.loaded() || !line.loaded()) qFatal("the sheet did not load");
  const std::vector<TypingRun*> runs = {&small, &large, &line};
  const char* const names[] = {"", "at 100,000 lines", "on a 1 MB line"};
  // The first keys of the process fill the caches of fonts and glyphs.
  std::vector<double> warmUp;
  typeRoundInTurn(runs, Typed::words, warmUp);
  for (const Typed typed : {Typed::digits, Typed::words}) {
    std::vector<double> costs;
    int rounds = 0;
    while (rounds < kMostRounds && (rounds < kLeastRounds || !ratiosHold(costs))) {
      typeRoundInTurn(runs, typed, costs);
      ++rounds;
    }
    for (size_t i = 1; i < runs.size(); ++i) {
      const double ratio = costs[i] / costs[0];
      const bool ok = ratio <= kMostRatio;
      std::printf(
          "key to paint, %-6s %-16s %8.3f ms, at 1,000 lines %8.3f ms  ratio %5.2f (at most %.1f, %d rounds) "
          " "
          "%s\n",
          typed == Typed::digits ? "digits" : "words", names[i], costs[i], costs[0], ratio, kMostRatio,
          rounds, ok ? "ok" : "FAILED");
      holds &= ok;
    }
  }
  std::fflush(stdout);
  return holds ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool guarding = argc > 1 && std::strcmp(argv[1], "--guard") == 0;
  return runWindowBenchmarks(argc, argv, guarding ? std::function<int()>(guard) : nullptr);
}
