// The document controller's evaluation of the panes through the engine, the typing delay, the
// reaction to settings changes and rerolls.
#include <exception>

#include "features/editor/controllers/document_controller.h"
#include "features/editor/controllers/typing_delay.h"
#include "features/editor/services/document_engine.h"
#include "features/editor/services/editor_settings.h"

namespace kiv {
namespace {

// Runs a pane's text through the engine and hands the result to the state fields, the signals and
// the editor's highlights. Typing reaches this through the two schedule methods, which evaluate at
// once or restart that pane's timer, while settings changes and rerolls evaluate directly. Both
// panes take their delay from the duration of the last successful main pane run. A failure leaves
// the former results in place, and only the main pane reports it.
const char* const kEngineErrorPrefix = "Calculation engine error: ";

QString engineErrorText(const QString& reason) {
  return QString::fromUtf8(kEngineErrorPrefix) + reason;
}

}  // namespace

void DocumentController::evaluateDocument(bool isUserInput) {
  m_typingTimer->stop();  // this evaluation replaces any pending one
  const int64_t startedAt = m_services.monotonicMicros();
  try {
    EngineResult<DocumentEvaluationResultDto> result =
        m_services.engine->evaluateDocumentScoped(m_documentState.text, activePage().id);
    // Leaving here keeps the last good result, metrics and aggregates on show beside the error.
    if (!result) {
      setEngineError(engineErrorText(result.error().message));
      return;
    }
    publishResult(result.value());
    // Covers the engine call and the publishing, but not the highlighting below. typingEvalDelay()
    // feeds it into the next delay, and a run that the engine rejects leaves the older time
    // standing.
    m_lastEvalMicros = m_services.monotonicMicros() - startedAt;
    setEngineError(std::nullopt);
    // Re-colours only the lines whose results changed; the view repaints just those, so this
    // is the same for typing and for other evaluations.
    m_textController->updateHighlights(result.value().lines);
    // Typing skips this signal because onControllerChange() already sends it for the first change
    // of a clean sheet.
    if (!isUserInput) emit changed();
  } catch (const std::exception& failure) {
    setEngineError(engineErrorText(QString::fromUtf8(failure.what())));
  }
}

void DocumentController::publishResult(const DocumentEvaluationResultDto& result) {
  const ResultAggregates aggregates = computeAggregates(result.lines);
  m_documentState.result = result;
  m_result = result;
  // Sent on every publish, before the metrics and aggregates are updated, so a listener that needs
  // those must wait for their own signals, which come only when the values differ.
  emit resultChanged();
  if (m_metrics != result.metrics) {
    m_metrics = result.metrics;
    emit metricsChanged();
  }
  if (aggregates != m_aggregates) {
    m_aggregates = aggregates;
    emit aggregatesChanged();
  }
}

void DocumentController::setEngineError(const std::optional<QString>& error) {
  // The same failure repeated on each keystroke is thus announced once, and a success announces
  // only the end of an earlier error.
  if (error == m_engineError) return;
  m_engineError = error;
  emit engineErrorChanged();
}

// A failed evaluation of the split pane is not shown: its last result stays.
void DocumentController::evaluateDetachedDocument(bool isUserInput) {
  const std::optional<ScratchpadPage> page = detachedPage();
  const QString scope = page ? page->id : QStringLiteral("detached");
  try {
    EngineResult<DocumentEvaluationResultDto> result =
        m_services.engine->evaluateDocumentScoped(m_detachedDocumentState.text, scope);
    if (!result) return;
    m_detachedDocumentState.result = result.value();
    m_detachedResult = result.value();
    emit detachedResultChanged();
    m_detachedTextController->updateHighlights(result.value().lines);
    if (!isUserInput) emit changed();
  } catch (const std::exception&) {
  }
}

std::optional<std::chrono::milliseconds> DocumentController::typingEvalDelay() const {
  const EditorSettingsSource& settings = *m_services.settings;
  // An empty delay tells the schedule methods to evaluate immediately instead of starting a timer.
  return TypingDelayRule::delay(settings.evaluateOnType(), settings.debounceDelayMs(), m_lastEvalMicros);
}

void DocumentController::scheduleTypingEvaluation() {
  const std::optional<std::chrono::milliseconds> delay = typingEvalDelay();
  m_typingTimer->stop();
  if (!delay) {
    evaluateDocument(true);
    return;
  }
  // Each keystroke replaces the pending run, and the callback reads the document state when it
  // fires, so a quick burst ends in one evaluation of the latest text.
  m_typingTimer->start(*delay, [this] { evaluateDocument(true); });
}

void DocumentController::scheduleDetachedTypingEvaluation() {
  const std::optional<std::chrono::milliseconds> delay = typingEvalDelay();
  // Needed for the immediate path too, since evaluateDetachedDocument() does not stop this timer
  // itself and an older pending run would follow.
  m_detachedTypingTimer->stop();
  if (!delay) {
    evaluateDetachedDocument(true);
    return;
  }
  m_detachedTypingTimer->start(*delay, [this] { evaluateDetachedDocument(true); });
}

void DocumentController::reevaluate() {
  evaluateDocument();
  if (isSplitShown()) evaluateDetachedDocument();
}

void DocumentController::onSettingsChange() {
  const EditorSettingsSource& settings = *m_services.settings;
  // Compared with the remembered size, so that other settings changes do not notify; a new size
  // needs no evaluation.
  if (settings.fontSize() != m_fontSize) {
    m_fontSize = settings.fontSize();
    m_documentState.fontSize = m_fontSize;
    m_detachedDocumentState.fontSize = m_fontSize;
    emit changed();
  }
  const QString engineSettings = settings.engineSettingsText();
  if (engineSettings != m_lastEngineSettingsText) {
    m_lastEngineSettingsText = engineSettings;
    reevaluate();
  }
}

// A failed reroll is not shown; the line keeps its roll.
void DocumentController::rerollLine(int lineIndex) {
  try {
    // Uses the same scope id as evaluateDocument(), so the evaluation that follows picks up the
    // new roll.
    if (!m_services.engine->rerollLine(lineIndex, activePage().id)) return;
    evaluateDocument();
  } catch (const std::exception&) {
  }
}

void DocumentController::rerollDetachedLine(int lineIndex) {
  const std::optional<ScratchpadPage> page = detachedPage();
  try {
    // The fallback key must match the one in evaluateDetachedDocument(), or the roll would land in
    // another scope than the one shown.
    if (!m_services.engine->rerollLine(lineIndex, page ? page->id : QStringLiteral("detached"))) return;
    evaluateDetachedDocument();
  } catch (const std::exception&) {
  }
}

}  // namespace kiv
