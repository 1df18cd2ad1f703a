/*
 * Draws a thin overlay thumb for a scroll area and lets it be dragged, while the area's own scroll
 * bar stays hidden but still holds the range and value. The free functions convert between scroll
 * values and thumb positions, and painting and hit testing both use them. Mouse events reach the
 * widget through an event filter on the viewport, and a drag writes back to the hidden bar, whose
 * valueChanged signal then shows the thumb and starts the fade timer.
 */
#include "kiv/app/core/widgets/micro_scrollbar.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "kiv/app/core/theme/app_tokens.h"

namespace kiv {
namespace {

constexpr double kMinThumbLength = 24;
constexpr double kThumbRadius = 8;

QColor withOpacity(QColor color, double opacity) {
  // Scales the alpha the colour already has, so a translucent theme colour becomes fainter still.
  color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
  return color;
}

// The thumb takes the visible page's share of the whole content. With a range of 0 to 300, a page
// of 100 and a strip 200 high, the share is 100 / 400 and the thumb is 50 long.
double thumbLength(const QSizeF& strip, const ScrollRange& range) {
  const double total = double(range.maximum - range.minimum) + range.pageStep;
  const double share = total > 0 ? range.pageStep / total : 1;
  // The lower bound is itself limited to the strip's height, because std::clamp needs its lower
  // bound not to exceed the upper one; a strip under 24 high would break that.
  return std::clamp(strip.height() * share, std::min(kMinThumbLength, strip.height()), strip.height());
}

}  // namespace

MicroThumbStyle microThumbStyle(bool hovered, const AppTokens& tokens) {
  if (hovered) return {6, withOpacity(tokens.textMuted(), 0.6), kThumbRadius};
  return {4, withOpacity(tokens.hairlineBorder(), 0.45), kThumbRadius};
}

std::optional<QRectF> microThumbRect(const QSizeF& strip, const ScrollRange& range, double thickness) {
  // Also keeps the division below from dividing by zero.
  if (range.maximum <= range.minimum || strip.height() <= 0) return std::nullopt;
  const double length = thumbLength(strip, range);
  const double travel = strip.height() - length;
  const double position = double(std::clamp(range.value, range.minimum, range.maximum) - range.minimum) /
                          (range.maximum - range.minimum);
  // Continuing that example, value 150 is halfway, so the top lies at 75 of the 150 units of
  // travel.
  return QRectF(strip.width() - thickness, travel * position, thickness, length);
}

// The inverse of microThumbRect: a top of 75 gives 150 again. Tops outside the travel are held to
// the ends of the range, and a thumb that fills the strip gives the minimum.
int microValueForThumbTop(const QSizeF& strip, const ScrollRange& range, double thumbTop) {
  const double travel = strip.height() - thumbLength(strip, range);
  if (travel <= 0 || range.maximum <= range.minimum) return range.minimum;
  const double position = std::clamp(thumbTop / travel, 0.0, 1.0);
  return range.minimum + qRound(position * (range.maximum - range.minimum));
}

MicroScrollbar::MicroScrollbar(QAbstractScrollArea& area, std::unique_ptr<SingleShotTimer> fadeTimer)
    : QWidget(&area),
      m_area(&area),
      m_viewport(area.viewport()),
      m_bar(area.verticalScrollBar()),
      m_fadeTimer(std::move(fadeTimer)) {
  // Paints only: the pointer is followed through the viewport, so the content keeps its events.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Without tracking, moves arrive only while a button is down, and hovering would go unnoticed.
  area.viewport()->setMouseTracking(true);
  area.viewport()->installEventFilter(this);
  area.installEventFilter(this);
  connect(m_bar, &QScrollBar::valueChanged, this, &MicroScrollbar::onScrolled);
  connect(m_bar, &QScrollBar::rangeChanged, this, [this] { update(); });
  relayout();
  show();
  raise();
}

ScrollRange MicroScrollbar::range() const {
  // The bar may be destroyed before this widget; the empty range then yields no thumb.
  if (!m_bar) return {};
  return {m_bar->minimum(), m_bar->maximum(), m_bar->pageStep(), m_bar->value()};
}

QAbstractScrollArea* MicroScrollbar::liveArea() const {
  // The meta-object of an object being destroyed is that of the class whose destructor runs.
  return qobject_cast<QAbstractScrollArea*>(m_area.data());
}

void MicroScrollbar::relayout() {
  QAbstractScrollArea* area = liveArea();
  if (!area) return;
  const QRect viewport = area->viewport()->geometry();
  setGeometry(viewport.right() + 1 - kStripWidth, viewport.top(), kStripWidth, viewport.height());
  raise();
}

void MicroScrollbar::onScrolled() {
  m_shown = true;
  update();
  m_fadeTimer->start(kFadeDelay, [this] {
    // The drag's release calls onScrolled again, which starts a new delay.
    if (m_dragOffset) return;  // stays while held
    m_shown = false;
    update();
  });
}

void MicroScrollbar::setHovered(bool hovered) {
  if (m_hovered == hovered) return;
  m_hovered = hovered;
  update();
}

bool MicroScrollbar::eventFilter(QObject* watched, QEvent* event) {
  if (!liveArea()) {
    // The area is going (its children, the viewport among them, go after it): nothing is watched.
    watched->removeEventFilter(this);
    return false;
  }
  if (watched == m_area && event->type() == QEvent::Resize) relayout();
  if (watched == m_viewport) {
    if (event->type() == QEvent::Resize) relayout();
    // Returning true keeps the event from the content; this happens only for events that belong to
    // a drag.
    if (handleMouse(event)) return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool MicroScrollbar::handleMouse(QEvent* event) {
  const auto type = event->type();
  if (type == QEvent::Leave) {
    // A drag may leave the viewport, and the thumb keeps its hovered look until the drag ends.
    if (!m_dragOffset) setHovered(false);
    return false;
  }
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) {
    return false;
  }
  const auto* mouse = static_cast<QMouseEvent*>(event);
  QAbstractScrollArea* area = liveArea();
  if (!area) return false;
  // The strip is a child of the area, not of its viewport: map through the area.
  const QPointF local = mapFrom(area, area->viewport()->mapTo(area, mouse->position()));
  setHovered(m_dragOffset || rect().contains(local.toPoint()));
  const auto thumb = microThumbRect(size(), range(), microThumbStyle(true, AppTokens::current()).thickness);
  // A press counts across the strip's whole width at the thumb's height, but only while the thumb
  // is shown; otherwise the content gets it.
  if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && thumb && m_shown &&
      local.y() >= thumb->top() && local.y() <= thumb->bottom() && rect().contains(local.toPoint())) {
    // Remembers where the thumb was gripped, so it does not jump to the pointer. Gripped at 90
    // with its top at 75, the offset is 15; moving to 120 puts the top at 105, which is value 210
    // in the example above.
    m_dragOffset = local.y() - thumb->top();
    return true;
  }
  if (type == QEvent::MouseMove && m_dragOffset && m_bar) {
    m_bar->setValue(microValueForThumbTop(size(), range(), local.y() - *m_dragOffset));
    return true;
  }
  if (type == QEvent::MouseButtonRelease && m_dragOffset) {
    m_dragOffset.reset();
    onScrolled();
    return true;
  }
  return false;
}

void MicroScrollbar::paintEvent(QPaintEvent*) {
  if (!m_shown) return;
  const MicroThumbStyle style = microThumbStyle(m_hovered, AppTokens::current());
  const auto thumb = microThumbRect(size(), range(), style.thickness);
  if (!thumb) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(style.color);
  painter.drawRoundedRect(*thumb, style.radius, style.radius);
}

}  // namespace kiv

#include "moc_micro_scrollbar.cpp"
