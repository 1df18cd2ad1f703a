#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/api/engine_error.h"
#include "kiv/app/core/document/editor_text_controller.h"
#include "kiv/app/core/document/result_aggregates.h"
#include "kiv/app/core/document/text_steps.h"
#include "kiv/app/core/document/wire_splice.h"
#include "kiv/app/core/model/document_state.h"
#include "kiv/app/core/model/result_lines_change.h"
#include "kiv/app/core/services/single_shot_timer.h"

namespace kiv {

class EngineClient;
class ThemeController;

// What one pane needs from outside: the engine, the sheet its text belongs to (as the scope key
// of the engine calls), the typing delay, a monotonic clock, the timer that delays typing and the
// timer after which a running evaluation shows that it is working.
struct PaneSessionServices {
  EngineClient* engine = nullptr;
  std::function<QString()> scope;
  // None: evaluate a keystroke at once.
  std::function<std::optional<std::chrono::milliseconds>()> typingDelay;
  std::function<int64_t()> monotonicMicros;
  std::unique_ptr<SingleShotTimer> typingTimer;
  std::unique_ptr<SingleShotTimer> busyTimer;  // none: a running evaluation shows nothing
  ThemeController* theme = nullptr;
};

// One editor pane, the main or the detached one: its text controller, its state (text, last
// result, font size, title, caret line), the evaluation of its text through the engine, the
// delay between a keystroke and that evaluation, and the last engine failure of the pane.
// Writes the session makes to its own editor do not count as edits: edited() is emitted only
// for changes made by someone else (the view, a command).
class PaneSession : public QObject {
  Q_OBJECT

 public:
  // prepared: the document of this text made beforehand (see EditorTextController).
  PaneSession(const QString& text, PaneSessionServices services, QObject* parent = nullptr,
              std::unique_ptr<PreparedSheet> prepared = nullptr);
  // An evaluation still running is abandoned.
  ~PaneSession() override;

  EditorTextController& editor() { return *m_editor; }
  const EditorTextController& editor() const { return *m_editor; }
  const DocumentState& state() const { return m_state; }
  // The answer shown. The next answer's delta is applied to this same object, so a caller that
  // keeps lines past the current event takes its own copy of them (the pane's highlighter shares
  // them, told of each change as it is made).
  const std::shared_ptr<const DocumentEvaluationResultDto>& result() const { return m_state.result; }
  // Counts the answers that may have changed result()'s variables, so that what is built from
  // them is built again only when they changed.
  uint64_t variablesRevision() const { return m_variablesRevision; }
  // How the lines of result() stand to those it held before the last resultChanged().
  const ResultLinesChange& lastChange() const { return m_lastChange; }
  int activeLine() const { return m_state.activeLineIndex; }
  const std::optional<DocumentMetricsDto>& metrics() const { return m_metrics; }
  const ResultAggregates& aggregates() const { return m_aggregates; }
  // "Calculation engine error: " and the reason of the last failed engine call; none after a
  // successful evaluation.
  const std::optional<QString>& engineError() const { return m_engineError; }
  // Duration of the last successful evaluation.
  int64_t lastEvalMicros() const { return m_lastEvalMicros; }
  // How long evaluating the sheet takes: the last successful evaluation, or the one still running
  // once it has taken longer. Keys typed while a slow evaluation runs wait for the typing delay
  // instead of each starting it again (and sending a sheet of megabytes again).
  int64_t evaluationMicros() const;
  // The caret line of the editor as it is now.
  int editorCaretLine() const;
  // What the text of the state and the editor's text are known to share at their ends: after a
  // keystroke, all but what it changed.
  KnownEnds knownEndsWithEditor() const;

  // Writes the editor without the write counting as an edit.
  void write(const QString& text, const TextSelection& selection);
  // Starts showing another sheet: its text in the editor and the state. The last result stays
  // until the sheet is evaluated.
  void show(const QString& text, const TextSelection& selection, const QString& title, int line);
  void setText(const QString& text, int line);
  void setActiveLine(int line);
  // The caret alone moved to `line`. In a long sheet whose answer is current, the engine is told
  // where the next key will come (an edit that changes nothing, there), and gets ready for it
  // while the user has not typed yet: the first key there then costs what a later one does.
  void caretMovedTo(int line);
  void setTitle(const QString& title) { m_state.selectedTemplate = title; }
  void setFontSize(double size) { m_state.fontSize = size; }

  // Sends the text to the engine now, replacing a pending evaluation and superseding one still
  // running: the answer of an older request is dropped, never shown. The results come back later
  // (at once with a stand-in engine); when the engine fails the last result stays. isUserInput:
  // an evaluation for typing, which does not supersede a whole evaluation of the same sheet while
  // it edits only its last line, but follows it once it answers.
  void evaluate(bool isUserInput = false);
  // An evaluation has been sent and has not answered yet.
  bool isEvaluating() const { return m_running.has_value() && !m_runningReadies; }
  // The engine gets ready for a key at the caret's line (caretMovedTo): no evaluation the window
  // waits for, and no busy mark.
  bool isReadying() const { return m_running.has_value() && m_runningReadies; }
  // The line whose result cell shows that the evaluation is still working: the caret line, once
  // an evaluation has run for kBusyMarkDelay without answering (the engine does not say which
  // line it is on; the line being typed is the one that started it). None otherwise.
  const std::optional<int>& busyLine() const { return m_busyLine; }
  static constexpr std::chrono::milliseconds kBusyMarkDelay{500};
  // Evaluates for typing after the typing delay, or at once.
  void scheduleEvaluation();
  void cancelPendingEvaluation();
  // Makes the engine forget the cached roll of one line, then evaluates.
  void reroll(int lineIndex);

 signals:
  void edited();
  void resultChanged();
  void activeLineChanged(int line);
  void metricsChanged();
  void aggregatesChanged();
  void engineErrorChanged();
  // An evaluation not made for typing finished; the window may show more than the results.
  void evaluatedOutsideTyping();
  // The newest evaluation answered (with results or a failure).
  void evaluationFinished();
  void busyLineChanged();

 private:
  // The text a request sent (whole or as an edit) under a scope, and an anchor in it: the engine
  // holds that text under the version of the request's answer. The text itself is the state's text
  // of `revision`, told by m_textSteps when it is asked for: a request holds no whole text.
  struct SentText {
    Utf8Anchor anchor;
    std::string scope;
    uint64_t revision = 0;  // of the state's text, which text was then
  };
  // From this many lines a key far below where the engine last stopped costs more than the key
  // itself: the caret's line is made ready when the caret moves.
  static constexpr size_t kReadyCaretLineFrom = 4096;
  // A running edit is waited for by the next key rather than superseded at most this long.
  static constexpr int64_t kMostWaitForRunningEditMicros = 50000;
  void setStateText(const QString& text);
  // The state's text of an earlier revision (none when the steps since then are no longer kept).
  std::optional<EarlierText> textOf(uint64_t revision) const;
  // The text of the request in the state, sent whole or as an edit of the text of the result shown.
  void sendWhole(uint64_t request, const std::string& scope, int64_t startedAt, bool isUserInput);
  void sendSplice(uint64_t request, const std::string& scope, int64_t startedAt, bool isUserInput);
  // whole: the request sends the whole text (the engine evaluates the sheet from its start).
  void track(uint64_t request, const std::string& scope, int64_t ticket, bool answered, bool whole);
  // The running evaluation answered or gave way: no line is busy any more.
  void endBusyMark();
  void setBusyLine(std::optional<int> line);
  void supersedeRunning(const std::string& scope);
  void finish(EngineResult<DocumentEvaluationDeltaDto> result, int64_t startedAt, bool isUserInput,
              SentText sent);
  // The highlighter follows the lines of the result shown, which it shares.
  void colourLines();
  // The answer of `version` stands: the engine holds `sent` under it.
  void adoptVersion(uint64_t version, SentText& sent);
  // The answer of an edit a newer one superseded, taken when the engine finished it all the same
  // and it builds on the answer shown: the engine's memo is then of its version, which the newer
  // edit goes on from instead of sending the whole text.
  void adoptSuperseded(EngineResult<DocumentEvaluationDeltaDto>& result, SentText& sent);
  // The evaluation ends with an error the pane shows.
  void failEvaluation(const QString& message);
  // Whether the lines shown changed (false: only the counters did); none when the delta does not
  // fit the result shown (the pane then asks for a whole answer).
  std::optional<bool> publishDelta(DocumentEvaluationDeltaDto delta, SentText& sent);
  void publish(DocumentEvaluationResultDto result);
  void published(const ResultLinesChange& change);
  void setEngineError(const std::optional<QString>& error);
  void failed(const QString& reason);

  PaneSessionServices m_services;
  EditorTextController* m_editor;
  DocumentState m_state;
  // The result shown (m_state.result), which the next delta brings up to date in place.
  std::shared_ptr<DocumentEvaluationResultDto> m_held;
  ResultLinesChange m_lastChange;
  uint64_t m_variablesRevision = 0;
  std::optional<DocumentMetricsDto> m_metrics;
  ResultAggregates m_aggregates;
  RunningAggregates m_runningAggregates;  // follows the lines of the result shown
  std::optional<QString> m_engineError;
  std::optional<int> m_busyLine;
  int64_t m_lastEvalMicros = 0;
  // When the evaluation still running was asked for.
  int64_t m_runningSince = 0;
  bool m_writing = false;
  // Counts the changes of the state's text; its steps since the text the engine holds; the revision
  // of the editor's text that the state's text is, when it is one.
  uint64_t m_textRevision = 1;
  std::optional<int> m_readyLine;  // the caret's line the engine was last made ready for
  std::optional<int> m_readyNext;  // the caret's line to ready once the one running answers
  TextSteps m_textSteps;
  std::optional<uint64_t> m_editorRevision;
  // The newest request; answers of older ones are dropped.
  uint64_t m_request = 0;
  // The engine's version of the result shown: the engine answers the next evaluation with the
  // lines that differ from it. 0: none (the next answer is a whole one).
  uint64_t m_resultVersion = 0;
  // The text of the answer of m_resultVersion, which the engine holds while its memo of the sheet
  // is of that version: the next evaluation sends only its edit of it.
  SentText m_engineText;
  // The engine's ticket of the newest request while it has not answered.
  std::optional<int64_t> m_running;
  std::string m_runningScope;
  bool m_runningIsWhole = false;
  bool m_runningReadies = false;   // the request running only readies the caret's line
  bool m_readying = false;         // set while caretMovedTo sends its request
  uint64_t m_runningRevision = 0;  // of the text a whole evaluation sent while it runs
  // Typing came while a whole evaluation ran: the text is evaluated again when it answers.
  bool m_evaluateWhenAnswered = false;
};

}  // namespace kiv
