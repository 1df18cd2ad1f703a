/*
 * Keeps the whole text apart from what QLabel shows, and works out the shown part again whenever
 * the text, width, font or style changes. Size hints are measured from the whole text, so a cut
 * label can still ask for its full width and grow back.
 */
#include "kiv/app/core/widgets/ellipsis_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <algorithm>

namespace kiv {
namespace {

// The least width the label takes: room for a letter or two and the ellipsis.
constexpr int kLeastElidedWidth = 24;

}  // namespace

EllipsisLabel::EllipsisLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  // Plain text keeps markup from being interpreted, so the characters measured are those drawn.
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  setFullText(text);
}

void EllipsisLabel::setFullText(const QString& text) {
  // The same text again (a view that sets its labels on every change) asks for no new layout.
  if (text == m_fullText) return;
  m_fullText = text;
  updateGeometry();
  // Done at once because the new text may leave the size unchanged, and then no resize event
  // follows.
  refit();
}

void EllipsisLabel::setFixedToolTip(const QString& toolTip) {
  m_fixedToolTip = toolTip;
  refit();
}

QSize EllipsisLabel::sizeHint() const {
  const QMargins margins = contentsMargins();
  const int width =
      fontMetrics().horizontalAdvance(m_fullText) + 2 * margin() + margins.left() + margins.right();
  return {width, QLabel::sizeHint().height()};
}

QSize EllipsisLabel::minimumSizeHint() const {
  // A text narrower than 24 px needs only its own width.
  return {std::min(kLeastElidedWidth, sizeHint().width()), QLabel::minimumSizeHint().height()};
}

void EllipsisLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  refit();
}

void EllipsisLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // Either change can alter the text's width without a resize.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    updateGeometry();
    refit();
  }
}

void EllipsisLabel::refit() {
  // With 100 px of room, a text 130 px wide is cut and one of exactly 100 is kept whole.
  const int room = contentsRect().width() - 2 * margin();
  const QFontMetrics metrics = fontMetrics();
  const bool fits = metrics.horizontalAdvance(m_fullText) <= room;
  const QString shown = fits ? m_fullText : metrics.elidedText(m_fullText, Qt::ElideRight, std::max(0, room));
  if (shown != text()) QLabel::setText(shown);
  setToolTip(!m_fixedToolTip.isEmpty() ? m_fixedToolTip : (fits ? QString() : m_fullText));
}

}  // namespace kiv

#include "moc_ellipsis_label.cpp"
