/*
 * Keeps the visible x range, hidden curves, scale and style of a 2-D plot, and does the arithmetic
 * for zooming, panning and the texts about them. Zoom is measured by comparing the view's ends
 * with the record's own range, which stays unchanged. Button and wheel zooming meet in
 * applyZoom(), which applies the width limits; the other moves set the ends directly. Bounds and
 * texts are computed when asked for, so a caller must fetch them again after a change.
 */
#include "kiv/app/features/plots/plot_viewer_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kiv/app/core/plots/plot_labels.h"
#include "kiv/app/core/util/number_text.h"
#include "kiv/app/core/widgets/kit_text.h"

namespace kiv {
namespace {

// isZoomed() applies this both to the zoom ratio and, in x units, to the left end.
constexpr double kZoomedTolerance = 0.02;
constexpr double kMinViewWidth = 1e-4;
constexpr double kMaxViewMultiple = 25;

// Keeps divisors usable: a zero, infinite or NaN width becomes 1, and a reversed range counts by
// its size.
double widthOr1(double width) {
  return std::abs(width) < 1e-9 || !std::isfinite(width) ? 1 : std::abs(width);
}

}  // namespace

PlotViewerState::PlotViewerState(PlotDataDto plot) : m_plot(std::move(plot)) {
  m_scaleMode = m_plot.series.size() < 2 ? PlotScaleMode::linear : PlotScaleMode::dualAxis;
  resetZoom();
}

ChartView PlotViewerState::chartView() const {
  // The values are matched by position, so their order must follow the fields of ChartView.
  return ChartView{m_hoverPosition, m_hiddenSeries, m_scaleMode, m_style, m_viewXMin, m_viewXMax};
}

double PlotViewerState::currentDomainRange() const {
  return widthOr1(m_viewXMax - m_viewXMin);
}

double PlotViewerState::baseDomainRange() const {
  return widthOr1(m_plot.x_max - m_plot.x_min);
}

double PlotViewerState::zoomFactor() const {
  // A record 10 wide seen through a view 5 wide gives 2; values below 1 mean zoomed out.
  return baseDomainRange() / currentDomainRange();
}

int PlotViewerState::effectiveSeriesCount() const {
  // Without series the plain ys values form the one curve.
  return m_plot.series.empty() ? 1 : static_cast<int>(m_plot.series.size());
}

bool PlotViewerState::isZoomed() const {
  // Panning keeps the ratio at 1, so the left end is compared too: [0, 10] moved to [2.5, 12.5]
  // counts as zoomed.
  return std::abs(zoomFactor() - 1) > kZoomedTolerance ||
         std::abs(m_viewXMin - m_plot.x_min) > kZoomedTolerance;
}

bool PlotViewerState::isSymmetricDomain() const {
  return m_plot.x_min <= -4.9 && m_plot.x_max >= 4.9;
}

bool PlotViewerState::isDualAxisActive() const {
  return m_scaleMode == PlotScaleMode::dualAxis && m_plot.series.size() > 1;
}

double PlotViewerState::plotWidthIn(double areaWidth) const {
  const double width = areaWidth - kLeftMargin - (isDualAxisActive() ? 55 : 25);
  // The lower limit of 1 lets wheel() and dragBy() divide by the result even in a tiny area.
  return std::isfinite(width) ? std::clamp(width, 1.0, 5000.0) : 1.0;
}

void PlotViewerState::zoomIn(double centerFraction, double step) {
  applyZoom(centerFraction, 1 / step);
}

void PlotViewerState::zoomOut(double centerFraction, double step) {
  applyZoom(centerFraction, step);
}

// The point under the anchor stays in place. For [0, 10], fraction 0.25 and factor 0.8, the anchor
// is 2.5 and the new view [0.5, 8.5], where 2.5 again lies a quarter of the way in.
void PlotViewerState::applyZoom(double anchorFraction, double factor) {
  const double w = currentDomainRange();
  const double next = w * factor;
  // A step past a limit is dropped whole, not shortened, so the view stays as it was.
  if (!std::isfinite(next) || next < kMinViewWidth) return;
  if (next > kMaxViewMultiple * baseDomainRange()) return;
  const double anchor = m_viewXMin + w * anchorFraction;
  m_viewXMin = anchor - next * anchorFraction;
  m_viewXMax = anchor + next * (1 - anchorFraction);
}

void PlotViewerState::panByFraction(double fraction) {
  const double d = currentDomainRange() * fraction;
  m_viewXMin += d;
  m_viewXMax += d;
}

// The multiple refers to the record's range, so pressing 2x twice changes nothing more. With a
// record 10 wide, a view of [0, 4] becomes [-0.5, 4.5].
void PlotViewerState::setPresetMultiplier(double multiplier) {
  const double center = (m_viewXMin + m_viewXMax) / 2;
  const double w = baseDomainRange() / multiplier;
  m_viewXMin = center - w / 2;
  m_viewXMax = center + w / 2;
}

bool PlotViewerState::setCustomDomain(double min, double max) {
  if (!std::isfinite(min) || !std::isfinite(max) || !(min < max)) return false;
  m_viewXMin = min;
  m_viewXMax = max;
  return true;
}

void PlotViewerState::resetZoom() {
  // A record whose own range is unusable opens on [0, 1].
  if (std::isfinite(m_plot.x_min) && std::isfinite(m_plot.x_max)) {
    m_viewXMin = m_plot.x_min;
    m_viewXMax = m_plot.x_max;
  } else {
    m_viewXMin = 0;
    m_viewXMax = 1;
  }
}

void PlotViewerState::toggleSeries(int index) {
  // The limit leaves one curve visible. With a single curve it is 0, so toggling hides nothing.
  if (m_hiddenSeries.contains(index)) {
    m_hiddenSeries.remove(index);
  } else if (m_hiddenSeries.size() < effectiveSeriesCount() - 1) {
    m_hiddenSeries.insert(index);
  } else {
    m_hiddenSeries.clear();  // the last visible series: everything shows again
  }
}

void PlotViewerState::wheel(double pointerX, double verticalDelta, double areaWidth) {
  if (verticalDelta == 0 || !std::isfinite(pointerX)) return;
  // Over the margins the clamp makes the nearest plot edge the anchor.
  const double anchor = std::clamp((pointerX - kLeftMargin) / plotWidthIn(areaWidth), 0.0, 1.0);
  // Only the sign of the delta counts, and one step each way cancels out, as 0.8 times 1.25 is 1.
  applyZoom(anchor, verticalDelta < 0 ? 0.8 : 1.25);
}

void PlotViewerState::dragBy(double horizontalDelta, double areaWidth) {
  if (!std::isfinite(horizontalDelta)) return;
  // The minus sign makes the curve follow the hand: 50 of 500 pixels to the right in a view 10
  // wide shifts it by -1.
  const double shift = -(horizontalDelta / plotWidthIn(areaWidth)) * currentDomainRange();
  m_viewXMin += shift;
  m_viewXMax += shift;
}

std::pair<double, double> PlotViewerState::boundsOver(const std::vector<int>& indices, double a,
                                                      double b) const {
  // Points up to 5% outside count as well: a view of [0, 10] takes x from -0.5 to 10.5.
  const double margin = std::abs(b - a) * 0.05;
  const double from = a - margin;
  const double to = b + margin;
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  const auto take = [&](const std::vector<double>& values) {
    for (size_t k = 0; k < std::min(m_plot.xs.size(), values.size()); ++k) {
      const double x = m_plot.xs[k];
      // NaN has its own test because it would pass both range comparisons.
      if (std::isnan(x) || x < from || x > to || !std::isfinite(values[k])) continue;
      low = std::min(low, values[k]);
      high = std::max(high, values[k]);
    }
  };
  if (m_plot.series.empty()) {
    take(m_plot.ys);
  } else {
    for (int index : indices) take(m_plot.series[static_cast<size_t>(index)].values);
  }
  // NaN as the first value tells the callers that no point was found, and each puts its own
  // fallback in place.
  if (!std::isfinite(low)) return {std::numeric_limits<double>::quiet_NaN(), 0};
  if (high - low >= 1e-9) return {low, high};
  // A flat curve at 3 gets the range [2, 4], so it never has zero height.
  return {low - 1, high + 1};
}

std::pair<double, double> PlotViewerState::activeBounds(double a, double b) const {
  std::vector<int> visible;
  for (size_t j = 0; j < m_plot.series.size(); ++j) {
    if (!m_hiddenSeries.contains(static_cast<int>(j))) visible.push_back(static_cast<int>(j));
  }
  const auto bounds = boundsOver(visible, a, b);
  if (std::isnan(bounds.first)) return {m_plot.y_min, m_plot.y_max};
  return bounds;
}

std::pair<double, double> PlotViewerState::seriesBounds(int index, double a, double b) const {
  // Must come before boundsOver(), which uses the index unchecked.
  if (index < 0 || index >= static_cast<int>(m_plot.series.size())) return {0, 1};
  const auto bounds = boundsOver({index}, a, b);
  if (std::isnan(bounds.first)) return {0, 1};
  return bounds;
}

// Examples of the steps: 12 gives "12x", 2.5 gives "2.5x", 1.2 gives "120%" and 0.5 gives "50%".
QString PlotViewerState::zoomFactorLabel() const {
  const double f = zoomFactor();
  if (f >= 10) return fixedDecimals(f, 0) + QLatin1Char('x');
  if (f >= 1.5) return fixedDecimals(f, 1) + QLatin1Char('x');
  if (f > 0.95 && f < 1.05) return QStringLiteral("100%");
  return fixedDecimals(f * 100, 0) + QLatin1Char('%');
}

QString PlotViewerState::domainBadgeText() const {
  return QStringLiteral("x ∈ [") + fixedDecimals(m_viewXMin, 2) + QStringLiteral(", ") +
         fixedDecimals(m_viewXMax, 2) + QLatin1Char(']');
}

QString PlotViewerState::footerRangeText() const {
  const auto range = [](std::pair<double, double> bounds) {
    return formatRangeEnds(bounds.first, bounds.second);
  };
  if (isDualAxisActive()) {
    std::vector<int> visible;
    // The first two visible curves supply the axes; with fewer than two, the common y range below
    // is used.
    for (size_t j = 0; j < m_plot.series.size() && visible.size() < 2; ++j) {
      if (!m_hiddenSeries.contains(static_cast<int>(j))) visible.push_back(static_cast<int>(j));
    }
    if (visible.size() == 2) {
      return translatedKitText("Dual Axes • Left: ") +
             range(seriesBounds(visible[0], m_viewXMin, m_viewXMax)) + translatedKitText(" • Right: ") +
             range(seriesBounds(visible[1], m_viewXMin, m_viewXMax));
    }
  }
  const QString yRange = translatedKitText("Y Range: ") + range(activeBounds(m_viewXMin, m_viewXMax));
  if (m_scaleMode == PlotScaleMode::logarithmic) return translatedKitText("Logarithmic (SymLog) • ") + yRange;
  return yRange;
}

QString PlotViewerState::samplingText() const {
  const QString samples = QString::number(m_plot.xs.size());
  if (m_plot.series.size() < 2) return samples + translatedKitText(" sampled points");
  const int count = static_cast<int>(m_plot.series.size());
  const int visible = count - static_cast<int>(m_hiddenSeries.size());
  return QString::number(visible) + QLatin1Char('/') + QString::number(count) +
         translatedKitText(" curves • ") + samples + translatedKitText(" sample points");
}

bool PlotViewerState::symmetricSegmentSelected(double low, double high) const {
  return std::abs(m_viewXMin - low) <= 0.1 && std::abs(m_viewXMax - high) <= 0.1;
}

bool PlotViewerState::fullSegmentSelected() const {
  return symmetricSegmentSelected(m_plot.x_min, m_plot.x_max);
}

bool PlotViewerState::presetSelected(double multiplier) const {
  // Panning does not affect this, as only the width enters the factor.
  return std::abs(zoomFactor() - multiplier) < 0.1;
}

}  // namespace kiv
