#include "kiv/app/features/editor/views/unsaved_close_prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "kiv/app/core/document/editor_texts.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/ui_fonts.h"
#include "kiv/app/core/widgets/app_button.h"

namespace kiv {
namespace {

QLabel* promptLabel(const QString& text, const QColor& color, double size, int weight) {
  auto* label = new QLabel(text);
  label->setFont(interfaceFont(size, weight));
  label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(cssColor(color)));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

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
  const AppTokens tokens = AppTokens::current();
  auto* column = new QVBoxLayout(panel());
  column->setContentsMargins(20, 18, 20, 16);
  column->setSpacing(10);
  column->addWidget(
      promptLabel(translatedEditorText("Your sheets are not saved"), tokens.textPrimary(), 15, 700));
  column->addWidget(promptLabel(reason, tokens.textSecondary(), 12.5, 400), 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto button = [this](const char* label, AppButtonVariant variant, std::function<void()> then) {
    AppButtonOptions options;
    options.label = translatedEditorText(label);
    options.variant = variant;
    options.onPressed = [this, then = std::move(then)] {
      if (isClosing()) return;
      close();
      if (then) then();
    };
    return new AppButton(options);
  };
  m_cancel = button("Cancel", AppButtonVariant::ghost, nullptr);
  m_discard = button("Discard", AppButtonVariant::danger, std::move(choices.discard));
  m_save = button("Save elsewhere…", AppButtonVariant::primary, std::move(choices.saveElsewhere));
  buttons->addWidget(m_cancel);
  buttons->addWidget(m_discard);
  buttons->addWidget(m_save);
  column->addLayout(buttons);
}

}  // namespace kiv
