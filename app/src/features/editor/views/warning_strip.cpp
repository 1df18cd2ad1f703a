/*
 * Provides a strip that starts hidden, shows a wrapping message and paints its own background.
 * Subclasses call showMessage to reveal it and add widgets through row(). Background colours are
 * read at each paint, the text colour when a message is shown.
 */
#include "kiv/app/features/editor/views/warning_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/ui_fonts.h"
#include "kiv/app/core/widgets/app_button.h"

namespace kiv {
namespace {

constexpr int kWarningMarkWidth = 3;

QColor warningColor(const AppTokens& tokens) {
  return appButtonColors(AppButtonVariant::danger, true, tokens).content;
}

}  // namespace

WarningStrip::WarningStrip(QWidget* parent) : QFrame(parent) {
  m_row = new QHBoxLayout(this);
  m_row->setContentsMargins(14, 6, 10, 6);
  m_row->setSpacing(10);
  m_label = new QLabel(this);
  m_label->setWordWrap(true);
  m_label->setFont(interfaceFont(12.5));
  // Plain text keeps a message containing "<" from being taken for rich text.
  m_label->setTextFormat(Qt::PlainText);
  // The label takes the spare width, so widgets added later sit at the right end.
  m_row->addWidget(m_label, 1);
  setVisible(false);
}

QString WarningStrip::text() const {
  return m_label->text();
}

void WarningStrip::showMessage(const QString& message) {
  m_label->setText(message);
  QPalette palette = m_label->palette();
  palette.setColor(QPalette::WindowText, AppTokens::current().textPrimary());
  m_label->setPalette(palette);
  setVisible(true);
  update();
}

void WarningStrip::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  QColor wash = warningColor(tokens);
  wash.setAlphaF(0.12);
  painter.fillRect(rect(), tokens.bgSecondary());
  // The 12% wash needs the opaque fill beneath it; the mark and the hairline come last so that it
  // does not tint them.
  painter.fillRect(rect(), wash);
  painter.fillRect(QRect(0, 0, kWarningMarkWidth, height()), warningColor(tokens));
  painter.fillRect(QRect(0, height() - 1, width(), 1), tokens.hairlineBorder());
}

}  // namespace kiv
