#include "kiv/app/core/document/pane_session.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/core/document/text_positions.h"
#include "kiv/app/core/util/common_ends.h"
#include "kiv/codec/evaluation_delta.h"

namespace kiv {
namespace {

QString engineErrorText(const QString& reason) {
  return QStringLiteral("Calculation engine error: ") + reason;
}

// Whether `edited` differs from `sent` only from the start of the last line of a sheet of more
// than one line on.
bool editsOnlyTheLastLine(const EarlierText& sent, const QString& edited) {
  // No line feed from where they part on, and one before it: read forwards from either end of the
  // shared start, so that a sheet of one long line is not read backwards whole on each key.
  const QStringView middle(sent.middle);
  const qsizetype parted = commonStart(middle, sent.middleOf(edited));
  const qsizetype shared = sent.start + parted;
  return !middle.sliced(parted).contains(u'\n') && !QStringView(edited).last(sent.end).contains(u'\n') &&
         QStringView(edited).first(shared).contains(u'\n');
}

bool changesVariables(const DocumentEvaluationDeltaDto& delta) {
  return delta.variables || !delta.variables_bound.empty() || !delta.variables_unbound.empty();
}

// The same text, not merely an equal one: nothing to compare.
bool sameText(const QString& a, const QString& b) {
  return a.size() == b.size() && (a.isEmpty() || a.constData() == b.constData());
}

// Sets a flag for the life of a scope, and clears it again also when the scope is left by a throw.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
  ~FlagScope() { m_flag = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& m_flag;
};

}  // namespace

PaneSession::PaneSession(const QString& text, PaneSessionServices services, QObject* parent,
                         std::unique_ptr<PreparedSheet> prepared)
    : QObject(parent),
      m_services(std::move(services)),
      m_editor(new EditorTextController(text, this, m_services.theme, std::move(prepared))) {
  m_state.text = text;
  m_editorRevision = m_editor->textRevision();
  connect(m_editor, &EditorTextController::changed, this, [this] {
    if (!m_writing) emit edited();
  });
}

PaneSession::~PaneSession() {
  if (m_running) m_services.engine->abandon(*m_running);
}

int64_t PaneSession::evaluationMicros() const {
  if (!m_running) return m_lastEvalMicros;
  return std::max(m_lastEvalMicros, m_services.monotonicMicros() - m_runningSince);
}

int PaneSession::editorCaretLine() const {
  return m_editor->caretLine();
}

// The editor reports where its newest edit happened; when the state's text is the editor's text
// from just before that edit, all outside it is shared.
KnownEnds PaneSession::knownEndsWithEditor() const {
  if (!m_editorRevision) return {};
  const qsizetype size = m_state.text.size();
  const uint64_t revision = m_editor->textRevision();
  if (revision == *m_editorRevision) return {size, size};
  const std::optional<TextSplice>& splice = m_editor->lastSplice();
  if (revision != *m_editorRevision + 1 || !splice) return {};
  const qsizetype edited = m_editor->text().size();
  if (splice->position < 0 || splice->removed < 0 || splice->added < 0 ||
      splice->position + qsizetype{splice->removed} > size ||
      size - splice->removed + splice->added != edited)
    return {};
  return {splice->position, size - splice->position - splice->removed};
}

void PaneSession::setStateText(const QString& text) {
  const bool editors = sameText(text, m_editor->text());
  if (!sameText(text, m_state.text)) {
    const KnownEnds known = editors ? knownEndsWithEditor() : KnownEnds{};
    m_textSteps.record(++m_textRevision, std::exchange(m_state.text, text), text, known);
    // The engine's memo follows the text's edits, which ready their own lines.
    m_readyLine.reset();
    m_readyNext.reset();
  }
  m_editorRevision = editors ? std::optional<uint64_t>(m_editor->textRevision()) : std::nullopt;
}

std::optional<EarlierText> PaneSession::textOf(uint64_t revision) const {
  return m_textSteps.textOf(revision, m_textRevision, m_state.text);
}

void PaneSession::write(const QString& text, const TextSelection& selection) {
  FlagScope writing(m_writing);
  m_editor->setValue(text, selection);
}

void PaneSession::show(const QString& text, const TextSelection& selection, const QString& title, int line) {
  write(text, selection);
  setStateText(text);
  m_state.selectedTemplate = title;
  setActiveLine(line);
}

void PaneSession::setText(const QString& text, int line) {
  setStateText(text);
  setActiveLine(line);
}

void PaneSession::setActiveLine(int line) {
  if (line == m_state.activeLineIndex) return;
  m_state.activeLineIndex = line;
  emit activeLineChanged(line);
}

void PaneSession::caretMovedTo(int line) {
  setActiveLine(line);
  if (line == m_readyLine || !m_state.result || m_state.result->lines.size() < kReadyCaretLineFrom) return;
  // One line readied at a time: the engine's answer for one is the base the next is sent against.
  if (isReadying()) {
    m_readyNext = line;
    return;
  }
  // Only while the engine holds the text shown and nothing waits to be sent: a key's evaluation
  // readies its own line.
  if (isEvaluating() || m_resultVersion == 0 || m_engineText.revision != m_textRevision ||
      m_services.typingTimer->isActive() || m_engineText.scope != wireText(m_services.scope()))
    return;
  const QTextBlock block = m_editor->document()->findBlockByNumber(line);
  if (!block.isValid()) return;
  m_readyLine = line;
  // The same text sent from the anchor is an edit that changes nothing at the anchor. Answered as
  // a key's evaluation is: it changes nothing the window shows.
  m_engineText.anchor = anchorAt(m_state.text, m_engineText.anchor, block.position());
  const bool before = std::exchange(m_readying, true);
  evaluate(true);
  m_readying = before;
}

// The engine supersedes a request by the next one of the same scope. When the pane has moved to
// another sheet, the sheet it left gets an empty request of its own, so that the engine does not
// finish the old sheet's evaluation before starting the new one.
void PaneSession::supersedeRunning(const std::string& scope) {
  if (!m_running) return;
  // The answer of an edit of the same sheet may still come, finished before the engine saw the
  // newer request (adoptSuperseded).
  const int64_t running = *std::exchange(m_running, std::nullopt);
  if (m_runningScope == scope && !m_runningIsWhole) return;
  m_services.engine->abandon(running);
  if (m_runningScope == scope) return;
  const int64_t emptied = m_services.engine->send<calls::EvaluateDocumentScoped>(
      {.text = {}, .scope_id = m_runningScope}, this,
      [](const EngineResult<DocumentEvaluationResultDto>&) {});
  m_services.engine->abandon(emptied);
}

void PaneSession::evaluate(bool isUserInput) {
  cancelPendingEvaluation();  // this evaluation replaces any pending one
  try {
    const std::string scope = wireText(m_services.scope());
    // Typing in the last line does not supersede the whole evaluation of a sheet, whose work on
    // the lines above would be lost: at the end of a sheet of megabytes, steady typing would
    // otherwise start it again at every key and never see an answer. The text typed meanwhile
    // follows as an edit once it answers. An edit higher up supersedes it, since a slow line there
    // may be what the edit mends.
    const auto onlyTheLastLine = [this] {
      const std::optional<EarlierText> running = textOf(m_runningRevision);
      return running && editsOnlyTheLastLine(*running, m_state.text);
    };
    if (isUserInput && m_running && m_runningIsWhole && m_runningScope == scope && onlyTheLastLine()) {
      m_evaluateWhenAnswered = true;
      return;
    }
    // A key typed while the edit before it is being answered waits for that answer, which is
    // about to come, rather than superseding it: a superseded evaluation leaves the engine nothing
    // to go on from, and the next answer would cost the whole sheet. Once it has run several
    // times as long as the last evaluation took, it may be a slow line the key mends, and is
    // superseded.
    // One that only readies the caret's line holds nothing the key needs: it is superseded, and the
    // key goes on from as far as it got.
    const int64_t wait = std::min(kMostWaitForRunningEditMicros, 4 * m_lastEvalMicros + 1000);
    if (isUserInput && m_running && !m_runningIsWhole && !m_runningReadies && m_runningScope == scope &&
        m_services.monotonicMicros() - m_runningSince < wait) {
      m_evaluateWhenAnswered = true;
      return;
    }
    m_evaluateWhenAnswered = false;
    const uint64_t request = ++m_request;
    const int64_t startedAt = m_services.monotonicMicros();
    supersedeRunning(scope);
    // The text of another sheet is no base for an edit of this one.
    if (m_resultVersion != 0 && m_engineText.scope == scope) {
      sendSplice(request, scope, startedAt, isUserInput);
    } else {
      sendWhole(request, scope, startedAt, isUserInput);
    }
  } catch (const std::exception& failure) {
    failEvaluation(QString::fromUtf8(failure.what()));
  }
}

void PaneSession::failEvaluation(const QString& message) {
  endBusyMark();
  failed(message);
  emit evaluationFinished();
}

void PaneSession::sendWhole(uint64_t request, const std::string& scope, int64_t startedAt, bool isUserInput) {
  // Set when the answer comes before send returns (a stand-in engine, a failure to send).
  auto answered = std::make_shared<bool>(false);
  m_runningRevision = m_textRevision;
  calls::EvaluateDocumentDelta::Args args{
      .text = wireText(m_state.text), .scope_id = scope, .known_version = m_resultVersion};
  // The next edit is counted from the text's end, where typing usually goes on.
  SentText sent{{m_state.text.size(), args.text.size()}, scope, m_textRevision};
  const int64_t ticket = m_services.engine->send<calls::EvaluateDocumentDelta>(
      args, this,
      [this, request, startedAt, isUserInput, answered,
       sent = std::move(sent)](EngineResult<DocumentEvaluationDeltaDto> result) {
        if (request != m_request) return;  // superseded by a newer edit: dropped
        *answered = true;
        m_running.reset();
        endBusyMark();
        const bool typedMeanwhile = std::exchange(m_evaluateWhenAnswered, false);
        finish(std::move(result), startedAt, isUserInput, sent);
        if (typedMeanwhile && !m_running) evaluate(true);
      });
  track(request, scope, ticket, *answered, true);
}

// Only the edit since the text of the result shown goes to the engine. When the engine no longer
// holds that text (another evaluation of the sheet came in between, its memo was dropped, it was
// started anew) or refuses the edit, the whole text follows under the same request; so it does
// when the steps since that text are no longer kept.
void PaneSession::sendSplice(uint64_t request, const std::string& scope, int64_t startedAt,
                             bool isUserInput) {
  const std::optional<EarlierText> engineText = textOf(m_engineText.revision);
  if (!engineText) return sendWhole(request, scope, startedAt, isUserInput);
  auto answered = std::make_shared<bool>(false);
  const uint64_t base = m_resultVersion;
  WireSplice splice = wireSplice(*engineText, m_engineText.anchor, m_state.text);
  SentText sent{splice.after, scope, m_textRevision};
  calls::EvaluateDocumentSplice::Args args{.scope_id = scope,
                                           .base_version = m_resultVersion,
                                           .start = splice.start,
                                           .removed = splice.removed,
                                           .inserted = std::move(splice.inserted)};
  const int64_t ticket = m_services.engine->send<calls::EvaluateDocumentSplice>(
      args, this,
      [this, request, scope, startedAt, isUserInput, answered, base,
       sent = std::move(sent)](EngineResult<std::optional<DocumentEvaluationDeltaDto>> result) mutable {
        if (request != m_request) {
          if (!result || !result.value()) return;
          EngineResult<DocumentEvaluationDeltaDto> delta(std::move(*result.value()));
          return adoptSuperseded(delta, sent);
        }
        *answered = true;
        m_running.reset();
        endBusyMark();
        if (result && result.value()) {
          const bool typedMeanwhile = std::exchange(m_evaluateWhenAnswered, false);
          finish(std::move(*result.value()), startedAt, isUserInput, sent);
          if (typedMeanwhile && !m_running) evaluate(true);
          return;
        }
        m_evaluateWhenAnswered = false;  // the whole text holds what was typed meanwhile
        try {
          // The answer of a superseded edit came in between: the edit goes on from it.
          if (m_resultVersion != 0 && m_resultVersion != base && m_engineText.scope == scope) {
            sendSplice(request, scope, startedAt, isUserInput);
          } else {
            sendWhole(request, scope, startedAt, isUserInput);
          }
        } catch (const std::exception& failure) {
          failEvaluation(QString::fromUtf8(failure.what()));
        }
      });
  track(request, scope, ticket, *answered, false);
}

void PaneSession::track(uint64_t request, const std::string& scope, int64_t ticket, bool answered,
                        bool whole) {
  endBusyMark();
  if (!answered && request == m_request) {
    m_runningSince = m_services.monotonicMicros();
    m_running = ticket;
    m_runningScope = scope;
    m_runningIsWhole = whole;
    m_runningReadies = m_readying;
    if (m_services.busyTimer && !m_readying) {
      m_services.busyTimer->start(kBusyMarkDelay, [this] {
        if (m_running) setBusyLine(m_state.activeLineIndex);
      });
    }
  }
}

void PaneSession::endBusyMark() {
  if (m_services.busyTimer) m_services.busyTimer->stop();
  setBusyLine(std::nullopt);
}

void PaneSession::setBusyLine(std::optional<int> line) {
  if (line == m_busyLine) return;
  m_busyLine = line;
  emit busyLineChanged();
}

void PaneSession::finish(EngineResult<DocumentEvaluationDeltaDto> result, int64_t startedAt, bool isUserInput,
                         SentText sent) {
  try {
    if (!result) {
      failEvaluation(result.error().message);
      return;
    }
    const bool whole = result.value().base_version == 0;
    const std::optional<bool> linesChanged = publishDelta(std::move(result.value()), sent);
    if (!linesChanged) {
      if (whole) throw std::runtime_error("the engine's answer does not hold every line");
      m_resultVersion = 0;  // asks again for a whole answer
      evaluate(isUserInput);
      return;
    }
    m_lastEvalMicros = m_services.monotonicMicros() - startedAt;
    setEngineError(std::nullopt);
    // The sheet has its first answer (or a key its answer): what the next key would otherwise pay
    // for is made ready once the window has shown it, before the user can type.
    QMetaObject::invokeMethod(
        m_editor, whole ? &EditorTextController::prepareForTyping : &EditorTextController::prepareForNextKey,
        Qt::QueuedConnection);
    // Re-colours only the lines whose results changed; the view repaints just those.
    if (*linesChanged) colourLines();
  } catch (const std::exception& failure) {
    failEvaluation(QString::fromUtf8(failure.what()));
    return;
  }
  if (!isUserInput) emit evaluatedOutsideTyping();
  emit evaluationFinished();
  if (const std::optional<int> line = std::exchange(m_readyNext, std::nullopt); line && !m_running)
    caretMovedTo(*line);
}

void PaneSession::adoptSuperseded(EngineResult<DocumentEvaluationDeltaDto>& result, SentText& sent) {
  // A superseded request the engine stopped answers nothing of a version (0).
  if (!result || result.value().version == 0 || result.value().base_version == 0 ||
      result.value().base_version != m_resultVersion || sent.scope != m_engineText.scope)
    return;
  try {
    const std::optional<bool> linesChanged = publishDelta(std::move(result.value()), sent);
    if (linesChanged && *linesChanged) colourLines();
  } catch (const std::exception& failure) {
    failEvaluation(QString::fromUtf8(failure.what()));
  }
}

void PaneSession::colourLines() {
  const std::shared_ptr<const DocumentEvaluationResultDto>& shown = m_state.result;
  if (shown)
    m_editor->updateHighlights(std::shared_ptr<const AnswerLines>(shown, &shown->lines), m_lastChange);
}

void PaneSession::adoptVersion(uint64_t version, SentText& sent) {
  m_resultVersion = version;
  m_engineText = std::move(sent);
  // Edits go on from this text; an answer of an older one is never taken.
  m_textSteps.dropBefore(m_engineText.revision);
}

std::optional<bool> PaneSession::publishDelta(DocumentEvaluationDeltaDto delta, SentText& sent) {
  const std::shared_ptr<const DocumentEvaluationResultDto>& shown = m_state.result;
  if (delta.base_version != 0 && (delta.base_version != m_resultVersion || !shown || !m_held))
    return std::nullopt;
  const uint64_t version = delta.version;
  // Nothing but the counters changed: the lines shown stay as they are.
  if (delta.base_version != 0 && delta.lines.empty() && delta.removed == 0 && delta.inserted == 0 &&
      delta.line_count == shown->lines.size() && !changesVariables(delta)) {
    adoptVersion(version, sent);
    if (m_metrics != delta.metrics) {
      m_metrics = delta.metrics;
      emit metricsChanged();
    }
    return false;
  }
  if (delta.base_version == 0) {
    std::optional<DocumentEvaluationResultDto> answer =
        wire::apply_evaluation_delta(DocumentEvaluationResultDto{}, std::move(delta));
    if (!answer) {
      m_state.result.reset();
      m_held.reset();
      ++m_variablesRevision;
      return std::nullopt;
    }
    adoptVersion(version, sent);
    publish(std::move(*answer));
    return true;
  }
  // The result shown is brought up to date in place: only the lines the delta names are touched
  // (and the places of the lines below a splice that inserts or removes lines).
  ResultLinesChange change = ResultLinesChange::none();
  change.spliceAt = static_cast<size_t>(delta.splice_at);
  change.removed = static_cast<size_t>(delta.removed);
  change.inserted = static_cast<size_t>(delta.inserted);
  change.changed.reserve(delta.lines.size());
  for (const LineResultDto& line : delta.lines)
    change.changed.push_back(static_cast<size_t>(line.line_index));
  std::sort(change.changed.begin(), change.changed.end());
  change.changed.erase(std::unique(change.changed.begin(), change.changed.end()), change.changed.end());
  const size_t held = shown->lines.size();
  const auto count = static_cast<size_t>(delta.line_count);
  if (change.spliceAt > held || change.removed > held - change.spliceAt || change.spliceAt > count) {
    change = ResultLinesChange{};
  } else if (count != held - change.removed + change.inserted) {
    // The trailing blank record came or went with the edit (it is never part of the splice): the
    // splice reaches to the end, and every line from it on is the delta's.
    change.removed = held - change.spliceAt;
    change.inserted = count - change.spliceAt;
    change.changed.erase(std::lower_bound(change.changed.begin(), change.changed.end(), change.spliceAt),
                         change.changed.end());
    for (size_t i = change.spliceAt; i < count; ++i) change.changed.push_back(i);
  }
  if (changesVariables(delta)) ++m_variablesRevision;
  if (!wire::apply_evaluation_delta_in_place(*m_held, std::move(delta))) {
    m_state.result.reset();
    m_held.reset();
    ++m_variablesRevision;
    return std::nullopt;
  }
  adoptVersion(version, sent);
  published(change);
  return true;
}

void PaneSession::publish(DocumentEvaluationResultDto result) {
  m_held = std::make_shared<DocumentEvaluationResultDto>(std::move(result));
  m_state.result = m_held;
  ++m_variablesRevision;
  published(ResultLinesChange{});
}

void PaneSession::published(const ResultLinesChange& change) {
  const ResultAggregates aggregates = m_runningAggregates.follow(m_held->lines, change);
  const DocumentMetricsDto metrics = m_held->metrics;
  m_lastChange = change;
  emit resultChanged();
  if (m_metrics != metrics) {
    m_metrics = metrics;
    emit metricsChanged();
  }
  if (aggregates != m_aggregates) {
    m_aggregates = aggregates;
    emit aggregatesChanged();
  }
}

void PaneSession::failed(const QString& reason) {
  setEngineError(engineErrorText(reason));
}

void PaneSession::setEngineError(const std::optional<QString>& error) {
  if (error == m_engineError) return;
  m_engineError = error;
  emit engineErrorChanged();
}

void PaneSession::scheduleEvaluation() {
  const std::optional<std::chrono::milliseconds> delay = m_services.typingDelay();
  cancelPendingEvaluation();
  if (!delay) {
    evaluate(true);
    return;
  }
  m_services.typingTimer->start(*delay, [this] { evaluate(true); });
}

void PaneSession::cancelPendingEvaluation() {
  m_services.typingTimer->stop();
  m_evaluateWhenAnswered = false;
}

// A failed reroll is shown like a failed evaluation; the line keeps its roll.
void PaneSession::reroll(int lineIndex) {
  try {
    const EngineStatus status = m_services.engine->call<calls::RerollScopedLine>(
        {.scope_id = wireText(m_services.scope()), .line_index = static_cast<uint64_t>(int64_t{lineIndex})});
    if (!status) return failed(status.error().message);
  } catch (const std::exception& failure) {
    return failed(QString::fromUtf8(failure.what()));
  }
  evaluate();
}

}  // namespace kiv

#include "moc_pane_session.cpp"
