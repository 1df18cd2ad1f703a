/*
 * Turns a record's samples, the view and a box size into the lines, texts and paths of a 2-D
 * chart, without painting. layoutChart makes a short-lived Chart whose build works in a fixed
 * order: plot size and x range first, then computeYBounds, which needs that x range, then the
 * const steps that add grid, zero lines, series and read-out. Series and read-out share column and
 * yPixel, so the discs follow the curves. Hidden series are left out of the bounds too, so hiding
 * one can rescale the rest.
 */
#include "kiv/app/core/plots/chart_layout.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "kiv/app/core/plots/plot_labels.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/util/number_text.h"

namespace kiv {
namespace {

constexpr double kLeft = 55;
constexpr double kTop = 20;
constexpr double kBottomMargin = 35;
constexpr double kRightDual = 55;
constexpr double kRight = 25;
// Columns far outside the plot are held this far out, so paths stay within what the raster
// engine can address; the clip hides them either way.
constexpr double kFarColumn = 1e7;

struct Bounds {
  double low = 0;
  double high = 0;
};

QFont labelFont(int pixelSize, int weight) {
  QFont font;
  font.setPixelSize(pixelSize);
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

ChartText placedText(const QString& text, const QFont& font, const QColor& color, double left, double top) {
  const QFontMetricsF metrics(font);
  return {QRectF(left, top, metrics.horizontalAdvance(text), metrics.height()), text, font, color};
}

double textWidth(const QFont& font, const QString& text) {
  return QFontMetricsF(font).horizontalAdvance(text);
}

// The values of series i (or the record's ys for a plot without series).
const std::vector<double>& valuesOf(const PlotDataDto& plot, int i) {
  return plot.series.empty() ? plot.ys : plot.series[static_cast<size_t>(i)].values;
}

class Chart {
 public:
  Chart(const PlotDataDto& plot, const ChartView& view, const QSizeF& size, const ChartColors& colors)
      : m_plot(plot), m_view(view), m_size(size), m_colors(colors), m_n(plot.xs.size()) {}

  ChartLayout build() {
    ChartLayout layout;
    const double width = m_size.width();
    const double height = m_size.height();
    // Written as a negated test so that a NaN size is turned away as well, leaving drawn false.
    if (!(width > 0) || !(height > 0)) return layout;
    // Dual mode needs two series in the record; with fewer, yPixel falls through to the linear
    // scale.
    m_dual = m_view.scaleMode == PlotScaleMode::dualAxis && m_plot.series.size() > 1;
    m_plotWidth = width - kLeft - (m_dual ? kRightDual : kRight);
    // The 55 pixels taken off the height are 20 above the plot and 35 below. A 400 by 300 box
    // without a second axis gives a plot 320 wide and 245 high, with m_right at 375 and m_bottom
    // at 265.
    m_plotHeight = height - kLeft;
    if (!(m_plotWidth > 0) || !(m_plotHeight > 0)) return layout;
    m_bottom = kTop + m_plotHeight;
    m_right = kLeft + m_plotWidth;
    // A view that is not finite falls back to the record's x range, then to [0, 1], so no NaN
    // reaches a pixel position.
    m_viewMin = m_view.viewXMin;
    m_viewMax = m_view.viewXMax;
    if (!std::isfinite(m_viewMin) || !std::isfinite(m_viewMax)) {
      m_viewMin = std::isfinite(m_plot.x_min) && std::isfinite(m_plot.x_max) ? m_plot.x_min : 0;
      m_viewMax = std::isfinite(m_plot.x_min) && std::isfinite(m_plot.x_max) ? m_plot.x_max : 1;
    }
    m_a = m_viewMin;
    m_xRange = m_viewMax - m_viewMin;
    if (!(std::abs(m_xRange) >= 1e-9)) m_xRange = 1;  // also a NaN width
    computeYBounds();

    layout.drawn = true;
    layout.dual = m_dual;
    layout.plotRect = QRectF(kLeft, kTop, m_plotWidth, m_plotHeight);
    layout.yMin = m_yMin;
    layout.yMax = m_yMax;
    addGridAndLabels(layout);
    addZeroLines(layout);
    addSeries(layout);
    addReadout(layout);
    return layout;
  }

 private:
  bool seriesVisible(int i) const { return !m_view.hiddenSeries.contains(i); }

  // Samples up to 5% of the range outside the view still shape the y bounds: a view from 0 to 10
  // counts x from -0.5 to 10.5.
  bool xCounts(double x) const {
    const double margin = 0.05 * m_xRange;
    return x >= m_a - margin && x <= m_viewMax + margin;  // false for a NaN x
  }

  void computeYBounds() {
    double yMin = std::numeric_limits<double>::infinity();
    double yMax = -std::numeric_limits<double>::infinity();
    if (!m_plot.series.empty()) {
      for (size_t i = 0; i < m_plot.series.size(); ++i) {
        if (!seriesVisible(static_cast<int>(i))) continue;
        const std::vector<double>& values = m_plot.series[i].values;
        double low = std::numeric_limits<double>::infinity();
        double high = -low;
        for (size_t j = 0; j < std::min(m_n, values.size()); ++j) {
          if (!xCounts(m_plot.xs[j]) || !std::isfinite(values[j])) continue;
          low = std::min(low, values[j]);
          high = std::max(high, values[j]);
        }
        // low is still infinite when no sample counted. The series then gets no entry in
        // m_seriesBounds: the dual labels skip it and yPixel uses the overall range.
        if (!std::isfinite(low)) continue;
        // A flat series gets room on both sides, so its line runs through the middle: all values
        // at 3 give 2 to 4.
        if (high - low == 0 || std::abs(high - low) < 1e-9) {
          low -= 1;
          high += 1;
        }
        m_seriesBounds[static_cast<int>(i)] = {low, high};
        yMin = std::min(yMin, low);
        yMax = std::max(yMax, high);
      }
    } else {
      for (size_t i = 0; i < std::min(m_n, m_plot.ys.size()); ++i) {
        if (!xCounts(m_plot.xs[i]) || !std::isfinite(m_plot.ys[i])) continue;
        yMin = std::min(yMin, m_plot.ys[i]);
        yMax = std::max(yMax, m_plot.ys[i]);
      }
    }
    if (!std::isfinite(yMin) || !std::isfinite(yMax)) {
      yMin = m_plot.y_min;
      yMax = m_plot.y_max;
    }
    // A record whose own range is unusable still gets a finite scale.
    if (!std::isfinite(yMin) || !std::isfinite(yMax)) {
      yMin = 0;
      yMax = 1;
    }
    if (std::abs(yMax - yMin) < 1e-9) {
      yMin -= 1;
      yMax += 1;
    }
    m_yMin = yMin;
    m_yMax = yMax;
    m_yRange = yMax - yMin;
    // Finite ends can lie too far apart: from -1e308 to 1e308 the difference overflows to
    // infinity, and the top label's 0 times infinity would be NaN.
    if (!std::isfinite(m_yRange)) m_yRange = std::numeric_limits<double>::max();
    m_symLo = symLog(yMin);
    m_symHi = symLog(yMax);
    m_symRange = m_symHi - m_symLo;
    if (std::abs(m_symRange) < 1e-9) m_symRange = 1;
  }

  double column(double x) const {
    // Maps the view linearly onto the plot: with a view from 0 to 10 and a plot 320 wide, x = 5
    // lands at 55 + 0.5 * 320 = 215.
    const double px = kLeft + (x - m_a) / m_xRange * m_plotWidth;
    return std::clamp(px, kLeft - kFarColumn, m_right + kFarColumn);
  }

  // Pixel rows grow downwards, so the low end of the range maps to m_bottom and the high end to
  // kTop. The series index matters in dual mode alone, where it picks the bounds.
  double yPixel(double value, int series) const {
    if (m_dual) {
      Bounds bounds{m_yMin, m_yMax};
      if (auto found = m_seriesBounds.find(series); found != m_seriesBounds.end()) bounds = found->second;
      double r = bounds.high - bounds.low;
      // Widening by 1 is lost to rounding for huge values such as 1e17, so the width can still be
      // 0 here.
      if (r == 0 || std::abs(r) < 1e-9) r = 1;
      return m_bottom - (value - bounds.low) / r * m_plotHeight;
    }
    if (m_view.scaleMode == PlotScaleMode::logarithmic)
      return m_bottom - (symLog(value) - m_symLo) / m_symRange * m_plotHeight;
    return m_bottom - (value - m_yMin) / m_yRange * m_plotHeight;
  }

  // The first and second visible series, which label the left and right axes in dual mode.
  std::vector<int> axisSeries() const {
    std::vector<int> found;
    for (size_t i = 0; i < m_plot.series.size() && found.size() < 2; ++i) {
      if (seriesVisible(static_cast<int>(i))) found.push_back(static_cast<int>(i));
    }
    return found;
  }

  void addGridAndLabels(ChartLayout& layout) const {
    const QPen gridPen(withAlpha(m_colors.hairline, 70), 0.8);
    const QFont plain = labelFont(10, 400);
    const QFont bold = labelFont(10, 600);
    const double textHeight = QFontMetricsF(plain).height();
    std::vector<ChartText> rightLabels;
    const std::vector<int> axes = m_dual ? axisSeries() : std::vector<int>{};
    // Six lines each way make five cells. f runs from 0 at the top and left to 1 at the bottom and
    // right, so y labels count down from the high end.
    for (int i = 0; i <= 5; ++i) {
      const double f = i / 5.0;
      const double y = kTop + m_plotHeight * f;
      layout.grid.push_back({QPointF(kLeft, y), QPointF(m_right, y), gridPen});
      const double labelTop = y - textHeight / 2;
      if (m_dual) {
        for (size_t axis = 0; axis < axes.size(); ++axis) {
          const auto found = m_seriesBounds.find(axes[axis]);
          if (found == m_seriesBounds.end()) continue;
          const Bounds& b = found->second;
          const QString text = formatRangeNumber(b.high - (b.high - b.low) * f, b.high - b.low);
          const QColor color = plotSeriesColor(axes[axis], m_colors.accent);
          const double left = axis == 0 ? kLeft - textWidth(bold, text) - 6 : m_right + 6;
          (axis == 0 ? layout.yLabels : rightLabels).push_back(placedText(text, bold, color, left, labelTop));
        }
      } else {
        double value = m_yMax - f * m_yRange;
        if (m_view.scaleMode == PlotScaleMode::logarithmic) {
          const double s = m_symHi - f * m_symRange;
          // Grid lines are evenly spaced on the scaled axis, so each label converts its position
          // back to a value: s = 2 reads 99 and s = -1 reads -9.
          value = s == 0 ? 0 : (s < 0 ? -1.0 : 1.0) * (std::pow(10.0, std::abs(s)) - 1);
        }
        const QString text = formatRangeNumber(value, m_yRange);
        layout.yLabels.push_back(
            placedText(text, plain, m_colors.textMuted, kLeft - textWidth(plain, text) - 6, labelTop));
      }
      const double x = kLeft + m_plotWidth * f;
      layout.grid.push_back({QPointF(x, kTop), QPointF(x, m_bottom), gridPen});
      const QString xText = formatXAxisLabel(m_a + f * m_xRange, m_xRange);
      layout.xLabels.push_back(
          placedText(xText, plain, m_colors.textMuted, x - textWidth(plain, xText) / 2, m_bottom + 6));
    }
    // The right axis's labels were kept apart so that each axis stays one unbroken run from top to
    // bottom.
    layout.yLabels.insert(layout.yLabels.end(), rightLabels.begin(), rightLabels.end());
  }

  void addZeroLines(ChartLayout& layout) const {
    const QPen pen(withAlpha(m_colors.textMuted, 120), 1.2);
    // Dual mode has no common zero, since each series has its own scale. A zero at the very edge
    // of the range still gets its line.
    if (!m_dual && m_yMin <= 0 && 0 <= m_yMax) {
      const double y0 = m_view.scaleMode == PlotScaleMode::logarithmic
                            ? m_bottom - (0 - m_symLo) / m_symRange * m_plotHeight
                            : m_bottom - (0 - m_yMin) / m_yRange * m_plotHeight;
      layout.zeroLines.push_back({QPointF(kLeft, y0), QPointF(m_right, y0), pen});
    }
    if (m_viewMin <= 0 && 0 <= m_viewMax) {
      const double x0 = column(0);
      layout.zeroLines.push_back({QPointF(x0, kTop), QPointF(x0, m_bottom), pen});
    }
  }

  // Builds points, line and fill in one walk over the samples. The values 1, 2, NaN, 4 give three
  // points in two pieces, and connected ends up true because the last sample is finite.
  ChartSeries seriesPaths(int i, const QColor& color, bool backwards) const {
    ChartSeries series;
    series.index = i;
    series.color = color;
    series.backwards = backwards;
    const std::vector<double>& values = valuesOf(m_plot, i);
    bool connected = false;
    for (size_t j = 0; j < std::min(m_n, values.size()); ++j) {
      // A sample without a finite value, or at an x that is not finite, is a gap.
      if (!std::isfinite(values[j]) || !std::isfinite(m_plot.xs[j])) {
        connected = false;
        continue;
      }
      const double px = column(m_plot.xs[j]);
      // Samples outside the counted x range can lie far off the y scale. The limits let the curve
      // leave the plot but keep its coordinates small.
      const double py = std::clamp(yPixel(values[j], i), -80.0, m_bottom + 100);
      series.points.emplace_back(px, py);
      if (connected) {
        series.line.lineTo(px, py);
      } else {
        series.line.moveTo(px, py);
        series.fill.moveTo(px, m_bottom);
        ++series.pieces;
      }
      series.fill.lineTo(px, py);
      connected = true;
    }
    const double baseline = yPixel(0, i);
    // With values from 5 to 10 on the linear scale, zero lies under the plot, so the baseline is
    // held at m_bottom.
    series.baseline = std::isfinite(baseline) ? std::clamp(baseline, kTop, m_bottom) : m_bottom;
    series.connected = connected;
    const bool fillingStyle = m_view.style == Plot2dStyle::line || m_view.style == Plot2dStyle::area;
    // connected is the state after the last sample, so a record that ends in a gap is not filled,
    // whatever came before.
    series.filled = fillingStyle && connected && !backwards;
    return series;
  }

  void addSeries(ChartLayout& layout) const {
    const bool backwards = plotRunsBackwards(m_plot.xs);
    if (m_plot.series.empty()) {
      layout.series.push_back(seriesPaths(0, m_colors.accent, backwards));
      return;
    }
    for (size_t i = 0; i < m_plot.series.size(); ++i) {
      const int index = static_cast<int>(i);
      // A skipped series still uses up its index, so the colours of the others do not shift.
      if (!seriesVisible(index)) continue;
      layout.series.push_back(seriesPaths(index, plotSeriesColor(index, m_colors.accent), backwards));
    }
  }

  void addReadout(ChartLayout& layout) const {
    if (!m_view.hoverPosition || m_n == 0) return;
    const double hoverX = m_view.hoverPosition->x();
    if (!(hoverX >= kLeft && hoverX <= m_right)) return;
    const std::vector<double>& xs = m_plot.xs;
    const double p = std::clamp((hoverX - kLeft) / m_plotWidth, 0.0, 1.0);
    const double xv = m_a + p * m_xRange;
    size_t t = 0;
    size_t u = 0;
    // Takes the first pair of neighbours, left to right, that encloses xv. With none, t and u stay
    // 0 and the first sample is read, as happens left of the data; past the last x, the last
    // sample is read.
    for (size_t k = 0; k + 1 < m_n; ++k) {
      if (xs[k] <= xv && xv <= xs[k + 1]) {
        t = k;
        u = k + 1;
        break;
      }
    }
    if (xv > xs[m_n - 1]) t = u = m_n - 1;
    double frac = 0;
    // The share of the way from t to u: x values 2 and 4 with xv = 2.5 give 0.25, and sample
    // values 10 and 20 then read 12.5. Samples at the same x keep 0, which avoids dividing by
    // zero.
    if (!(std::abs(xs[u] - xs[t]) < 1e-9)) frac = std::clamp((xv - xs[t]) / (xs[u] - xs[t]), 0.0, 1.0);
    if (!std::isfinite(frac)) frac = 0;

    ChartReadout readout;
    readout.xValue = xv;
    const double cross = column(xv);
    readout.crosshair = {QPointF(cross, kTop), QPointF(cross, m_bottom),
                         QPen(withAlpha(m_colors.textMuted, 160), 1.0)};
    const QFont xFont = labelFont(10, 500);
    const QFont valueFont = labelFont(11, 600);
    std::vector<std::pair<QString, std::pair<QFont, QColor>>> lines;
    lines.push_back({QStringLiteral("x: ") + fixedDecimals(xv, 3), {xFont, m_colors.textSecondary}});
    const auto readSeries = [&](int i, const QString& name, const QColor& color) {
      const std::vector<double>& values = valuesOf(m_plot, i);
      // t is never above u, so checking u covers both. A series with a gap at either sample gets
      // no disc and no line.
      if (u >= values.size() || !std::isfinite(values[t]) || !std::isfinite(values[u])) return;
      const double v = values[t] + (values[u] - values[t]) * frac;
      const double row = yPixel(v, i);
      readout.discs.push_back(
          {QPointF(cross, std::isfinite(row) ? std::clamp(row, kTop, m_bottom) : m_bottom), color});
      lines.push_back({name + QStringLiteral(": ") + fixedDecimals(v, 3), {valueFont, color}});
    };
    if (m_plot.series.empty()) {
      readSeries(0, QStringLiteral("y"), m_colors.accent);
    } else {
      for (size_t i = 0; i < m_plot.series.size(); ++i) {
        const int index = static_cast<int>(i);
        if (seriesVisible(index))
          readSeries(index, qtText(m_plot.series[i].name), plotSeriesColor(index, m_colors.accent));
      }
    }

    // The lines laid out as one text, each ending in a line break (so one empty line follows).
    double w = 0;
    double h = 0;
    for (const auto& [text, look] : lines) {
      w = std::max(w, textWidth(look.first, text));
      h += QFontMetricsF(look.first).lineSpacing();
    }
    h += QFontMetricsF(lines.back().second.first).lineSpacing();
    // When the plot is narrower or lower than the box, the box keeps to the plot's left and top.
    const double left = std::max(kLeft, std::min(cross + 10, m_right - w - 16));
    const double top = std::max(kTop, std::min(28.0, m_bottom - h - 16));
    readout.box = QRectF(left, top, w + 16, h + 10);
    double lineTop = top + 5;
    for (const auto& [text, look] : lines) {
      readout.lines.push_back(placedText(text, look.first, look.second, left + 8, lineTop));
      lineTop += QFontMetricsF(look.first).lineSpacing();
    }
    layout.readout = std::move(readout);
  }

  // Both are references, so the record and the view must outlive the Chart; layoutChart builds and
  // drops it within one call.
  const PlotDataDto& m_plot;
  const ChartView& m_view;
  QSizeF m_size;
  ChartColors m_colors;
  size_t m_n = 0;
  bool m_dual = false;
  double m_plotWidth = 0;
  double m_plotHeight = 0;
  double m_bottom = 0;
  double m_right = 0;
  double m_viewMin = 0;
  double m_viewMax = 1;
  double m_a = 0;
  double m_xRange = 1;
  double m_yMin = 0;
  double m_yMax = 1;
  double m_yRange = 1;
  double m_symLo = 0;
  double m_symHi = 0;
  double m_symRange = 1;
  // Keyed by index into the record's series; a hidden series, or one without counted values, has
  // no entry.
  std::map<int, Bounds> m_seriesBounds;
};

}  // namespace

ChartColors ChartColors::current() {
  const AppTokens tokens = AppTokens::current();
  // The values go in by position and must follow the order of the fields; accent is filled from
  // syntaxResult.
  return {tokens.bgPrimary(), tokens.hairlineBorder(), tokens.textMuted(), tokens.syntaxResult(),
          tokens.textSecondary()};
}

bool plotRunsBackwards(const std::vector<double>& xs) {
  const size_t n = xs.size();
  // Compares a few fixed samples instead of scanning: 0, 1, 2 runs forwards, 1, 0, 1 is caught by
  // the first test and 0, 3, 1 by the second, as the middle 3 exceeds the last x.
  return n >= 3 && (xs[1] < xs[0] || xs[n / 2] > xs[n - 1]);
}

ChartLayout layoutChart(const PlotDataDto& plot, const ChartView& view, const QSizeF& size,
                        const ChartColors& colors) {
  return Chart(plot, view, size, colors).build();
}

}  // namespace kiv
