/*
 * Draws and sizes the plot viewer's flat buttons, and wires them to their actions. The setters
 * store state and ask Qt for a new layout, a repaint or both; sizeHint() and paintEvent() then
 * work from that same state. Both walk the same row of optional parts, dot, icon, text and
 * trailing icon, with one gap between neighbours, so a change to the row has to be made in both
 * contentWidth() and paintEvent(). The factory connects each click to an action followed by a
 * refresh, and a helper puts a filled strip of buttons into a sideways scroller.
 */
#include "kiv/app/features/plots/plot_control_button.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/widgets/kit_icons.h"

namespace kiv {
namespace {

// Sizes in logical pixels, shared by the size hint and the painting; kPadX applies on both the
// left and the right.
constexpr int kPadX = 8;
constexpr int kHeight = 24;
constexpr int kButtonIconSize = 14;
constexpr int kButtonGap = 5;
constexpr int kDotSize = 9;

}  // namespace

PlotControlButton::PlotControlButton(const QString& key, const QString& text, const QIcon& icon,
                                     const QString& tooltip, QWidget* parent)
    : QAbstractButton(parent) {
  setObjectName(key);
  setText(text);
  setIcon(icon);
  if (!tooltip.isEmpty()) setToolTip(tooltip);
  setCursor(Qt::PointingHandCursor);
  // Reached with Tab (Space presses it), never taken by a click: the chart keeps the keys.
  setFocusPolicy(Qt::TabFocus);
}

void PlotControlButton::setSelected(bool selected, const QColor& tint) {
  // A refresh can set the same state again on each button; returning here spares the layout and
  // the repaint.
  if (m_selected == selected && m_tint == tint) return;
  m_selected = selected;
  m_tint = tint;
  updateGeometry();
  update();
}

// An empty optional removes the dot. The dot also changes the text colour in paintEvent(), not
// just the width.
void PlotControlButton::setDot(std::optional<QColor> color) {
  m_dot = color;
  updateGeometry();
  update();
}

void PlotControlButton::setTrailingIcon(const QIcon& icon) {
  m_trailing = icon;
  updateGeometry();
  update();
}

void PlotControlButton::setStruck(bool struck) {
  // The line is drawn over the text and takes no room, so a repaint is enough and the layout
  // stays.
  m_struck = struck;
  update();
}

void PlotControlButton::setSquare(int side) {
  // Any value above 0 makes sizeHint() ignore the content and the reserved text; 0 returns to the
  // measured width.
  m_square = side;
  updateGeometry();
}

void PlotControlButton::setReservedText(const QString& text) {
  m_reserved = text;
  updateGeometry();
}

// The family comes from the widget's font, while size and weight are fixed here. paintEvent()
// draws with this font, but contentWidth() measures its bold form.
QFont PlotControlButton::textFont() const {
  QFont font = this->font();
  font.setPixelSize(12);
  font.setWeight(m_selected ? QFont::Bold : QFont::Medium);
  return font;
}

// Adds up the parts present and puts a gap only between them. A dot, a text 40 wide and a trailing
// icon give 9 + 40 + 14 = 63, plus two gaps of 5, so 73. The text and the trailing flag are
// parameters so that the reserved text can be measured the same way.
double PlotControlButton::contentWidth(const QString& text, bool trailing) const {
  double width = 0;
  int parts = 0;
  if (m_dot) {
    width += kDotSize;
    ++parts;
  }
  if (!icon().isNull()) {
    width += kButtonIconSize;
    ++parts;
  }
  if (!text.isEmpty()) {
    // Measured bold, so selecting a segment does not move its neighbours.
    QFont bold = textFont();
    bold.setWeight(QFont::Bold);
    width += QFontMetricsF(bold).horizontalAdvance(text);
    ++parts;
  }
  if (trailing) {
    width += kButtonIconSize;
    ++parts;
  }
  // The max keeps a button without any parts at width 0 instead of minus one gap.
  return width + std::max(0, parts - 1) * kButtonGap;
}

QSize PlotControlButton::sizeHint() const {
  if (m_square > 0) return {m_square, m_square};
  double width = contentWidth(text(), !m_trailing.isNull());
  // The trailing icon is counted here even when none is set, so that adding it later does not
  // widen the button.
  if (!m_reserved.isEmpty()) width = std::max(width, contentWidth(m_reserved, true));
  // Rounded up so that a fractional text width is not cut: a content width of 73 gives 89 with the
  // padding.
  return {static_cast<int>(std::ceil(width + 2 * kPadX)), kHeight};
}

void PlotControlButton::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  // The button's own direction, also when the window is drawn through a scaling view whose painter
  // carries the window's.
  painter.setLayoutDirection(layoutDirection());
  painter.setRenderHint(QPainter::Antialiasing);
  // Moved in by half a pixel so that a 1-pixel pen runs along pixel centres and the border stays
  // sharp and inside the widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (m_selected) {
    painter.setPen(QPen(withAlpha(m_tint, 110), 1));
    painter.setBrush(withAlpha(m_tint, 38));
  } else {
    painter.setPen(m_hovered ? QPen(tokens.hairlineBorder(), 1) : QPen(Qt::NoPen));
    painter.setBrush(m_hovered ? tokens.surfaceHover() : QColor(Qt::transparent));
  }
  // Replaces the border pen chosen above, so it has to stay after both branches and before the box
  // is drawn; the fill is kept.
  if (hasFocus()) painter.setPen(QPen(tokens.syntaxResult(), 2));
  painter.drawRoundedRect(box, 6, 6);

  const QColor content = m_selected ? m_tint : tokens.textMuted();
  const double middle = height() / 2.0;
  // A square button centres one icon: at side 24 it starts at (24 - 14) / 2 = 5. Other buttons
  // start at the padding.
  double x = m_square > 0 ? (width() - kButtonIconSize) / 2.0 : kPadX;
  // Centres the actual content in the wider reserved box: 60 in a width of 100 starts at 20. If
  // the button is squeezed below its content, the row starts at the left edge instead of outside
  // it.
  if (!m_reserved.isEmpty()) x = std::max(0.0, (width() - contentWidth(text(), !m_trailing.isNull())) / 2.0);
  if (m_dot) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(*m_dot);
    painter.drawEllipse(QRectF(x, middle - kDotSize / 2.0, kDotSize, kDotSize));
    x += kDotSize + kButtonGap;
  }
  if (!icon().isNull()) {
    painter.drawPixmap(QPointF(x, middle - kButtonIconSize / 2.0),
                       tintedPixmap(icon(), kButtonIconSize, content, devicePixelRatioF()));
    x += kButtonIconSize + kButtonGap;
  }
  if (!text().isEmpty()) {
    const QFont font = textFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    // Beside a dot the text takes the primary colour, as the dot already carries the series
    // colour; striking it out falls back to the content colour.
    painter.setPen(m_dot && !m_struck ? tokens.textPrimary() : content);
    // Measured in the weight being drawn, not in bold as for the size hint, so the strike line and
    // the trailing icon fit the visible text.
    const double textWidth = metrics.horizontalAdvance(text());
    // drawText takes the baseline. With ascent 11 and descent 3 it lies 4 below the middle, so the
    // text reaches 7 above and 7 below it.
    painter.drawText(QPointF(x, middle + (metrics.ascent() - metrics.descent()) / 2), text());
    if (m_struck) {
      painter.setPen(QPen(content, 1));
      painter.drawLine(QPointF(x, middle), QPointF(x + textWidth, middle));
    }
    x += textWidth + kButtonGap;
  }
  if (!m_trailing.isNull()) {
    painter.drawPixmap(QPointF(x, middle - kButtonIconSize / 2.0),
                       tintedPixmap(m_trailing, kButtonIconSize, content, devicePixelRatioF()));
  }
}

void PlotControlButton::enterEvent(QEnterEvent* event) {
  m_hovered = true;
  update();
  QAbstractButton::enterEvent(event);
}

void PlotControlButton::leaveEvent(QEvent* event) {
  m_hovered = false;
  update();
  QAbstractButton::leaveEvent(event);
}

PlotControlButton* PlotControlButtons::add(QBoxLayout& layout, const QString& key, const QString& text,
                                           const QIcon& icon, const QString& tooltip,
                                           std::function<void()> action) const {
  auto* button = new PlotControlButton(key, text, icon, tooltip, &m_window);
  // The window is the context object, so the connection ends with it. The lambda holds its own
  // copies of both functions, so the factory need not outlive the call. Both must be callable,
  // since invoking an empty std::function throws.
  QObject::connect(button, &QAbstractButton::clicked, &m_window,
                   [action = std::move(action), refresh = m_refresh] {
                     // The action runs first because the refresh has to read the state it leaves
                     // behind.
                     action();
                     refresh();
                   });
  layout.addWidget(button);
  return button;
}

QScrollArea* scrollingButtonStrip(QWidget& strip, const QString& name, int extraHeight, QWidget* parent) {
  auto* scroller = new QScrollArea(parent);
  scroller->setObjectName(name);
  // The scroller takes ownership of the strip. Its layout and buttons should be in place by now,
  // because the height is read once below and does not follow later additions.
  scroller->setWidget(&strip);
  // Lets the strip fill a wider viewport; when the viewport is narrower than the strip's minimum,
  // the horizontal bar appears.
  scroller->setWidgetResizable(true);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // A visible horizontal bar takes its height from the viewport. With the vertical bar off,
  // extraHeight is the room that keeps it from covering the strip.
  scroller->setFixedHeight(strip.sizeHint().height() + extraHeight);
  return scroller;
}

}  // namespace kiv

#include "moc_plot_control_button.cpp"
