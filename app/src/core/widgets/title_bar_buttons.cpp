#include "kiv/app/core/widgets/title_bar_buttons.h"

#include <QEnterEvent>
#include <QPainter>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/line_icons.h"

namespace kiv {
namespace {

const QColor kCloseRed = QColor::fromRgba(0xFFE81123);
// The close button's glyph on its red hover fill.
const QColor kCloseGlyph = QColor::fromRgba(0xFFFFFFFF);

}  // namespace

TitleButtonColors headerButtonColors(bool hovered, const AppTokens& tokens, std::optional<QColor> fixedIcon,
                                     std::optional<QColor> fixedBackground) {
  TitleButtonColors colors;
  if (fixedBackground) {
    colors.background = fixedBackground;
  } else if (hovered) {
    colors.background = tokens.surfaceHover();
  }
  colors.icon = fixedIcon ? *fixedIcon : (hovered ? tokens.textPrimary() : tokens.textSecondary());
  return colors;
}

TitleButtonColors windowButtonColors(bool hovered, bool isClose, const AppTokens& tokens) {
  if (!hovered) return {std::nullopt, tokens.textSecondary()};
  if (isClose) return {kCloseRed, kCloseGlyph};
  return {tokens.surfaceHover(), tokens.textPrimary()};
}

TitleBarButton::TitleBarButton(QIcon icon, const QString& tooltip, int width, double iconSize,
                               QWidget* parent)
    : QAbstractButton(parent), m_icon(std::move(icon)), m_width(width), m_iconSize(iconSize) {
  setToolTip(tooltip);
  setAccessibleName(tooltip);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void TitleBarButton::setBarIcon(const QIcon& icon) {
  m_icon = icon;
  update();
}

QSize TitleBarButton::sizeHint() const {
  return QSize(m_width, 34);
}

void TitleBarButton::paintEvent(QPaintEvent*) {
  const TitleButtonColors paint = colors();
  QPainter painter(this);
  if (paint.background) painter.fillRect(rect(), *paint.background);
  const int size = qRound(m_iconSize);
  const QRect iconBox(QPoint(0, 0), QSize(size, size));
  painter.drawPixmap(iconBox.translated(rect().center() - iconBox.center()),
                     tintedPixmap(m_icon, size, paint.icon, devicePixelRatioF()));
}

void TitleBarButton::enterEvent(QEnterEvent* event) {
  m_hovered = true;
  update();
  QAbstractButton::enterEvent(event);
}

void TitleBarButton::leaveEvent(QEvent* event) {
  m_hovered = false;
  update();
  QAbstractButton::leaveEvent(event);
}

HeaderIconButton::HeaderIconButton(QIcon icon, const QString& tooltip, ColorSource fixedIconColor,
                                   QWidget* parent)
    : TitleBarButton(std::move(icon), tooltip, kWidth, 15, parent),
      m_fixedIconColor(std::move(fixedIconColor)) {}

TitleButtonColors HeaderIconButton::colors() const {
  std::optional<QColor> fixed;
  if (m_fixedIconColor) fixed = m_fixedIconColor();
  return headerButtonColors(isHovered(), AppTokens::current(), fixed);
}

WindowControlButton::WindowControlButton(QIcon icon, const QString& tooltip, bool isClose, QWidget* parent)
    : TitleBarButton(std::move(icon), tooltip, kWidth, 14.5, parent), m_isClose(isClose) {}

TitleButtonColors WindowControlButton::colors() const {
  return windowButtonColors(isHovered(), m_isClose, AppTokens::current());
}

}  // namespace kiv

namespace kiv {

MoreMenuButton::MoreMenuButton(std::function<bool()> keptOnTop, QWidget* parent)
    : TitleBarButton(moreDotsIcon(), QStringLiteral("More"), kWidth, 18, parent),
      m_keptOnTop(std::move(keptOnTop)) {
  setObjectName(QStringLiteral("title_bar_more"));
}

TitleButtonColors MoreMenuButton::colors() const {
  const AppTokens tokens = AppTokens::current();
  const QColor dots = m_keptOnTop && m_keptOnTop() ? tokens.syntaxResult() : tokens.textMuted();
  return headerButtonColors(isHovered(), tokens, dots);
}

}  // namespace kiv

#include "moc_title_bar_buttons.cpp"
