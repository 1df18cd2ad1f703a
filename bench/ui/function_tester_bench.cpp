// One evaluation of the live function tester with a library of 500 saved functions: the tester
// composes the sheet of every definition, the target's definition and the test call, and the
// engine library evaluates it on the calling thread. Each iteration types one character into the
// call field (or takes it away again), which is what a keystroke in the tester costs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include "kiv/app/api/engine_lib.h"
#include "kiv/app/core/functions/function_store.h"
#include "kiv/app/core/functions/studio_services.h"
#include "kiv/app/features/functions/studio/live_function_tester.h"
#include "window_bench_support.h"

namespace {

using namespace kiv;
using namespace kiv::bench_ui;

// A pack of count functions that call one another a little, as a grown library does.
QString largePack(int count) {
  Json functions = Json::array();
  for (int i = 0; i < count; ++i) {
    Json f = Json::object();
    f["name"] = "fn" + std::to_string(i);
    f["parameters"] = Json::array({"a", "b"});
    // Chains of ten calls at most, well inside the engine's recursion limit.
    f["body"] = i % 10 == 0 ? std::string("a * b + 1") : "fn" + std::to_string(i - 1) + "(a, b) / 2 + a";
    f["category"] = "Bench";
    functions.push_back(f);
  }
  return QString::fromStdString(functions.dump());
}

void BM_TesterEvaluationWith500Functions(benchmark::State& state) {
  QTemporaryDir folder;
  FunctionEngine mirror;
  mirror.listFunctions = [] { return std::string(R"({"functions":[]})"); };
  mirror.deleteFunction = [](const std::string&) {};
  mirror.importFunctions = [](const std::string&) { return true; };
  FunctionStore store(mirror, folder.path());
  store.initialize();
  store.importFromJson(largePack(500), FunctionImportConflictResolution::overwriteAll);
  if (store.allFunctions().size() != 500) state.SkipWithError("the library did not load");

  StudioServices services = StudioServices::standard();
  services.store = &store;
  LiveFunctionTester tester(services);
  tester.setInputs(store.allFunctions().first(), nullptr);
  QLineEdit* call = tester.callField();
  call->setFocus();
  call->setCursorPosition(int(call->text().size()) - 1);
  bool typed = false;
  double evalMicros = 0;
  for (auto _ : state) {
    const int key = typed ? Qt::Key_Backspace : Qt::Key_1;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed ? QString() : QStringLiteral("1"));
    QApplication::sendEvent(call, &press);
    if (tester.outcome().latencyMicros) evalMicros += double(*tester.outcome().latencyMicros);
    typed = !typed;
  }
  state.counters["engine_ms"] = benchmark::Counter(evalMicros / 1000.0, benchmark::Counter::kAvgIterations);
  if (!tester.outcome().result) state.SkipWithError(qPrintable(tester.shownText()));
}
BENCHMARK(BM_TesterEvaluationWith500Functions)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  return runWindowBenchmarks(argc, argv);
}
