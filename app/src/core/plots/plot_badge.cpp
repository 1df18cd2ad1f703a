/*
 * Lays out, paints and opens the badge that stands for a plot in a result row. Both
 * layoutPlotBadge overloads describe their kind, let layoutBadgeFrame place the box and its parts,
 * and then fill in a preview of the size the frame reserved. The finished layout carries the
 * geometry, colours and texts, so painting needs no access to the record. openPlotOfLine works
 * from the line itself and chooses between the two kinds in the same order as plotBadgeForLine.
 */
#include "kiv/app/core/plots/plot_badge.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "kiv/app/core/plots/plot3d_icons.h"
#include "kiv/app/core/plots/plot_icons.h"
#include "kiv/app/core/services/feature_windows.h"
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
constexpr double kLabelScale = 0.85;

// What sets one kind of badge apart: its icon, the width and height of its preview, its tooltip.
struct PlotBadgeKind {
  QIcon icon;
  double previewWidth;
  double previewHeight;
  QString tooltip;
};

// The box, icon, preview place and label of a badge; the caller fills in the preview.
PlotBadgeLayout layoutBadgeFrame(const PlotBadgeKind& kind, const QString& label, const QRectF& rowBox,
                                 double rowHeight, double fontSize, bool hovered) {
  const AppTokens tokens = AppTokens::current();
  const QColor accent = tokens.syntaxResult();
  PlotBadgeLayout layout;
  layout.hovered = hovered;
  TextStyle labelStyle = AppTypography::current().codeSnippet();
  labelStyle.size = fontSize * kLabelScale;
  labelStyle.weight = 500;
  layout.labelFont = labelStyle.font();

  const QFontMetricsF metrics(layout.labelFont);
  // Everything but the label: 8 + 14 + 4 + 72 + 4 = 102 for a chart, and 86 for a surface with its
  // 56 wide preview.
  const double fixedWidth = 2 * kSideInset + kIconSize + kGap + kind.previewWidth + kGap;
  // The label alone gives way in a narrow row; its room stops at 0 rather than turning negative.
  const double labelRoom = std::max(0.0, rowBox.width() - fixedWidth);
  const double labelWidth = std::min(metrics.horizontalAdvance(label), labelRoom);
  const double boxWidth = fixedWidth + labelWidth;

  // The right edge is fixed to the row and the width follows the label, so a shorter label moves
  // the left edge to the right.
  layout.box = QRectF(rowBox.right() - boxWidth, rowBox.top(), boxWidth, rowHeight);
  layout.fill = hovered ? tokens.surfaceHover() : tokens.bgSecondary();
  layout.border = hovered ? withAlpha(accent, 160) : tokens.hairlineBorder();
  const double middle = layout.box.center().y();
  // x walks from left to right over icon, preview and label; the steps must add up to fixedWidth,
  // or the label would not end at the right inset.
  double x = layout.box.left() + kSideInset;
  layout.icon = kind.icon;
  layout.iconRect = QRectF(x, middle - kIconSize / 2, kIconSize, kIconSize);
  layout.iconColor = hovered ? accent : tokens.textMuted();
  x += kIconSize + kGap;
  layout.previewRect = QRectF(x, middle - kind.previewHeight / 2, kind.previewWidth, kind.previewHeight);
  x += kind.previewWidth + kGap;
  layout.labelRect = QRectF(x, layout.box.top(), labelWidth, rowHeight);
  layout.label = metrics.elidedText(label, Qt::ElideRight, labelWidth);
  layout.labelColor = hovered ? tokens.textPrimary() : tokens.textSecondary();
  // Uses the full label, so the tooltip still shows what the ellipsis cut off.
  layout.tooltip = kind.tooltip + label;
  return layout;
}

// The icons are drawn once and shared: a column lays its badges out on every paint and pointer move.
const QIcon& chartBadgeIcon() {
  static const QIcon icon = lineChartIcon();
  return icon;
}

const QIcon& surfaceBadgeIcon() {
  static const QIcon icon = cubeIcon();
  return icon;
}

}  // namespace

PlotBadgeLayout layoutPlotBadge(const PlotDataDto& plot, const QRectF& rowBox, double rowHeight,
                                double fontSize, bool hovered) {
  const PlotBadgeKind chart{chartBadgeIcon(), 72, std::max(0.0, rowHeight - 6),
                            translatedKitText("Click to expand plot: ")};
  PlotBadgeLayout layout = layoutBadgeFrame(chart, qtText(plot.label), rowBox, rowHeight, fontSize, hovered);
  // The frame has to come first, because the strokes are fitted to the size of its preview place.
  layout.preview =
      sparklineStrokes(plot, layout.previewRect.size(), hovered, AppTokens::current().syntaxResult());
  return layout;
}

PlotBadgeLayout layoutPlotBadge(const Plot3dDataDto& plot, const QRectF& rowBox, double rowHeight,
                                double fontSize, bool hovered, double yaw) {
  // The preview height follows the row within limits: a row of 24 gives 20, one of 50 stops at 32,
  // and one under 20 gets 16.
  const PlotBadgeKind surface{surfaceBadgeIcon(), 56, std::clamp(rowHeight - 4, 16.0, 32.0),
                              QStringLiteral("Click to expand 3D surface plot: ")};
  PlotBadgeLayout layout =
      layoutBadgeFrame(surface, qtText(plot.label), rowBox, rowHeight, fontSize, hovered);
  layout.preview = plot3dPreview(plot, layout.previewRect.size(), yaw, kPlot3dBadgePitch);
  return layout;
}

std::optional<PlotBadgeLayout> plotBadgeForLine(const LineResultDto& line, const QRectF& rowBox,
                                                double rowHeight, double fontSize, bool hovered, double yaw) {
  // The surface is tested first, so a line carrying both records shows the 3-D badge.
  // openPlotOfLine must keep this order, or a click would open something other than the badge
  // shows.
  if (line.plot3d()) return layoutPlotBadge(*line.plot3d(), rowBox, rowHeight, fontSize, hovered, yaw);
  if (line.plot()) return layoutPlotBadge(*line.plot(), rowBox, rowHeight, fontSize, hovered);
  return std::nullopt;
}

void paintPlotBadge(QPainter& painter, const PlotBadgeLayout& layout, qreal devicePixelRatio) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(layout.border, 1));
  painter.setBrush(layout.fill);
  // Moving the edges in by half a pixel keeps the 1 wide border inside the box, centred on pixel
  // middles.
  painter.drawRoundedRect(layout.box.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  painter.drawPixmap(layout.iconRect.topLeft(), tintedPixmap(layout.icon, qRound(layout.iconRect.width()),
                                                             layout.iconColor, devicePixelRatio));
  // Previews are laid out from their own origin, so both painters get the place's top left to
  // shift them by.
  const QPointF previewAt = layout.previewRect.topLeft();
  // The variant holds one kind at a time, so just one of these two pointers is set.
  if (const std::vector<SparklineStroke>* strokes = layout.strokes())
    paintSparkline(painter, *strokes, previewAt);
  if (const Plot3dPreview* surface = layout.surface())
    paintPlot3dPreview(painter, *surface, previewAt, layout.hovered);
  painter.setFont(layout.labelFont);
  painter.setPen(layout.labelColor);
  painter.drawText(layout.labelRect, Qt::AlignLeft | Qt::AlignVCenter, layout.label);
  painter.restore();
}

// The result tells whether the line carries a plot, not whether a window opened: with no opener
// registered, the call does nothing and still returns true.
bool openPlotOfLine(QWidget* context, const LineResultDto& line) {
  const FeatureWindows& windows = featureWindows();
  if (line.plot3d()) {
    if (windows.openPlot3dStudio) windows.openPlot3dStudio(context, *line.plot3d());
  } else if (line.plot()) {
    if (windows.openPlotViewer) windows.openPlotViewer(context, *line.plot(), qtText(line.raw));
  } else {
    return false;
  }
  return true;
}

}  // namespace kiv
