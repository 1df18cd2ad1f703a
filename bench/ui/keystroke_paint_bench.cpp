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
#include "window_bench_support.h"

namespace {

using namespace kiv;
using namespace kiv::bench_ui;

void BM_KeystrokeToPaintedResults(benchmark::State& state) {
  BenchWindow window(EngineClient::instance(), readFixture("household_budget.kiv"));
  EditorScreen& screen = *window.screen;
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
    window.fireTyping();
    window.waitForResults();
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
  return runWindowBenchmarks(argc, argv);
}
