// Key to answer shown in the real window (offscreen, the real engine library), and what the window
// and the engine hold per line, as the sheet grows: sheets of 1,000, 50,000 and 100,000 lines
// "x<i> = <i> * 3" and one line of 1 MB ("1+1+…+1"), typed at their end. A key is timed from its
// event until the answer of its line is in the results column and painted; the typing delay is left
// out (the typing timer is fired by hand at once), since it is a wait, not work. Single keys: a
// digit that changes the last line's value (and its variable), taken away again, and Return with a
// digit on the new line. A burst: 40 digits typed one after another, each painted, as fast as the
// window takes them, timed from the last key to its answer; then taken away again the same way.
// Memory: the growth of the resident memory from before the window opened the sheet until its
// first answer is in, and again once the window has settled (the highlighter done, the window
// painted, no evaluation running), the state a sheet left open stays in; and after the keys were
// typed into it (each round takes its keys away again, so what stays is what typing left held),
// adding the growth of the resident memory over each of its rounds, settled; beside them, the
// growth of what the allocator has handed out, which the way freed room lies between the pages
// held does not blur.
//
// The same keys also go where the cost of a key may hide: in the middle of the sheet (Return there
// splits a line and the Backspace after it joins the two again, so every line below moves), in
// sheets that bind names in both cases ("x = 3", "X = 4"), and in a burst whose every key asks for
// its answer at once, as a slow machine's typing delay does, so that keys supersede the evaluations
// still running. `--load N` keeps N threads busy meanwhile, as other work on the machine would.
//
// Prints one row per sheet. With --guard it is a test: at 100,000 lines a key's answer (single keys
// and a burst) must come within twice its time at 1,000 lines, the sheets typed into in turn in one
// run, the least of a few rounds each; and the window and the engine together may hold at most
// 2 KB per line of the 100,000-line sheet, at its first answer, settled and after typing.
#include <malloc.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kiv/app/core/text/syntax_highlight_controller.h"
#include "kiv/app/features/editor/results/results_column.h"
#include "window_bench_support.h"

namespace {

using namespace kiv;
using namespace kiv::bench_ui;

size_t residentBytes() {
  malloc_trim(0);  // what the allocator only keeps for later is no part of what the sheet holds
  std::FILE* file = std::fopen("/proc/self/statm", "r");
  if (!file) return 0;
  unsigned long pages = 0, resident = 0;
  const int read = std::fscanf(file, "%lu %lu", &pages, &resident);
  std::fclose(file);
  return read == 2 ? resident * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// The bytes the allocator has handed out and not yet taken back, in every arena.
size_t allocatedBytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// A window over one sheet with the caret at its end, and what opening it added to the memory.
class AnswerRun {
 public:
  AnswerRun(const QString& sheet, int lines)
      : m_lines(lines), m_before(residentBytes()), m_allocatedBefore(allocatedBytes()) {
    m_window = std::make_unique<BenchWindow>(EngineClient::instance(), sheet);
    caretAtEndOfLine(-1);
    m_grown = static_cast<double>(residentBytes()) - static_cast<double>(m_before);
    m_allocated = static_cast<double>(allocatedBytes()) - static_cast<double>(m_allocatedBefore);
    settle();
    m_settled = static_cast<double>(residentBytes()) - static_cast<double>(m_before);
    m_allocatedSettled = static_cast<double>(allocatedBytes()) - static_cast<double>(m_allocatedBefore);
  }

  // The caret at the end of line `line` (-1: of the sheet).
  void caretAtEndOfLine(int line) {
    QTextCursor caret(editor().document());
    if (line < 0) {
      caret.movePosition(QTextCursor::End);
    } else {
      caret.setPosition(editor().document()->findBlockByNumber(line).position());
      caret.movePosition(QTextCursor::EndOfBlock);
    }
    editor().setTextCursor(caret);
    editor().ensureCursorVisible();
    editor().setFocus();
    QApplication::processEvents();
  }

  bool loaded() { return m_window->pane().resultsColumn().rowCount() > 0 && answerShown(); }
  int lines() const { return m_lines; }
  double grownBytes() const { return m_grown; }
  double allocatedGrowth() const { return m_allocated; }
  double settledBytes() const { return m_settled; }
  double settledAllocated() const { return m_allocatedSettled; }
  double typedBytes() const { return m_settled + m_typedGrowth; }
  double typedAllocated() const { return m_allocatedSettled + m_typedAllocated; }

  // A round of keys, and what the memory grew by over it once the window settled again.
  template <class Round>
  void typeAndSettle(Round&& round) {
    const size_t before = residentBytes();
    const size_t allocatedBefore = allocatedBytes();
    round(*this);
    settle();
    m_typedGrowth += static_cast<double>(residentBytes()) - static_cast<double>(before);
    m_typedAllocated += static_cast<double>(allocatedBytes()) - static_cast<double>(allocatedBefore);
  }

  // One key, timed until its answer is shown.
  double key(const QString& text) {
    QElapsedTimer clock;
    clock.start();
    press(text);
    return answered(clock);
  }

  // The keys one after another, each painted and the answers that arrived meanwhile taken in;
  // timed from the last key until its answer is shown.
  double burst(const std::vector<QString>& keys) {
    QElapsedTimer clock;
    for (size_t i = 0; i < keys.size(); ++i) {
      clock.start();
      press(keys[i]);
      if (i + 1 < keys.size()) QApplication::processEvents();
    }
    return answered(clock);
  }

  // The keys one after another, each asking for its answer at once (the typing delay fired), so
  // that a key comes while the evaluation of the one before it runs; timed from the last key until
  // its answer is shown.
  double eagerBurst(const std::vector<QString>& keys) {
    QElapsedTimer clock;
    for (size_t i = 0; i < keys.size(); ++i) {
      clock.start();
      press(keys[i]);
      m_window->fireTyping();
      if (i + 1 < keys.size()) QApplication::processEvents();
    }
    return answered(clock);
  }

 private:
  EditorTextField& editor() { return m_window->editor(); }

 public:
  // Until the highlighter has nothing left to do and no evaluation runs, the window painted.
  void settle() {
    SyntaxHighlightController& highlighter =
        m_window->controller().pane(EditorPane::Main).editor().highlighter();
    QElapsedTimer patience;
    patience.start();
    do {
      if (patience.elapsed() > 120000) qFatal("the window did not settle");
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
      m_window->editor().viewport()->repaint();
      m_window->pane().resultsColumn().repaint();
    } while (highlighter.isRestyling() || m_window->evaluating());
    QApplication::processEvents();
  }

 private:
  void press(const QString& text) {
    const QString typed = text == QStringLiteral("\n") ? QStringLiteral("\r") : text;
    QKeyEvent event(QEvent::KeyPress, keyCode(text), Qt::NoModifier, typed);
    QApplication::sendEvent(editor().viewport(), &event);
    editor().viewport()->repaint();
  }

  // The caret line's answer is the one of its text, and no evaluation is running.
  bool answerShown() {
    const PaneSession& session = m_window->controller().pane(EditorPane::Main);
    if (session.isEvaluating() || !session.result()) return false;
    const int line = editor().textCursor().blockNumber();
    const std::vector<LineResultDto>& results = session.result()->lines;
    if (line < 0 || static_cast<size_t>(line) >= results.size()) return false;
    return results[static_cast<size_t>(line)].raw == editor().textCursor().block().text().toStdString();
  }

  // Asks for the evaluation the typing delay would start, waits for its answer and paints it.
  double answered(const QElapsedTimer& clock) {
    m_window->fireTyping();
    QElapsedTimer patience;
    patience.start();
    while (!answerShown()) {
      if (patience.elapsed() > 120000) qFatal("no answer came for the line typed");
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
      m_window->fireTyping();  // a key typed while an evaluation ran waits for the delay
    }
    m_window->pane().resultsColumn().repaint();
    editor().viewport()->repaint();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
  }

  int m_lines;
  size_t m_before;
  size_t m_allocatedBefore;
  double m_grown = 0;
  double m_allocated = 0;
  double m_settled = 0;
  double m_allocatedSettled = 0;
  double m_typedGrowth = 0;
  double m_typedAllocated = 0;
  std::unique_ptr<BenchWindow> m_window;
};

struct AnswerTimes {
  double single = 1e300;  // the least over the rounds of a round's median
  double burst = 1e300;
  double eager = 1e300;   // a burst whose keys supersede running evaluations
  double middle = 1e300;  // single keys in the middle, Return and the join after it among them
};

// A digit that changes the line's value, taken away, Return with a digit on the new line, and the
// two lines joined again.
const std::vector<QString>& singleKeys() {
  static const std::vector<QString> keys = {QStringLiteral("1"), QString(), QStringLiteral("\n"),
                                            QStringLiteral("7"), QString(), QString()};
  return keys;
}

double medianKey(AnswerRun& run) {
  std::vector<double> times;
  for (const QString& key : singleKeys()) times.push_back(run.key(key));
  return percentile(times, 0.5);
}

// One round of keys into the window: single keys, a burst there and back again, an eager burst
// there and back, and single keys in the middle of the sheet.
void typeRound(AnswerRun& run, AnswerTimes& least) {
  least.single = std::min(least.single, medianKey(run));
  std::vector<QString> digits;
  for (int i = 0; i < 40; ++i) digits.push_back(QString::number((i + 1) % 10));
  const std::vector<QString> erased(40, QString());
  const double forth = run.burst(digits);
  const double back = run.burst(erased);
  least.burst = std::min(least.burst, (forth + back) / 2);
  const double eagerForth = run.eagerBurst(digits);
  const double eagerBack = run.eagerBurst(erased);
  least.eager = std::min(least.eager, (eagerForth + eagerBack) / 2);
  if (run.lines() > 1) {
    run.caretAtEndOfLine(run.lines() / 2);
    least.middle = std::min(least.middle, medianKey(run));
    run.caretAtEndOfLine(-1);
  }
}

// "x<i> = <i> * 3" with every hundredth name bound again in capitals ("X100 = 7"): names of both
// cases.
QString casedSheet(int lines) {
  QString sheet;
  sheet.reserve(lines * 20);
  for (int i = 1; i <= lines; ++i) {
    if (i % 100 == 0) {
      sheet += QStringLiteral("X%1 = 7\n").arg(i - 1);
    } else {
      sheet += QStringLiteral("x%1 = %1 * 3\n").arg(i);
    }
  }
  return sheet;
}

// Threads that keep cores busy while the keys are timed, as other work on the machine would.
class BusyThreads {
 public:
  explicit BusyThreads(int count) {
    for (int i = 0; i < count; ++i) {
      m_threads.emplace_back([this] {
        volatile uint64_t spin = 0;
        while (!m_stop.load(std::memory_order_relaxed)) spin = spin + 1;
      });
    }
  }
  ~BusyThreads() {
    m_stop = true;
    for (std::thread& thread : m_threads) thread.join();
  }

 private:
  std::atomic<bool> m_stop{false};
  std::vector<std::thread> m_threads;
};

// Twice, as a key's answer should keep it: what a key's answer costs beyond the change
// (the engine's step from the edit to its line, the delta's lines) is the same at any size.
constexpr double kMostRatio = 2.0;
constexpr double kMostBytesPerLine = 2048;

int measure(bool guarding, int load) {
  std::vector<std::unique_ptr<AnswerRun>> runs;
  const char* const names[] = {"1,000 lines",   "50,000 lines",       "100,000 lines",
                               "one 1 MB line", "1,000 lines, cased", "100,000 lines, cased"};
  // The guard opens only the sheets its checks read: the 50,000-line sheet and the long line are
  // measured, not guarded, and the long line's bursts are most of the run's time.
  const auto measured = [guarding](size_t sheet) { return !guarding || (sheet != 1 && sheet != 3); };
  for (const int lines : {1000, 50000, 100000}) {
    runs.push_back(measured(runs.size()) ? std::make_unique<AnswerRun>(assignmentSheet(lines), lines)
                                         : nullptr);
  }
  runs.push_back(measured(runs.size()) ? std::make_unique<AnswerRun>(longLine(false), 1) : nullptr);
  for (const int lines : {1000, 100000})
    runs.push_back(std::make_unique<AnswerRun>(casedSheet(lines), lines));
  for (const auto& run : runs) {
    if (run && !run->loaded()) qFatal("the sheet did not load");
  }
  const BusyThreads busy(load);
  // The first keys of the process fill the caches of fonts and glyphs.
  AnswerTimes warm;
  runs[0]->typeAndSettle([&warm](AnswerRun& run) { typeRound(run, warm); });
  std::vector<AnswerTimes> times(runs.size());
  // Every ratio the guard checks, a sheet's time against the same keys on the small sheet.
  const auto ratios = [&times] {
    return std::vector<double>{times[2].single / times[0].single, times[2].burst / times[0].burst,
                               times[2].eager / times[0].eager,   times[2].middle / times[0].middle,
                               times[5].single / times[4].single, times[5].burst / times[4].burst};
  };
  const auto timesHold = [&ratios] {
    const std::vector<double> all = ratios();
    return std::all_of(all.begin(), all.end(), [](double ratio) { return ratio <= kMostRatio; });
  };
  // Each time is the least over the rounds, so a round more can only take out what the machine's
  // other work added: a guard whose ratios do not hold yet types a few rounds more before it says so.
  constexpr int kRounds = 5;
  constexpr int kMostRounds = 10;
  for (int round = 0; round < kMostRounds; ++round) {
    if (round >= kRounds && (!guarding || timesHold())) break;
    for (size_t i = 0; i < runs.size(); ++i) {
      if (runs[i]) runs[i]->typeAndSettle([&times, i](AnswerRun& run) { typeRound(run, times[i]); });
    }
  }
  std::printf("%-20s %14s %14s %14s %14s %10s %12s %12s %12s %12s %12s %12s\n", "sheet", "key→answer ms",
              "burst→answer", "eager burst", "middle key", "memory MB", "bytes/line", "heap b/line",
              "settled b/l", "settled heap", "typed b/l", "typed heap");
  for (size_t i = 0; i < runs.size(); ++i) {
    if (!runs[i]) continue;
    const double lines = runs[i]->lines();
    std::printf("%-20s %14.2f %14.2f %14.2f %14.2f %10.1f %12.0f %12.0f %12.0f %12.0f %12.0f %12.0f\n",
                names[i], times[i].single, times[i].burst, times[i].eager,
                runs[i]->lines() > 1 ? times[i].middle : 0.0, runs[i]->grownBytes() / 1e6,
                runs[i]->grownBytes() / lines, runs[i]->allocatedGrowth() / lines,
                runs[i]->settledBytes() / lines, runs[i]->settledAllocated() / lines,
                runs[i]->typedBytes() / lines, runs[i]->typedAllocated() / lines);
  }
  bool holds = true;
  const auto check = [&holds](const char* what, double value, double most) {
    const bool ok = value <= most;
    std::printf("%-52s %10.2f (at most %.1f)  %s\n", what, value, most, ok ? "ok" : "FAILED");
    holds &= ok;
  };
  const std::vector<double> timeRatios = ratios();
  const char* const ratioNames[] = {"key to answer, 100,000 lines against 1,000",
                                    "burst to answer, 100,000 lines against 1,000",
                                    "eager burst to answer, 100,000 lines against 1,000",
                                    "key in the middle, 100,000 lines against 1,000",
                                    "key, names of both cases, 100,000 against 1,000",
                                    "burst, names of both cases, 100,000 against 1,000"};
  for (size_t i = 0; i < timeRatios.size(); ++i) check(ratioNames[i], timeRatios[i], kMostRatio);
  check("bytes per line held at 100,000 lines", runs[2]->grownBytes() / runs[2]->lines(), kMostBytesPerLine);
  check("bytes per line held at 100,000 lines, settled", runs[2]->settledBytes() / runs[2]->lines(),
        kMostBytesPerLine);
  check("bytes per line held at 100,000 lines, after typing", runs[2]->typedBytes() / runs[2]->lines(),
        kMostBytesPerLine);
  std::fflush(stdout);
  return guarding && !holds ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool guarding = false;
  int load = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--guard") == 0) guarding = true;
    if (std::strcmp(argv[i], "--load") == 0 && i + 1 < argc) load = std::atoi(argv[++i]);
  }
  return runWindowBenchmarks(argc, argv, [guarding, load] { return measure(guarding, load); });
}
