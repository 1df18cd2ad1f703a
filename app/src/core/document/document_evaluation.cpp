// The document controller's evaluation of both panes, the typing delay, the reaction to settings
// changes and rerolls. Each pane's session evaluates itself; these decide when.
#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/document/typing_delay.h"
#include "kiv/app/core/settings/editor_settings.h"

namespace kiv {

// Both panes wait as long as the main pane's last evaluation suggests.
std::optional<std::chrono::milliseconds> DocumentController::typingEvalDelay() const {
  const EditorSettingsSource& settings = *m_services.settings;
  return TypingDelayRule::delay(settings.evaluateOnType(), settings.debounceDelayMs(),
                                m_main->evaluationMicros());
}

void DocumentController::reevaluate() {
  m_main->evaluate();
  if (m_tabs.isSplitShown()) m_detached->evaluate();
}

void DocumentController::rerollLine(int lineIndex, EditorPane pane) {
  this->pane(pane).reroll(lineIndex);
}

void DocumentController::setAllFontSizes(double size) {
  m_fontSize = size;
  m_main->setFontSize(size);
  m_detached->setFontSize(size);
}

void DocumentController::onSettingsChange() {
  const EditorSettingsSource& settings = *m_services.settings;
  if (settings.fontSize() != m_fontSize) {
    setAllFontSizes(settings.fontSize());
    emit changed();
  }
  const QString engineSettings = settings.engineSettingsText();
  if (engineSettings != m_lastEngineSettingsText) {
    m_lastEngineSettingsText = engineSettings;
    reevaluate();
  }
}

}  // namespace kiv
