// Key to answer shown in the real window (offscreen, the real engine library), and what the window
// and the engine hold per line, as the sheet grows: sheets of 1,000, 50,000 and 100,000 lines
// "x<i> = <i> * 3" and one line of 1 MB ("1+1+…+1"), typed at their end. A key is timed from its
// event until the answer of its line is in the results column and painted, by the processor time
// the process is given meanwhile (`--wall`: by the wall clock); the typing delay is left out (the
// typing timer is fired by hand at once), since it is a wait, not work. Single keys: a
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
// splits a line and the Backspace after it joins the two again, so every line below moves; the
// bursts there too), in sheets that bind names in both cases ("x = 3", "X = 4"), in a burst whose
// every key asks for its answer at once, as a slow machine's typing delay does, so that keys
// supersede the evaluations still running, and as the first key of a window that has just shown
// its first answer, at the end and in the middle (whatever the window or the engine left for later
// is paid by that key). `--load N` keeps N threads busy meanwhile, as other work on the machine
// would.
//
// The first keys, and the peak a user's machine sees, are read in child processes (`--open LINES
// LINE`), each of which opens the sheet, types its first key as soon as the first answer is shown
// (in the middle, once the window has settled after the caret was moved there, as a user's move
// comes long before the key), settles, types a round of keys and settles again, and reads its
// VmHWM, the most resident memory it ever held, its allocator untrimmed. Other children (`--early
// LINES`) type their first keys while the sheet opens, before its first answer, timed on the
// interface thread's own clock, as the engine evaluates the sheet on its own threads meanwhile.
//
// Prints one row per sheet. With --guard it is a test: at 100,000 lines a key's answer (single keys,
// bursts, eager bursts, keys in the middle, Return and the join in the middle apart, and the first
// key after opening, at the end and in the middle, and the keys typed while it opens) must come
// within twice its time at 1,000 lines,
// the sheets typed into in turn in one run, the least of a few rounds each; and the window and the engine
// together may hold at most 2 KB per line of the 100,000-line sheet, at its first answer, settled and after
// typing, and peak at no more than that in the child.
#include <malloc.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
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

// The most resident memory the process ever held, in bytes (0: unknown).
size_t peakResidentBytes() {
  std::FILE* file = std::fopen("/proc/self/status", "r");
  if (!file) return 0;
  char line[256];
  size_t kilobytes = 0;
  while (std::fgets(line, sizeof line, file)) {
    if (std::sscanf(line, "VmHWM: %zu kB", &kilobytes) == 1) break;
  }
  std::fclose(file);
  return kilobytes * 1024;
}

// The threads of --load, whose processor time is the machine's other work, not the window's.
std::vector<clockid_t>& loadClocks() {
  static std::vector<clockid_t> clocks;
  return clocks;
}

double clockMs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Set by --wall: keys are timed by the wall clock instead.
bool g_wallClock = false;

// A key's time: the processor time the process was given for it, every thread of the window and
// the engine together (the typing delay is fired by hand, so the path from key to answer holds no
// wait). Unlike the wall clock, it does not count the turns the process waits for a core the
// machine's other work holds, which a longer key meets more often than a short one: the ratios of
// the sheets' times do not grow with the machine's load.
class KeyClock {
 public:
  void start() {
    m_wall.start();
    m_processor = processorMs();
  }
  double elapsedMs() const {
    return g_wallClock ? static_cast<double>(m_wall.nsecsElapsed()) / 1e6 : processorMs() - m_processor;
  }

 private:
  static double processorMs() {
    double ms = clockMs(CLOCK_PROCESS_CPUTIME_ID);
    for (const clockid_t clock : loadClocks()) ms -= clockMs(clock);
    return ms;
  }

  QElapsedTimer m_wall;
  double m_processor = 0;
};

// Sleeps until the next event comes (an answer comes as one), at most 50 ms: the timed overload of
// processEvents would spin instead, taking a core from the engine it waits for.
void waitForEvents() {
  QTimer wake;
  wake.setSingleShot(true);
  wake.start(50);
  QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// How a window is opened: its memory measured, then settled; or only opened, its first answer in,
// for the first key; or opened as a user's machine would, the allocator left as it is.
enum class Opening { Measured, FirstKey, Untouched };

// A window over one sheet with the caret at its end, and what opening it added to the memory.
class AnswerRun {
 public:
  AnswerRun(const QString& sheet, int lines, Opening opening = Opening::Measured)
      : m_lines(lines),
        m_before(opening == Opening::Measured ? residentBytes() : 0),
        m_allocatedBefore(allocatedBytes()) {
    m_window = std::make_unique<BenchWindow>(EngineClient::instance(), sheet);
    caretAtEndOfLine(-1);
    if (opening != Opening::Measured) return;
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
    KeyClock clock;
    clock.start();
    press(text);
    return answered(clock);
  }

  // The keys one after another, each painted and the answers that arrived meanwhile taken in;
  // timed from the last key until its answer is shown.
  double burst(const std::vector<QString>& keys) {
    KeyClock clock;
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
    KeyClock clock;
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
      waitForEvents();
      m_window->editor().viewport()->repaint();
      m_window->pane().resultsColumn().repaint();
    } while (highlighter.isRestyling() || m_window->evaluating() ||
             m_window->controller().pane(EditorPane::Main).isReadying());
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
    const AnswerLines& results = session.result()->lines;
    if (line < 0 || static_cast<size_t>(line) >= results.size()) return false;
    return results[static_cast<size_t>(line)].raw == editor().textCursor().block().text().toStdString();
  }

  // Asks for the evaluation the typing delay would start, waits for its answer and paints it.
  double answered(const KeyClock& clock) {
    m_window->fireTyping();
    QElapsedTimer patience;
    patience.start();
    while (!answerShown()) {
      if (patience.elapsed() > 120000) qFatal("no answer came for the line typed");
      waitForEvents();
      m_window->fireTyping();  // a key typed while an evaluation ran waits for the delay
    }
    m_window->pane().resultsColumn().repaint();
    editor().viewport()->repaint();
    return clock.elapsedMs();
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
  double eager = 1e300;         // a burst whose keys supersede running evaluations
  double middle = 1e300;        // single keys in the middle, Return and the join after it among them
  double middleReturn = 1e300;  // Return in the middle and the join after it, each line below moved
  double middleBurst = 1e300;
  double middleEager = 1e300;
  double first = 1e300;        // the first key of a window that has just answered, at the end
  double firstMiddle = 1e300;  // the same in the middle
  // The first keys typed while the sheet opens, before its first answer: the interface thread's
  // time from each key to its text painted (the answer comes later).
  double early = 1e300;
};

// A digit that changes the line's value, taken away, Return with a digit on the new line, and the
// two lines joined again.
const std::vector<QString>& singleKeys() {
  static const std::vector<QString> keys = {QStringLiteral("1"), QString(), QStringLiteral("\n"),
                                            QStringLiteral("7"), QString(), QString()};
  return keys;
}

// Where Return and the Backspace that joins the two lines again stand among singleKeys().
constexpr size_t kReturnKey = 2;
constexpr size_t kJoinKey = 5;

// The single keys' times, in the order of singleKeys().
std::vector<double> singleKeyTimes(AnswerRun& run) {
  std::vector<double> times;
  for (const QString& key : singleKeys()) times.push_back(run.key(key));
  return times;
}

// A burst there and back again, and an eager burst there and back, where the caret is; the least
// so far of each kept in `burst` and `eager`.
void typeBursts(AnswerRun& run, double& burst, double& eager) {
  std::vector<QString> digits;
  for (int i = 0; i < 40; ++i) digits.push_back(QString::number((i + 1) % 10));
  const std::vector<QString> erased(40, QString());
  const double forth = run.burst(digits);
  const double back = run.burst(erased);
  burst = std::min(burst, (forth + back) / 2);
  const double eagerForth = run.eagerBurst(digits);
  const double eagerBack = run.eagerBurst(erased);
  eager = std::min(eager, (eagerForth + eagerBack) / 2);
}

// The parts of a round of keys, in the order typed.
const char* const kRoundParts[] = {"end keys", "end bursts", "middle keys", "middle bursts"};
constexpr size_t kRoundPartCount = std::size(kRoundParts);

// One round of keys into the window: single keys and the bursts at the end of the sheet, and the
// same in its middle; `partTyped` is called after each part (kRoundParts).
void typeRound(
    AnswerRun& run, AnswerTimes& least, const std::function<void()>& partTyped = [] {}) {
  least.single = std::min(least.single, percentile(singleKeyTimes(run), 0.5));
  partTyped();
  typeBursts(run, least.burst, least.eager);
  partTyped();
  if (run.lines() > 1) {
    run.caretAtEndOfLine(run.lines() / 2);
    const std::vector<double> middle = singleKeyTimes(run);
    least.middle = std::min(least.middle, percentile(middle, 0.5));
    least.middleReturn = std::min(least.middleReturn, (middle[kReturnKey] + middle[kJoinKey]) / 2);
    partTyped();
    typeBursts(run, least.middleBurst, least.middleEager);
    partTyped();
    run.caretAtEndOfLine(-1);
  }
}

// The child's part: opens the sheet of `lines` lines as a user's machine would (the allocator left
// as it is), the caret at the end of line `line` (-1: of the sheet), and types one key as soon as
// the first answer is shown; then settles, types a round of keys and settles again. Prints the
// first key's time, and the peak of its resident memory before it opened the sheet, at the first
// answer, after the first key, settled, and after the round, settled; and its peak after each part
// of the round, where typing raised it.
int openAndType(int lines, int line) {
  const size_t before = peakResidentBytes();
  AnswerRun run(assignmentSheet(lines), lines, Opening::Untouched);
  if (!run.loaded()) qFatal("the sheet did not load");
  const size_t answered = peakResidentBytes();
  // A caret the user moves into the sheet comes far longer before the key than the window takes to
  // settle there: what the window does while it waits for the key is not the key's cost.
  if (line >= 0) {
    run.caretAtEndOfLine(line);
    run.settle();
  }
  const double first = run.key(QStringLiteral("7"));
  const size_t keyed = peakResidentBytes();
  run.settle();
  const size_t settled = peakResidentBytes();
  AnswerTimes ignored;
  std::vector<size_t> parts;
  typeRound(run, ignored, [&parts] { parts.push_back(peakResidentBytes()); });
  run.settle();
  std::printf("opened %.3f %zu %zu %zu %zu %zu\n", first, before, answered, keyed, settled,
              peakResidentBytes());
  std::printf("typing peaks");
  for (const size_t peak : parts) std::printf(" %zu", peak);
  std::printf("\n");
  std::fflush(stdout);
  return 0;
}

// The keys typed into a sheet that is opening, before its first answer.
constexpr int kEarlyKeys = 2;

// The child's part for the keys typed while a sheet opens: opens the sheet of `lines` lines without
// waiting for its answer, the caret at its end, and types kEarlyKeys digits at once, each timed on
// the interface thread's own processor clock (the engine meanwhile evaluates the sheet on threads of
// its own) until it is painted. Prints their times added up.
int typeWhileOpening(int lines) {
  BenchWindow window(EngineClient::instance(), assignmentSheet(lines), false);
  QTextCursor caret(window.editor().document());
  caret.movePosition(QTextCursor::End);
  window.editor().setTextCursor(caret);
  window.editor().setFocus();
  QApplication::processEvents();
  double spent = 0;
  for (int key = 0; key < kEarlyKeys; ++key) {
    const double start = clockMs(CLOCK_THREAD_CPUTIME_ID);
    QKeyEvent event(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    QApplication::sendEvent(window.editor().viewport(), &event);
    window.editor().viewport()->repaint();
    spent += clockMs(CLOCK_THREAD_CPUTIME_ID) - start;
  }
  std::printf("early %.3f\n", spent);
  std::fflush(stdout);
  return 0;
}

// The time of the keys a child typed while the sheet of `lines` lines opened (typeWhileOpening);
// none when the child failed.
std::optional<double> typeWhileOpeningInChild(int lines) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--early"), QString::number(lines)});
  if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
    return std::nullopt;
  for (const QByteArray& text : child.readAllStandardOutput().split('\n')) {
    double spent = 0;
    if (std::sscanf(text.constData(), "early %lf", &spent) == 1) return spent;
  }
  return std::nullopt;
}

// What a child that opened a sheet printed: the first key's time and the peaks of its memory.
struct Opened {
  double firstKey = 0;
  std::vector<double> peaks;        // before opening, first answer, first key, settled, typed
  std::vector<double> typingPeaks;  // after each part of the round (kRoundParts)
};

// Opens the sheet of `lines` lines in a child process (openAndType); none when the child failed.
std::optional<Opened> openInChild(int lines, int line) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList arguments = {QStringLiteral("--open"), QString::number(lines), QString::number(line)};
  if (g_wallClock) arguments << QStringLiteral("--wall");
  child.start(QCoreApplication::applicationFilePath(), arguments);
  if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
    return std::nullopt;
  std::optional<Opened> opened;
  std::vector<double> typingPeaks;
  for (const QByteArray& text : child.readAllStandardOutput().split('\n')) {
    Opened read;
    unsigned long long peaks[5] = {};
    if (std::sscanf(text.constData(), "opened %lf %llu %llu %llu %llu %llu", &read.firstKey, &peaks[0],
                    &peaks[1], &peaks[2], &peaks[3], &peaks[4]) == 6) {
      for (const unsigned long long peak : peaks) read.peaks.push_back(static_cast<double>(peak));
      opened = read;
    } else if (text.startsWith("typing peaks")) {
      for (const QByteArray& peak : text.mid(12).split(' ')) {
        if (!peak.isEmpty()) typingPeaks.push_back(peak.toDouble());
      }
    }
  }
  if (opened) opened->typingPeaks = std::move(typingPeaks);
  return opened;
}

// One round of first keys after opening, each in a child of its own: the first key at the end and
// in the middle of the sheet, the least so far of each kept in `least`; the peaks are those of the
// child that typed at the end. False when a child failed.
bool firstKeys(int lines, AnswerTimes& least, Opened& peaks) {
  const std::optional<Opened> atEnd = openInChild(lines, -1);
  const std::optional<Opened> inMiddle = openInChild(lines, lines / 2);
  const std::optional<double> early = typeWhileOpeningInChild(lines);
  if (!atEnd || !inMiddle || !early) return false;
  least.early = std::min(least.early, *early);
  least.first = std::min(least.first, atEnd->firstKey);
  least.firstMiddle = std::min(least.firstMiddle, inMiddle->firstKey);
  peaks = *atEnd;
  return true;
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
      clockid_t clock{};
      if (pthread_getcpuclockid(m_threads.back().native_handle(), &clock) == 0) loadClocks().push_back(clock);
    }
  }
  ~BusyThreads() {
    loadClocks().clear();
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
  // The first keys after opening and the peaks, in children of their own, before this process holds
  // any sheet.
  std::vector<AnswerTimes> times(6);
  Opened peaks;
  Opened smallPeaks;
  // The small and the large sheet in turn, so that both meet the machine's load alike; a first key
  // is typed once per child, so a guard whose first keys do not hold in the first rounds (the least
  // of a few, as the machine's other work only adds) opens a few more before it fails.
  const auto firstKeysHold = [&times] {
    return times[2].first <= kMostRatio * times[0].first &&
           times[2].firstMiddle <= kMostRatio * times[0].firstMiddle &&
           times[2].early <= kMostRatio * times[0].early;
  };
  constexpr int kFirstKeyRounds = 3;
  constexpr int kMostFirstKeyRounds = 6;
  bool opened = true;
  for (int round = 0; opened && round < kMostFirstKeyRounds; ++round) {
    if (round >= kFirstKeyRounds && (!guarding || firstKeysHold())) break;
    opened = firstKeys(1000, times[0], smallPeaks) && firstKeys(100000, times[2], peaks);
  }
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
  // Every ratio the guard checks, a sheet's time against the same keys on the small sheet.
  const auto ratios = [&times] {
    const AnswerTimes& small = times[0];
    const AnswerTimes& large = times[2];
    return std::vector<double>{large.single / small.single,
                               large.burst / small.burst,
                               large.eager / small.eager,
                               large.middle / small.middle,
                               large.middleReturn / small.middleReturn,
                               large.middleBurst / small.middleBurst,
                               large.middleEager / small.middleEager,
                               large.first / small.first,
                               large.firstMiddle / small.firstMiddle,
                               large.early / small.early,
                               times[5].single / times[4].single,
                               times[5].burst / times[4].burst};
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
  std::printf("%-20s %9s %9s %9s %9s %10s %9s %9s %9s %9s %9s %10s %10s %10s %10s %10s %10s\n", "sheet",
              "key ms", "burst", "eager", "middle", "mid return", "mid burst", "mid eager", "first key",
              "first mid", "memory MB", "bytes/line", "heap b/l", "settled b/l", "settled heap", "typed b/l",
              "typed heap");
  for (size_t i = 0; i < runs.size(); ++i) {
    if (!runs[i]) continue;
    const double lines = runs[i]->lines();
    const AnswerTimes& t = times[i];
    const auto shown = [&t](double value) { return value < 1e300 ? value : 0.0; };
    std::printf(
        "%-20s %9.2f %9.2f %9.2f %9.2f %10.2f %9.2f %9.2f %9.2f %9.2f %9.1f %10.0f %10.0f %10.0f %10.0f "
        "%10.0f "
        "%10.0f\n",
        names[i], t.single, t.burst, t.eager, shown(t.middle), shown(t.middleReturn), shown(t.middleBurst),
        shown(t.middleEager), shown(t.first), shown(t.firstMiddle), runs[i]->grownBytes() / 1e6,
        runs[i]->grownBytes() / lines, runs[i]->allocatedGrowth() / lines, runs[i]->settledBytes() / lines,
        runs[i]->settledAllocated() / lines, runs[i]->typedBytes() / lines,
        runs[i]->typedAllocated() / lines);
  }
  std::printf("keys typed while the sheet opens, interface thread ms: 1,000 lines %.3f, 100,000 lines %.3f\n",
              times[0].early < 1e300 ? times[0].early : 0.0, times[2].early < 1e300 ? times[2].early : 0.0);
  for (const auto& [lines, child] : {std::pair{1000, &smallPeaks}, std::pair{100000, &peaks}}) {
    const std::vector<double>& peak = child->peaks;
    if (peak.size() != 5) continue;
    std::printf(
        "peak of a child opening %d lines, MB: before %.1f, first answer %.1f, first key %.1f, "
        "settled %.1f, typed %.1f\n",
        lines, peak[0] / 1e6, peak[1] / 1e6, peak[2] / 1e6, peak[3] / 1e6, peak[4] / 1e6);
    if (child->typingPeaks.size() != kRoundPartCount) continue;
    std::printf("  while typing, after");
    for (size_t i = 0; i < kRoundPartCount; ++i)
      std::printf("%s %s %.1f", i == 0 ? "" : ",", kRoundParts[i], child->typingPeaks[i] / 1e6);
    std::printf("\n");
  }
  bool holds = true;
  const auto check = [&holds](const char* what, double value, double most) {
    const bool ok = value <= most;
    std::printf("%-60s %10.2f (at most %.1f)  %s\n", what, value, most, ok ? "ok" : "FAILED");
    holds &= ok;
  };
  const std::vector<double> timeRatios = ratios();
  const char* const ratioNames[] = {"key to answer, 100,000 lines against 1,000",
                                    "burst to answer, 100,000 lines against 1,000",
                                    "eager burst to answer, 100,000 lines against 1,000",
                                    "key in the middle, 100,000 lines against 1,000",
                                    "Return and join in the middle, 100,000 lines against 1,000",
                                    "burst in the middle, 100,000 lines against 1,000",
                                    "eager burst in the middle, 100,000 lines against 1,000",
                                    "first key after opening, 100,000 lines against 1,000",
                                    "first key in the middle, 100,000 lines against 1,000",
                                    "keys while opening, 100,000 lines against 1,000",
                                    "key, names of both cases, 100,000 against 1,000",
                                    "burst, names of both cases, 100,000 against 1,000"};
  for (size_t i = 0; i < timeRatios.size(); ++i) check(ratioNames[i], timeRatios[i], kMostRatio);
  check("bytes per line held at 100,000 lines", runs[2]->grownBytes() / runs[2]->lines(), kMostBytesPerLine);
  check("bytes per line held at 100,000 lines, settled", runs[2]->settledBytes() / runs[2]->lines(),
        kMostBytesPerLine);
  check("bytes per line held at 100,000 lines, after typing", runs[2]->typedBytes() / runs[2]->lines(),
        kMostBytesPerLine);
  // The peak the machine saw, the window's own start included, from the start to the first answer,
  // settled and after typing: VmHWM only grows, so its last reading holds them all.
  if (!opened) std::printf("a child that opens a sheet and types into it failed  FAILED\n");
  holds &= opened;
  if (opened) {
    check("peak bytes per line of a child opening 100,000 lines, first answer", peaks.peaks[1] / 100000,
          kMostBytesPerLine);
    check("peak bytes per line of a child opening 100,000 lines, after typing", peaks.peaks.back() / 100000,
          kMostBytesPerLine);
  }
  std::fflush(stdout);
  return guarding && !holds ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool guarding = false;
  int load = 0;
  int openLines = 0;
  int openLine = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--guard") == 0) guarding = true;
    if (std::strcmp(argv[i], "--wall") == 0) g_wallClock = true;
    if (std::strcmp(argv[i], "--load") == 0 && i + 1 < argc) load = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--open") == 0 && i + 2 < argc) {
      openLines = std::atoi(argv[++i]);
      openLine = std::atoi(argv[++i]);
    }
  }
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--early") != 0) continue;
    const int lines = std::atoi(argv[i + 1]);
    return runWindowBenchmarks(argc, argv, [lines] { return typeWhileOpening(lines); });
  }
  if (openLines > 0) {
    return runWindowBenchmarks(argc, argv,
                               [openLines, openLine] { return openAndType(openLines, openLine); });
  }
  return runWindowBenchmarks(argc, argv, [guarding, load] { return measure(guarding, load); });
}
