/*
 * Draws a chart whose geometry, fonts and texts have already been worked out in a ChartLayout;
 * nothing is measured here beyond a font's ascent. paintChart goes from back to front: grid,
 * labels and zero lines, then the series inside a clip, then the read-out over everything. The
 * helpers set the pen, brush or font they need and do not put them back, so paintChart brackets
 * the work with save and restore.
 */
#include "kiv/app/features/plots/chart_painter.h"

#include <QLinearGradient>
#include <QPainter>

#include "kiv/app/core/theme/color_blend.h"

namespace kiv {
namespace {

// The light rim around a scatter point, the same in every theme.
const QColor kScatterRim = QColor::fromRgba(0xC8FFFFFF);

void drawText(QPainter& painter, const ChartText& text) {
  painter.setFont(text.font);
  painter.setPen(text.color);
  // QPainter places text at its baseline, so the font's ascent is added to the top of the
  // rectangle: a top of 10 and an ascent of 12 put the baseline at 22.
  painter.drawText(text.rect.topLeft() + QPointF(0, QFontMetricsF(text.font).ascent()), text.text);
}

void drawLine(QPainter& painter, const ChartLine& line) {
  painter.setPen(line.pen);
  painter.drawLine(line.from, line.to);
}

void fillUnder(QPainter& painter, const ChartSeries& series, const QRectF& plot, int topAlpha,
               int bottomAlpha) {
  // The series is const and its path is needed again on the next paint, so the closing edge is
  // added to a copy.
  QPainterPath fill = series.fill;
  // The closing edge runs outside the clip, so only the area under the curve shows.
  fill.lineTo(plot.right() + 200, plot.bottom());
  fill.closeSubpath();
  // The gradient spans the plot's height and not the curve's, so the same height has the same
  // opacity in every series of a style.
  QLinearGradient gradient(plot.topLeft(), plot.bottomLeft());
  gradient.setColorAt(0, withAlpha(series.color, topAlpha));
  gradient.setColorAt(1, withAlpha(series.color, bottomAlpha));
  painter.fillPath(fill, gradient);
}

void strokeLine(QPainter& painter, const ChartSeries& series, double width) {
  painter.setPen(QPen(series.color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(series.line);
}

void drawStyledSeries(QPainter& painter, const ChartSeries& series, const QRectF& plot, Plot2dStyle style,
                      const ChartColors& colors) {
  switch (style) {
    case Plot2dStyle::line:
      if (series.filled) fillUnder(painter, series, plot, 35, 0);
      strokeLine(painter, series, 2.2);
      break;
    case Plot2dStyle::area:
      if (series.filled) fillUnder(painter, series, plot, 120, 25);
      strokeLine(painter, series, 2.4);
      break;
    case Plot2dStyle::stem:
      // The stem is drawn before its marker, whose background-coloured fill then hides the stem's
      // end and makes the circle look hollow. Both pens are set again for each point because they
      // alternate.
      for (const QPointF& point : series.points) {
        painter.setPen(QPen(withAlpha(series.color, 190), 1.4));
        painter.drawLine(QPointF(point.x(), series.baseline), point);
        painter.setPen(QPen(series.color, 1.8));
        painter.setBrush(colors.bgPrimary);
        painter.drawEllipse(point, 3.2, 3.2);
      }
      break;
    case Plot2dStyle::scatter:
      for (const QPointF& point : series.points) {
        painter.setPen(QPen(kScatterRim, 1.2));
        painter.setBrush(series.color);
        painter.drawEllipse(point, 3.5, 3.5);
      }
      break;
  }
}

}  // namespace

void paintChart(QPainter& painter, const ChartLayout& layout, Plot2dStyle style, const ChartColors& colors) {
  if (!layout.drawn) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  for (const ChartLine& line : layout.grid) drawLine(painter, line);
  for (const ChartText& label : layout.yLabels) drawText(painter, label);
  for (const ChartText& label : layout.xLabels) drawText(painter, label);
  for (const ChartLine& line : layout.zeroLines) drawLine(painter, line);

  // This inner save limits the clip to the series. Without its restore, the read-out box and discs
  // would be cut off at the plot's edge.
  painter.save();
  painter.setClipRect(layout.plotRect);
  for (const ChartSeries& series : layout.series)
    drawStyledSeries(painter, series, layout.plotRect, style, colors);
  painter.restore();

  if (layout.readout) {
    const ChartReadout& readout = *layout.readout;
    drawLine(painter, readout.crosshair);
    // The crosshair's pen is still set at this point and would outline the discs.
    painter.setPen(Qt::NoPen);
    for (const ChartDisc& disc : readout.discs) {
      painter.setBrush(disc.color);
      painter.drawEllipse(disc.center, 4.5, 4.5);
    }
    QPen outline(colors.hairline, 1);
    outline.setCosmetic(true);  // one device pixel wide
    painter.setPen(outline);
    painter.setBrush(withAlpha(colors.bgPrimary, 240));
    painter.drawRoundedRect(readout.box, 4, 4);
    for (const ChartText& line : readout.lines) drawText(painter, line);
  }
  painter.restore();
}

}  // namespace kiv
