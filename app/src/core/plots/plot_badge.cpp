#include "kiv/app/core/plots/plot_badge.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "kiv/app/core/plots/plot_icons.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/kit_text.h"

namespace kiv {
namespace {

constexpr double kSideInset = 4;
constexpr double kIconSize = 14;
constexpr double kGap = 4;
constexpr double kSparklineWidth = 72;
constexpr double kLabelScale = 0.85;

}  // namespace

PlotBadgeLayout layoutPlotBadge(const PlotDataDto& plot, const QRectF& rowBox, double rowHeight,
                                double fontSize, bool hovered) {
  const AppTokens tokens = AppTokens::current();
  const QColor accent = tokens.syntaxResult();
  PlotBadgeLayout layout;
  TextStyle labelStyle = AppTypography::current().codeSnippet();
  labelStyle.size = fontSize * kLabelScale;
  labelStyle.weight = 500;
  layout.labelFont = labelStyle.font();

  const QString label = qtText(plot.label);
  const QFontMetricsF metrics(layout.labelFont);
  const double fixedWidth = 2 * kSideInset + kIconSize + kGap + kSparklineWidth + kGap;
  const double labelRoom = std::max(0.0, rowBox.width() - fixedWidth);
  const double labelWidth = std::min(metrics.horizontalAdvance(label), labelRoom);
  const double boxWidth = fixedWidth + labelWidth;

  layout.box = QRectF(rowBox.right() - boxWidth, rowBox.top(), boxWidth, rowHeight);
  layout.fill = hovered ? tokens.surfaceHover() : tokens.bgSecondary();
  layout.border = hovered ? withAlpha(accent, 160) : tokens.hairlineBorder();
  const double middle = layout.box.center().y();
  double x = layout.box.left() + kSideInset;
  layout.iconRect = QRectF(x, middle - kIconSize / 2, kIconSize, kIconSize);
  layout.iconColor = hovered ? accent : tokens.textMuted();
  x += kIconSize + kGap;
  const double sparkHeight = std::max(0.0, rowHeight - 6);
  layout.sparklineRect = QRectF(x, middle - sparkHeight / 2, kSparklineWidth, sparkHeight);
  layout.strokes = sparklineStrokes(plot, layout.sparklineRect.size(), hovered, accent);
  x += kSparklineWidth + kGap;
  layout.labelRect = QRectF(x, layout.box.top(), labelWidth, rowHeight);
  layout.label = metrics.elidedText(label, Qt::ElideRight, labelWidth);
  layout.labelColor = hovered ? tokens.textPrimary() : tokens.textSecondary();
  layout.tooltip = translatedKitText("Click to expand plot: ") + label;
  return layout;
}

void paintPlotBadge(QPainter& painter, const PlotBadgeLayout& layout, qreal devicePixelRatio) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(layout.border, 1));
  painter.setBrush(layout.fill);
  painter.drawRoundedRect(layout.box.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  painter.drawPixmap(layout.iconRect.topLeft(), tintedPixmap(lineChartIcon(), qRound(layout.iconRect.width()),
                                                             layout.iconColor, devicePixelRatio));
  paintSparkline(painter, layout.strokes, layout.sparklineRect.topLeft());
  painter.setFont(layout.labelFont);
  painter.setPen(layout.labelColor);
  painter.drawText(layout.labelRect, Qt::AlignLeft | Qt::AlignVCenter, layout.label);
  painter.restore();
}

}  // namespace kiv

namespace kiv {

std::optional<PlotBadgeLayout> plotBadgeForLine(const LineResultDto& line, const QRectF& rowBox,
                                                double rowHeight, double fontSize, bool hovered) {
  if (line.plot3d || !line.plot) return std::nullopt;
  return layoutPlotBadge(*line.plot, rowBox, rowHeight, fontSize, hovered);
}

}  // namespace kiv
