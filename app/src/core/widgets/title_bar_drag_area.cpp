/*
 * Paints the mark and the name at the leading end of the title bar, lays the search box out after
 * them, and turns mouse gestures into two signals. Positions are first worked out as if the window
 * read from left to right, then flipped by QStyle::visualRect, so painting and the placing of the
 * child box follow one set of numbers. A left press stores its point in m_pressedAt, a long enough
 * move uses it up and emits dragRequested, and a release or double click clears it. The search box
 * is a separate button that draws itself from the current theme.
 */
#include "kiv/app/core/widgets/title_bar_drag_area.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/core/widgets/line_icons.h"

namespace kiv {
namespace {

// Logical pixels along the bar: the mark's box is 16 + 2 * 2 = 20 wide and starts at 8, so the
// title starts at 8 + 20 + 8 = 36. A title 40 wide ends at 76 and the search box starts at 88.
constexpr int kMargin = 8;
constexpr int kMarkIcon = 16;
constexpr int kMarkPadding = 2;
constexpr int kMarkToTitle = 8;
constexpr int kTitleToSearch = 12;
const QColor kMarkIconColor = QColor::fromRgba(0xFF818CF8);
const QColor kMarkFill = QColor::fromRgba(0x286366F1);  // indigo at alpha 40

// Used both to measure the title and to draw it. The two must share the bold weight, or the search
// box would be placed for a text of another width.
TextStyle titleStyle() {
  TextStyle style = AppTypography::current().windowTitle();
  style.weight = 700;
  style.color = AppTokens::current().textPrimary();
  return style;
}

}  // namespace

SearchCommandsBox::SearchCommandsBox(QWidget* parent) : QAbstractButton(parent) {
  setObjectName(QStringLiteral("title_bar_search"));
  setCursor(Qt::PointingHandCursor);
  // A click leaves the keyboard focus where it was.
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(placeholder());
}

QString SearchCommandsBox::placeholder() const {
  return translatedKitText("Search commands, samples, help…");
}

void SearchCommandsBox::paintEvent(QPaintEvent*) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(tokens.hairlineBorder(), 1));
  painter.setBrush(tokens.bgPrimary());
  // The pen is one pixel wide and centred on the path, so the half-pixel inset keeps the border
  // inside the widget and on whole pixels.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);

  constexpr int iconSize = 14;
  const QRect icon(8, (height() - iconSize) / 2, iconSize, iconSize);
  painter.drawPixmap(mirrored(icon),
                     tintedPixmap(searchIcon(), iconSize, tokens.textMuted(), devicePixelRatioF()));

  TextStyle hintStyle = AppTypography::current().telemetryLabel();
  hintStyle.size = 10;
  const QString hint = QStringLiteral("Ctrl+K");
  const QFontMetrics hintMetrics(hintStyle.font());
  const QRect hintRect(width() - 8 - hintMetrics.horizontalAdvance(hint), 0,
                       hintMetrics.horizontalAdvance(hint), height());
  painter.setFont(hintStyle.font());
  painter.setPen(tokens.textMuted());
  painter.drawText(mirrored(hintRect), Qt::AlignVCenter | Qt::AlignHCenter, hint);

  TextStyle textStyle = AppTypography::current().windowTitle();
  textStyle.size = 11.5;
  // QRect::right() is the last pixel inside, here 21, so the text starts at 28 and ends 8 before
  // the hint. In a box 340 wide with a hint 40 wide, the hint starts at 292 and the text gets 256
  // pixels. The lower bound of 0 covers a hint that leaves no room.
  const QRect textRect(icon.right() + 7, 0, std::max(0, hintRect.left() - 8 - icon.right() - 7), height());
  const QFontMetrics textMetrics(textStyle.font());
  painter.setFont(textStyle.font());
  // The pen is still the muted colour set for the hint.
  painter.drawText(mirrored(textRect),
                   Qt::AlignVCenter | QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft),
                   textMetrics.elidedText(placeholder(), Qt::ElideRight, textRect.width()));
}

QRect SearchCommandsBox::mirrored(const QRect& box) const {
  return QStyle::visualRect(layoutDirection(), rect(), box);
}

TitleBarDragArea::TitleBarDragArea(QString title, QWidget* parent)
    : QWidget(parent), m_title(std::move(title)), m_search(new SearchCommandsBox(this)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The mark, the name and the search box from the leading edge: the left, or the right in a
// right-to-left window.
QRect TitleBarDragArea::logicalMarkRect() const {
  const int side = kMarkIcon + 2 * kMarkPadding;
  return QRect(kMargin, (height() - side) / 2, side, side);
}

QRect TitleBarDragArea::logicalTitleRect() const {
  const QFontMetrics metrics(titleStyle().font());
  // The + 1 steps from the last pixel of the mark to the first one after it.
  return QRect(logicalMarkRect().right() + 1 + kMarkToTitle, 0, metrics.horizontalAdvance(m_title), height());
}

QRect TitleBarDragArea::markRect() const {
  return QStyle::visualRect(layoutDirection(), rect(), logicalMarkRect());
}

QRect TitleBarDragArea::titleRect() const {
  return QStyle::visualRect(layoutDirection(), rect(), logicalTitleRect());
}

// Needs the current size and title width. With a title 40 wide the box starts at 88: a bar of 600
// leaves 504, cut to 340, while a bar of 300 leaves 204, used as it is. Below 120 the box keeps
// its minimum width and reaches into the margin.
void TitleBarDragArea::placeSearchBox() {
  const int left = logicalTitleRect().right() + 1 + kTitleToSearch;
  const int room = width() - kMargin - left;
  const int boxWidth = std::clamp(room, SearchCommandsBox::kMinWidth, SearchCommandsBox::kMaxWidth);
  const QRect box(left, (height() - SearchCommandsBox::kBoxHeight) / 2, boxWidth,
                  SearchCommandsBox::kBoxHeight);
  m_search->setGeometry(QStyle::visualRect(layoutDirection(), rect(), box));
}

void TitleBarDragArea::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeSearchBox();
}

void TitleBarDragArea::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A change of direction need not bring a resize, so the child box is moved here; the mark and
  // the title are flipped at each paint.
  if (event->type() == QEvent::LayoutDirectionChange) placeSearchBox();
}

void TitleBarDragArea::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRect mark = markRect();
  painter.setPen(Qt::NoPen);
  painter.setBrush(kMarkFill);
  painter.drawRoundedRect(mark, 4, 4);
  // Taking the padding off each side leaves 16 by 16, the size the icon is tinted at.
  painter.drawPixmap(mark.adjusted(kMarkPadding, kMarkPadding, -kMarkPadding, -kMarkPadding),
                     tintedPixmap(calculatorIcon(), kMarkIcon, kMarkIconColor, devicePixelRatioF()));
  const TextStyle style = titleStyle();
  painter.setFont(style.font());
  painter.setPen(style.color);
  painter.drawText(titleRect(), Qt::AlignVCenter | Qt::AlignLeft, m_title);
}

void TitleBarDragArea::mousePressEvent(QMouseEvent* event) {
  // Only the left button arms a drag. The point is in widget coordinates, as are those it is
  // compared with in mouseMoveEvent().
  if (event->button() == Qt::LeftButton) m_pressedAt = event->position().toPoint();
  event->accept();
}

void TitleBarDragArea::mouseMoveEvent(QMouseEvent* event) {
  if (!m_pressedAt || !(event->buttons() & Qt::LeftButton)) return;
  // Small shakes during a click do not count as a drag. The distance is the sum of both axes: with
  // a threshold of 10, a move of 6 across and 4 down is enough.
  if ((event->position().toPoint() - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
    return;
  m_pressedAt.reset();  // one drag per press; the system moves the window from here
  emit dragRequested();
}

void TitleBarDragArea::mouseReleaseEvent(QMouseEvent* event) {
  m_pressedAt.reset();
  event->accept();
}

void TitleBarDragArea::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends this event in place of the second press, so nothing is armed and moving the mouse
  // before the release starts no drag.
  m_pressedAt.reset();
  if (event->button() == Qt::LeftButton) emit doubleClicked();
  event->accept();
}

}  // namespace kiv

#include "moc_title_bar_drag_area.cpp"
