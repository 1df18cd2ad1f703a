#include "kiv/app/features/editor/views/save_problem_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "kiv/app/core/document/editor_texts.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/ui_fonts.h"
#include "kiv/app/core/widgets/app_button.h"
#include "kiv/app/core/widgets/text_button.h"

namespace kiv {
namespace {

constexpr int kMarkWidth = 3;

QColor warningColor(const AppTokens& tokens) {
  return appButtonColors(AppButtonVariant::danger, true, tokens).content;
}

}  // namespace

SaveProblemBanner::SaveProblemBanner(std::function<void()> onSaveElsewhere, QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("save_problem_banner"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 6, 10, 6);
  row->setSpacing(10);
  m_label = new QLabel(this);
  m_label->setWordWrap(true);
  m_label->setFont(interfaceFont(12.5));
  m_label->setTextFormat(Qt::PlainText);
  row->addWidget(m_label, 1);
  m_button = textButton(translatedEditorText("Save elsewhere…"), ButtonRole::text, std::move(onSaveElsewhere),
                        this, {.compact = true});
  row->addWidget(m_button);
  setVisible(false);
}

void SaveProblemBanner::setProblems(const std::optional<QString>& sheets, const QStringList& others) {
  if (!sheets && others.isEmpty()) {
    setVisible(false);
    return;
  }
  QStringList lines;
  if (sheets) lines << translatedEditorText("Your sheets are not saved:") + QLatin1Char(' ') + *sheets;
  lines << others;
  lines << (sheets ? translatedEditorText("Kiv keeps trying; closing will ask first.")
                   : translatedEditorText("Kiv keeps trying."));
  m_label->setText(lines.join(QLatin1Char('\n')));
  QPalette palette = m_label->palette();
  palette.setColor(QPalette::WindowText, AppTokens::current().textPrimary());
  m_label->setPalette(palette);
  m_button->setVisible(sheets.has_value());
  setVisible(true);
  update();
}

QString SaveProblemBanner::text() const {
  return m_label->text();
}

void SaveProblemBanner::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  QColor wash = warningColor(tokens);
  wash.setAlphaF(0.12);
  painter.fillRect(rect(), tokens.bgSecondary());
  painter.fillRect(rect(), wash);
  painter.fillRect(QRect(0, 0, kMarkWidth, height()), warningColor(tokens));
  painter.fillRect(QRect(0, height() - 1, width(), 1), tokens.hairlineBorder());
}

}  // namespace kiv
