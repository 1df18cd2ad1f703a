// What the benchmarks of the window share: a typing timer fired by hand, the engine library
// started, the fixtures read, percentiles of measured times, a window over a sheet and the
// process that runs them offscreen in a data folder of its own.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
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
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"

namespace kiv::bench_ui {

// A timer the benchmark fires by hand, so the evaluation is asked for right after the keystroke.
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

// Notes the first paint of a widget.
class FirstPaint final : public QObject {
 public:
  explicit FirstPaint(QElapsedTimer& clock) : m_clock(clock) {}
  std::optional<double> ms;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !ms) ms = static_cast<double>(m_clock.nsecsElapsed()) / 1e6;
    return QObject::eventFilter(watched, event);
  }

 private:
  QElapsedTimer& m_clock;
};

inline QString readFixture(const char* name) {
  QFile file(QStringLiteral(KIV_BENCH_FIXTURES) + QLatin1Char('/') + QLatin1String(name));
  if (!file.open(QIODevice::ReadOnly)) qFatal("fixture missing: %s", name);
  return QString::fromUtf8(file.readAll());
}

inline bool startEngine() {
  QFuture<EngineStatus> started = EngineLib::instance().initialize();
  QFutureWatcher<EngineStatus> watcher;
  QEventLoop loop;
  QObject::connect(&watcher, &QFutureWatcher<EngineStatus>::finished, &loop, &QEventLoop::quit);
  watcher.setFuture(started);
  if (!started.isFinished()) loop.exec();
  return static_cast<bool>(started.result());
}

// "x<i> = <i> * 3" on each of `lines` lines.
inline QString assignmentSheet(int lines) {
  QString sheet;
  sheet.reserve(lines * 20);
  for (int i = 1; i <= lines; ++i) sheet += QStringLiteral("x%1 = %1 * 3\n").arg(i);
  return sheet;
}

// One line of about 1 MB: "1+1+…+1" or "word word …".
inline QString longLine(bool words) {
  const QString piece = words ? QStringLiteral("word ") : QStringLiteral("1+");
  QString line = piece.repeated(1000000 / static_cast<int>(piece.size()));
  line += QLatin1Char('1');
  return line;
}

// The key that types the character ("" is Backspace, "\n" Return).
inline int keyCode(const QString& text) {
  if (text.isEmpty()) return Qt::Key_Backspace;
  const QChar c = text.front();
  if (c == u'\n') return Qt::Key_Return;
  if (c.isLetter()) return Qt::Key_A + (c.toUpper().unicode() - u'A');
  if (c.isDigit()) return Qt::Key_0 + (c.unicode() - u'0');
  return Qt::Key_Space;
}

inline double percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

// Runs the benchmarks the command line names, or `instead` when given, in an offscreen application
// with the engine library of this build (unless told otherwise) started, its sheets and preferences
// in a folder of its own.
inline int runWindowBenchmarks(int argc, char** argv, const std::function<int()>& instead = nullptr) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("ENGINE_LIB_DIR")) qputenv("ENGINE_LIB_DIR", KIV_BENCH_ENGINE_DIR);
  QTemporaryDir home;
  qputenv("LOCALAPPDATA", QFile::encodeName(home.path()));
  QApplication application(argc, argv);
  if (!startEngine()) qFatal("the engine library could not be started");
  if (instead) return instead();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// The window over one sheet, its first results in (unless told not to wait for them), with the
// typing timers held: fireTyping() asks for the evaluation a keystroke's delay would start.
struct BenchWindow {
  ScratchpadStorage storage;
  InMemoryEditorSettings settings;
  UnavailableFunctionLibrary functions;
  std::vector<HeldTimer*> typingTimers;
  std::unique_ptr<EditorScreen> screen;

  BenchWindow(EngineClient& engine, const QString& sheet, bool waitForAnswer = true) {
    DocumentControllerServices services;
    services.engine = &engine;
    services.storage = &storage;
    services.uiPrefs = &UiPrefs::instance();
    services.settings = &settings;
    services.functions = &functions;
    services.makeTimer = [this](DocumentTimer kind) -> std::unique_ptr<SingleShotTimer> {
      auto timer = std::make_unique<HeldTimer>();
      if (kind == DocumentTimer::Typing) typingTimers.push_back(timer.get());
      return timer;
    };
    screen = std::make_unique<EditorScreen>(std::make_unique<DocumentController>(services));
    screen->resize(1280, 720);
    screen->show();
    controller().newPage(QStringLiteral("Bench"), sheet);
    if (waitForAnswer) waitForResults();
  }

  DocumentController& controller() { return screen->controller(); }
  WorkspacePane& pane() { return screen->editorView().mainPane(); }
  EditorTextField& editor() { return pane().editor(); }
  bool evaluating() { return controller().pane(EditorPane::Main).isEvaluating(); }
  void waitForResults() {
    while (evaluating()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
  }
  void fireTyping() {
    for (HeldTimer* timer : typingTimers) timer->fire();
  }
};

}  // namespace kiv::bench_ui
