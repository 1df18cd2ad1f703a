#include "kiv/app/core/widgets/app_button.h"

#include <QPainter>
#include <QPainterPath>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/widgets/kit_icons.h"

namespace kiv {
namespace {

struct VariantRow {
  AppButtonVariant variant;
  const char* name;
};

const VariantRow kVariantNames[] = {
    {AppButtonVariant::primary, "primary"},   {AppButtonVariant::secondary, "secondary"},
    {AppButtonVariant::ghost, "ghost"},       {AppButtonVariant::danger, "danger"},
    {AppButtonVariant::iconOnly, "iconOnly"},
};

const QColor kIndigo = QColor::fromRgba(0xFF6366F1);
const QColor kSecondaryFill = QColor::fromRgba(0xFF1E1E24);
const QColor kSecondaryBorder = QColor::fromRgba(0xFF323238);
constexpr int kDangerFillAlpha = 0x33;
// How much darker a danger button's text is in a light theme (a factor in percent, as
// QColor::darker takes it).
constexpr int kLightDangerInkDarker = 130;
constexpr int kDisabledAlpha = 128;

}  // namespace

QString appButtonVariantText(AppButtonVariant variant) {
  for (const VariantRow& row : kVariantNames) {
    if (row.variant == variant) return QStringLiteral("AppButtonVariant.") + QLatin1String(row.name);
  }
  return {};
}

AppButtonColors appButtonColors(AppButtonVariant variant, bool enabled, const AppTokens& tokens) {
  // The secondary fill is dark: in a light theme, where the text is dark, the button sits on the
  // theme's hover surface instead, so that its label stays readable.
  const QColor secondaryFill = tokens.isDark() ? kSecondaryFill : tokens.surfaceHover();
  const QColor secondaryBorder = tokens.isDark() ? kSecondaryBorder : tokens.hairlineBorder();
  if (!enabled) {
    QColor fill = secondaryFill;
    fill.setAlpha(kDisabledAlpha);
    return {fill, tokens.hairlineBorder(), tokens.textMuted()};
  }
  switch (variant) {
    case AppButtonVariant::primary: return {kIndigo, std::nullopt, tokens.textPrimary()};
    case AppButtonVariant::secondary: return {secondaryFill, secondaryBorder, tokens.textPrimary()};
    case AppButtonVariant::ghost: return {Qt::transparent, std::nullopt, tokens.textSecondary()};
    case AppButtonVariant::danger: {
      QColor fill = tokens.danger();
      fill.setAlpha(kDangerFillAlpha);
      // On its red wash over a light surface the red itself reads too faintly: a darker red there.
      const QColor ink = tokens.isDark() ? tokens.danger() : tokens.danger().darker(kLightDangerInkDarker);
      return {fill, tokens.danger(), ink};
    }
    case AppButtonVariant::iconOnly: return {Qt::transparent, std::nullopt, tokens.textSecondary()};
  }
  return {Qt::transparent, std::nullopt, tokens.textSecondary()};
}

AppButtonMetrics appButtonMetrics(bool compact) {
  if (compact) return {14, 4, QMargins(8, 4, 8, 4), 6};
  return {16, 4, QMargins(12, 8, 12, 8), 6};
}

AppButton::AppButton(AppButtonOptions options, QWidget* parent)
    : QAbstractButton(parent), m_options(std::move(options)) {
  setText(m_options.label);
  // An empty tooltip text shows no tooltip at all.
  if (!m_options.tooltip.isEmpty()) setToolTip(m_options.tooltip);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  m_hover.setDuration(kHoverAnimationMs);
  connect(&m_hover, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    m_hoverAmount = value.toDouble();
    update();
  });
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (m_options.onPressed) m_options.onPressed();
  });
  setOnPressed(m_options.onPressed);
}

void AppButton::setOnPressed(std::function<void()> onPressed) {
  m_options.onPressed = std::move(onPressed);
  setEnabled(static_cast<bool>(m_options.onPressed));
  update();
}

AppButtonColors AppButton::colors() const {
  return appButtonColors(m_options.variant, isEnabled(), AppTokens::current());
}

QSize AppButton::sizeHint() const {
  const AppButtonMetrics metrics = appButtonMetrics(m_options.compact);
  const AppTypography typography = AppTypography::current();
  // The painter takes what the style leaves open (the family, say) from the button's own font.
  const QFontMetrics fontMetrics(
      (m_options.compact ? typography.buttonCompact() : typography.button()).font().resolve(font()));
  const bool hasIcon = !m_options.icon.isNull();
  const bool hasLabel = !m_options.label.isEmpty();
  int width = 0;
  int height = hasIcon ? metrics.iconSize : 0;
  if (hasIcon) width += metrics.iconSize;
  if (hasIcon && hasLabel) width += metrics.gap;
  if (hasLabel) {
    width += fontMetrics.horizontalAdvance(m_options.label);
    height = qMax(height, fontMetrics.height());
  }
  return QSize(width, height).grownBy(metrics.padding);
}

AppButtonContent appButtonContent(const QSize& button, int iconSize, int gap, int labelWidth,
                                  Qt::LayoutDirection direction) {
  const bool hasIcon = iconSize > 0;
  const bool hasLabel = labelWidth > 0;
  const int contentWidth = iconSize + (hasIcon && hasLabel ? gap : 0) + labelWidth;
  const bool mirrored = direction == Qt::RightToLeft;
  // Positions from the leading edge, turned into positions from the left.
  const auto place = [&](int lead, int span) { return mirrored ? button.width() - lead - span : lead; };
  int lead = (button.width() - contentWidth) / 2;
  AppButtonContent content;
  if (hasIcon) {
    content.icon = QRect(place(lead, iconSize), (button.height() - iconSize) / 2, iconSize, iconSize);
    lead += iconSize + (hasLabel ? gap : 0);
  }
  // The label keeps the width it needs; a button narrower than its content cuts it at the far end.
  if (hasLabel) content.label = QRect(place(lead, labelWidth), 0, labelWidth, button.height());
  return content;
}

void AppButton::paintEvent(QPaintEvent*) {
  const AppButtonMetrics metrics = appButtonMetrics(m_options.compact);
  const AppTokens tokens = AppTokens::current();
  const AppButtonColors colors = appButtonColors(m_options.variant, isEnabled(), tokens);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);

  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double hover = isEnabled() ? m_hoverAmount : 0;
  painter.setPen(colors.border ? QPen(*colors.border, 1) : Qt::NoPen);
  painter.setBrush(blendColors(colors.fill, tokens.surfaceHover(), hover));
  painter.drawRoundedRect(box, metrics.radius, metrics.radius);

  const TextStyle style =
      m_options.compact ? AppTypography::current().buttonCompact() : AppTypography::current().button();
  const QFont labelFont = style.font().resolve(font());
  const QFontMetrics fontMetrics(labelFont);
  const bool hasIcon = !m_options.icon.isNull();
  const bool hasLabel = !m_options.label.isEmpty();
  const int labelWidth = hasLabel ? fontMetrics.horizontalAdvance(m_options.label) : 0;
  const AppButtonContent content =
      appButtonContent(size(), hasIcon ? metrics.iconSize : 0, metrics.gap, labelWidth, layoutDirection());
  if (hasIcon) {
    const QPixmap icon = tintedPixmap(m_options.icon, metrics.iconSize, colors.content, devicePixelRatioF());
    painter.drawPixmap(content.icon.topLeft(), icon);
  }
  if (hasLabel) {
    painter.setFont(labelFont);
    painter.setPen(colors.content);
    // The label reads in the direction of its own text ("Browse…" keeps its ellipsis at the end).
    painter.setLayoutDirection(m_options.label.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    painter.drawText(content.label, Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter | Qt::TextDontClip,
                     m_options.label);
  }
}

void AppButton::enterEvent(QEnterEvent* event) {
  animateHover(1);
  QAbstractButton::enterEvent(event);
}

void AppButton::leaveEvent(QEvent* event) {
  animateHover(0);
  QAbstractButton::leaveEvent(event);
}

void AppButton::animateHover(double target) {
  m_hover.stop();
  m_hover.setStartValue(m_hoverAmount);
  m_hover.setEndValue(target);
  m_hover.start();
}

}  // namespace kiv

#include "moc_app_button.cpp"
