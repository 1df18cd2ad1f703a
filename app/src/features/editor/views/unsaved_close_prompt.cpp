/*
 * Builds a modal prompt that gives the reason and three answers, and runs the callback of the
 * answer chosen. show() is the way in: it creates the prompt, opens it over the context widget and
 * gives it the focus. Each button closes the prompt before its callback runs.
 */
#include "kiv/app/features/editor/views/unsaved_close_prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "kiv/app/core/document/editor_texts.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/widgets/text_button.h"

namespace kiv {
namespace {

ModalBarrierOptions promptGeometry() {
  ModalBarrierOptions options;
  options.insets = QMargins(24, 20, 24, 20);
  options.escapeBeforeFields = true;
  options.panelSize = QSize(460, 200);
  return options;
}

}  // namespace

UnsavedClosePrompt* UnsavedClosePrompt::show(QWidget* context, const QString& reason, Choices choices) {
  auto* prompt = new UnsavedClosePrompt(reason, std::move(choices));
  // A prompt that could not open is deleted here, so callers must be ready for null.
  if (!prompt->open(context)) {
    delete prompt;
    return nullptr;
  }
  prompt->setFocus();
  return prompt;
}

UnsavedClosePrompt::UnsavedClosePrompt(const QString& reason, Choices choices)
    : ModalBarrier(promptGeometry()) {
  setObjectName(QStringLiteral("unsaved_close_prompt"));
  auto* column = new QVBoxLayout(panel());
  column->setContentsMargins(20, 18, 20, 16);
  column->setSpacing(10);
  column->addWidget(textLabel(translatedEditorText("Your sheets are not saved"), TextRole::primary,
                              {.size = 15, .weight = 700, .wrap = true}));
  // The stretch of 1 hands the spare height to the reason, which keeps the buttons at the panel's
  // bottom.
  column->addWidget(textLabel(reason, TextRole::secondary, {.size = 12.5, .wrap = true}), 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  // Each answer closes the prompt first.
  auto closeThen = [this](std::function<void()> then) {
    return [this, then = std::move(then)] {
      // A second click while the prompt is closing is ignored, so no two answers run.
      if (isClosing()) return;
      close();
      // Cancel passes an empty function, and calling an empty std::function throws.
      if (then) then();
    };
  };
  m_cancel = textButton(translatedEditorText("Cancel"), ButtonRole::text, closeThen(nullptr));
  m_discard =
      textButton(translatedEditorText("Discard"), ButtonRole::danger, closeThen(std::move(choices.discard)));
  m_save = textButton(translatedEditorText("Save elsewhere…"), ButtonRole::primary,
                      closeThen(std::move(choices.saveElsewhere)));
  buttons->addWidget(m_cancel);
  buttons->addWidget(m_discard);
  buttons->addWidget(m_save);
  column->addLayout(buttons);
}

}  // namespace kiv

#include "moc_unsaved_close_prompt.cpp"
