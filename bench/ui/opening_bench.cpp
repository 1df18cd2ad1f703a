// The time from reading the sheets file to the window's first frame (first_frame_ms), for the
// workspaces that take longest to put in place: a 5 MB sheet of a quarter of a million lines, a
// sheet of one 1 MB line, 100,000 lines, a sheet whose title or id is 50 MB, and 10,000 tabs; and,
// to set them against, a sheet of one short line. A 1 MB line is to paint within twice the short
// line's time. Each run
// reads the file as a start of the program does (the store's preload), makes the window's screen
// over it and shows it offscreen, and stops at the first paint of the editor. The engine library is
// started once before; the process's own start is not counted. The goal is 2 s for each.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kiv/app/core/model/workspace.h"
#include "kiv/app/core/services/app_paths.h"
#include "window_bench_support.h"

namespace {

using namespace kiv;
using namespace kiv::bench_ui;

QString linesOf(int count, const char* pattern) {
  QString text;
  for (int n = 1; n <= count; ++n) {
    if (n > 1) text += QLatin1Char('\n');
    text += QString::fromLatin1(pattern).arg(n);
  }
  return text;
}

// The workspace file of a kind, its first sheet active with the caret at its start.
QByteArray workspaceFile(const std::string& kind) {
  QList<ScratchpadPage> pages;
  const auto sheet = [&pages](const QString& title, const QString& text) {
    pages << ScratchpadPage(QStringLiteral("page_%1").arg(pages.size()), title, text);
  };
  if (kind == "one line") sheet(QStringLiteral("Short"), QStringLiteral("a = 1 + 2"));
  if (kind == "5 MB sheet") sheet(QStringLiteral("Big"), linesOf(260243, "x%1 = %1 * 3"));
  if (kind == "1 MB line") sheet(QStringLiteral("Line"), QStringLiteral("1+").repeated(500000) + "1");
  if (kind == "100,000 lines") sheet(QStringLiteral("Lines"), linesOf(100000, "%1 * 3"));
  if (kind == "50 MB title") sheet(QString(50000000, QLatin1Char('T')), QStringLiteral("a = 1"));
  if (kind == "50 MB id") pages << ScratchpadPage(QString(50000000, QLatin1Char('p')), "Id", "a = 1");
  if (kind == "10,000 tabs") {
    for (int i = 0; i < 10000; ++i) sheet(QStringLiteral("Tab %1").arg(i), QStringLiteral("t = %1").arg(i));
  }
  return QByteArray::fromStdString(encodeWorkspaceJson(workspaceToJson(pages, 0, {})).value_or(""));
}

void openWorkspace(benchmark::State& state, const std::string& kind) {
  const QByteArray bytes = workspaceFile(kind);
  const std::optional<QString> path = AppPaths::dataFile(QStringLiteral("scratchpads.json"));
  if (!path) return state.SkipWithError("no data folder");
  std::vector<double> frames;
  for (auto _ : state) {
    state.PauseTiming();
    QFile file(*path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
      return state.SkipWithError("the sheets file could not be written");
    file.close();
    state.ResumeTiming();
    QElapsedTimer clock;
    FirstPaint painted(clock);
    clock.start();
    ScratchpadStorage storage;
    storage.preload();
    InMemoryEditorSettings settings;
    UnavailableFunctionLibrary functions;
    DocumentControllerServices services;
    services.engine = &EngineClient::instance();
    services.storage = &storage;
    services.uiPrefs = &UiPrefs::instance();
    services.settings = &settings;
    services.functions = &functions;
    auto screen = std::make_unique<EditorScreen>(std::make_unique<DocumentController>(services));
    screen->editorView().mainPane().editor().viewport()->installEventFilter(&painted);
    screen->resize(1280, 720);
    screen->show();
    while (!painted.ms) QApplication::processEvents(QEventLoop::AllEvents, 50);
    frames.push_back(*painted.ms);
    state.SetIterationTime(*painted.ms / 1000.0);
    state.PauseTiming();
    screen.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["first_frame_ms"] = percentile(frames, 0.5);
}
BENCHMARK_CAPTURE(openWorkspace, one_line, std::string("one line"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(openWorkspace, five_megabyte_sheet, std::string("5 MB sheet"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(openWorkspace, megabyte_line, std::string("1 MB line"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(openWorkspace, lines_100k, std::string("100,000 lines"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(openWorkspace, title_50mb, std::string("50 MB title"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(openWorkspace, id_50mb, std::string("50 MB id"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(openWorkspace, tabs_10k, std::string("10,000 tabs"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return runWindowBenchmarks(argc, argv);
}
