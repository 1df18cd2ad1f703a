#pragma once

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>

#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/document/result_aggregates.h"
#include "kiv/app/core/document/scratchpad_storage.h"
#include "kiv/app/core/functions/function_library_access.h"
#include "kiv/app/core/services/ui_prefs.h"
#include "kiv/app/core/settings/editor_settings.h"
#include "support/manual_clock.h"
#include "support/manual_timer.h"
#include "support/scripted_calls.h"

// An engine that answers from the text alone: "#" and "//" lines are comments, empty lines blank,
// numbers are their own result, "skip N" a number left out of totals, anything else an error.
// Each evaluation takes costMicros on the harness's monotonic clock. A failure answers the panic
// status with its text.
class ScriptedEngine final : public ScriptedCalls {
 public:
  struct Call {
    QString text;
    QString scope;
  };
  using Evaluate = kiv::wire::calls::EvaluateDocumentScoped;
  using Reroll = kiv::wire::calls::RerollScopedLine;
  using Forget = kiv::wire::calls::ForgetDocument;

  ScriptedEngine() {
    on<Evaluate>([this](const Evaluate::Args& args) -> Answer<Evaluate> {
      calls.append({kiv::qtText(args.text), kiv::qtText(args.scope_id)});
      *micros += costMicros;
      if (failure) return kiv::unexpected(*failure);
      return evaluate(kiv::qtText(args.text));
    });
    on<Reroll>([this](const Reroll::Args& args) -> Answer<Reroll> {
      rerolls.append({static_cast<int64_t>(args.line_index), kiv::qtText(args.scope_id)});
      if (rerollFailure) return kiv::unexpected(*rerollFailure);
      return std::monostate{};
    });
    on<Forget>([this](const Forget::Args& args) -> Answer<Forget> {
      forgotten.append(kiv::qtText(args.scope_id));
      return true;
    });
  }

  static kiv::DocumentEvaluationResultDto evaluate(const QString& text) {
    kiv::DocumentEvaluationResultDto result;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const QString line = lines.at(i).trimmed();
      kiv::LineResultDto record;
      record.line_index = static_cast<uint64_t>(i);
      record.raw = lines.at(i).toStdString();
      bool isNumber = false;
      const QString number = line.startsWith(QLatin1String("skip ")) ? line.mid(5) : line;
      const double value = number.toDouble(&isNumber);
      if (line.isEmpty()) {
        record.is_blank = true;
        ++result.metrics.blank_lines;
      } else if (line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1String("//"))) {
        record.is_comment = true;
        ++result.metrics.comment_lines;
      } else if (isNumber) {
        record.result = number.toStdString();
        record.numeric_value = value;
        record.skip_in_totals = line.startsWith(QLatin1String("skip "));
        ++result.metrics.calculated_lines;
      } else {
        record.is_error = true;
        record.error_message = "Unknown: " + line.toStdString();
        ++result.metrics.error_lines;
      }
      result.lines.push_back(record);
    }
    result.metrics.total_lines = static_cast<uint64_t>(lines.size());
    return result;
  }

  QList<Call> calls;
  QList<QPair<int64_t, QString>> rerolls;
  QStringList forgotten;  // the scopes of forget_document, in call order
  std::optional<QString> failure;
  std::optional<QString> rerollFailure;
  int64_t costMicros = 0;
  std::shared_ptr<int64_t> micros = std::make_shared<int64_t>(0);
};

// The aggregates of count lines that sum exactly to sum.
inline kiv::ResultAggregates exactAggregates(double sum, int count) {
  if (count == 0) return {};
  const kiv::RationalBall total{mpq_class(sum), mpq_class(0)};
  return {kiv::dividedBy(total, count), count, total};
}

// A saved-function library that reads "name(...) = ..." lines, for counting definitions.
class DefinitionReadingLibrary final : public kiv::FunctionLibraryAccess {
 public:
  bool insertSnippet(kiv::EditorTextController&, const QString&) override { return false; }
  bool readsDefinitions() const override { return true; }
  std::optional<QString> definedFunctionName(const QString& line) const override {
    static const QRegularExpression definition(QStringLiteral(R"(^([A-Za-z_]\w*)\s*\([^)]*\)\s*=)"));
    const QRegularExpressionMatch match = definition.match(line);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1);
  }
};

// A document controller over a scripted engine (or documentEngine when set), a workspace file in
// a temporary folder, manual timers and a manual clock. The workspace is chosen before the
// controller is built.
class DocumentHarness {
 public:
  DocumentHarness() {
    kiv::WorkspaceStorageOptions options;
    options.locateFile = [path = workspaceFile()] { return std::optional<QString>(path); };
    options.clock = clock.clock();
    options.write = [this](const QString&, const QByteArray& bytes) {
      writes.append(bytes);
      return QtFuture::makeReadyFuture(kiv::WriteOutcome::success());
    };
    storage = std::make_unique<kiv::ScratchpadStorage>(options);
    uiPrefs = std::make_unique<kiv::UiPrefs>(
        [path = folder.filePath(QStringLiteral("ui_prefs.json"))] { return std::optional<QString>(path); },
        std::make_unique<ManualTimer>());
  }

  ~DocumentHarness() {
    controller.reset();
    // Let the background writes the controller asked for end before the store goes.
    QTRY_VERIFY(storage->isIdle());
  }

  QString workspaceFile() const { return folder.filePath(QStringLiteral("scratchpads.json")); }

  // A stored workspace with these sheets, read by the store before the controller starts.
  void storeWorkspace(const QList<kiv::ScratchpadPage>& pages, int activeIndex = 0,
                      const QList<kiv::ScratchpadPage>& closedTabs = {}) {
    const auto text = kiv::encodeWorkspaceJson(kiv::workspaceToJson(pages, activeIndex, closedTabs));
    QFile file(workspaceFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(*text));
  }

  // Sheets titled A, B, C, ... with the given texts and the caret at their end, stored and preloaded.
  void startWithSheets(const QStringList& texts, int activeIndex = 0) {
    QList<kiv::ScratchpadPage> pages;
    for (qsizetype i = 0; i < texts.size(); ++i) {
      pages.append(kiv::ScratchpadPage(QStringLiteral("page_%1").arg(QChar(char16_t(u'a' + i))),
                                       QString(QChar(char16_t(u'A' + i))), texts.at(i),
                                       kiv::LocalTimestamp::fromDateTime(clock.now()))
                       .copyWith({.cursorOffset = static_cast<int>(texts.at(i).size())}));
    }
    storeWorkspace(pages, activeIndex);
    start();
  }

  // Builds the controller; preload decides between the stored workspace and a first run.
  void start(bool preload = true) {
    if (preload) storage->preload();
    kiv::DocumentControllerServices services;
    services.engine = documentEngine ? documentEngine : &engine.client;
    services.storage = storage.get();
    services.uiPrefs = uiPrefs.get();
    services.settings = &settings;
    services.functions = functions;
    services.theme = theme;
    services.clock = clock.clock();
    services.monotonicMicros = [micros = engine.micros] { return *micros; };
    services.makeTimer = [this](kiv::DocumentTimer role) {
      auto timer = std::make_unique<ManualTimer>();
      timers[role] = timer.get();
      return timer;
    };
    controller = std::make_unique<kiv::DocumentController>(services);
  }

  kiv::DocumentController& c() { return *controller; }

  // Moves the clock and every timer of the controller on.
  void advance(int ms) {
    clock.advanceMs(ms);
    for (auto& [role, timer] : timers) timer->advance(std::chrono::milliseconds(ms));
  }

  // Types text at the caret of the main editor, as a keystroke or a paste does.
  void type(const QString& text) { typeInto(c().pane(kiv::EditorPane::Main).editor(), text); }
  static void typeInto(kiv::EditorTextController& editor, const QString& text) {
    const kiv::TextSelection selection = editor.selection();
    const QString current = editor.text();
    const int start = selection.isValid() ? selection.start() : static_cast<int>(current.size());
    const int end = selection.isValid() ? selection.end() : start;
    editor.setValue(current.left(start) + text + current.mid(end),
                    kiv::TextSelection::collapsed(start + static_cast<int>(text.size())));
  }
  // Deletes the character before the caret.
  void backspace() {
    kiv::EditorTextController& editor = c().pane(kiv::EditorPane::Main).editor();
    const int caret = editor.selection().extent;
    editor.setValue(editor.text().remove(caret - 1, 1), kiv::TextSelection::collapsed(caret - 1));
  }
  void setCaret(int offset) {
    c().pane(kiv::EditorPane::Main).editor().setSelection(kiv::TextSelection::collapsed(offset));
  }
  QString text() { return c().pane(kiv::EditorPane::Main).editor().text(); }
  QStringList titles() {
    QStringList result;
    for (const kiv::ScratchpadPage& page : c().pages()) result.append(page.title);
    return result;
  }
  ManualTimer& timer(kiv::DocumentTimer role) { return *timers.at(role); }

  QTemporaryDir folder;
  ManualClock clock;
  ScriptedEngine engine;
  // An engine used instead of the scripted one; its evaluations should advance engine.micros.
  kiv::EngineClient* documentEngine = nullptr;
  kiv::ThemeController* theme = nullptr;
  kiv::InMemoryEditorSettings settings;
  kiv::UnavailableFunctionLibrary noFunctions;
  kiv::FunctionLibraryAccess* functions = &noFunctions;
  QList<QByteArray> writes;
  std::unique_ptr<kiv::ScratchpadStorage> storage;
  std::unique_ptr<kiv::UiPrefs> uiPrefs;
  std::map<kiv::DocumentTimer, ManualTimer*> timers;
  std::unique_ptr<kiv::DocumentController> controller;
};
