#pragma once

#include <QSet>
#include <QString>
#include <optional>
#include <utility>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/plots/chart_layout.h"
#include "kiv/app/core/plots/plot_style.h"

namespace kiv {

// The state of the 2-D plot viewer: the x view, scale, style, hidden series and hover position,
// with every operation of its controls and gestures and the texts they show. No widgets here.
class PlotViewerState {
 public:
  static constexpr double kDefaultZoomStep = 1.35;
  static constexpr double kLeftMargin = 55;

  explicit PlotViewerState(PlotDataDto plot);

  const PlotDataDto& plot() const { return m_plot; }
  double viewXMin() const { return m_viewXMin; }
  double viewXMax() const { return m_viewXMax; }
  PlotScaleMode scaleMode() const { return m_scaleMode; }
  Plot2dStyle style() const { return m_style; }
  const QSet<int>& hiddenSeries() const { return m_hiddenSeries; }
  std::optional<QPointF> hoverPosition() const { return m_hoverPosition; }
  bool isDragging() const { return m_isDragging; }
  // What the chart painter is handed.
  ChartView chartView() const;

  double currentDomainRange() const;
  double baseDomainRange() const;
  double zoomFactor() const;
  int effectiveSeriesCount() const;
  bool isZoomed() const;
  bool isSymmetricDomain() const;
  bool isDualAxisActive() const;
  // The chart's plot width in an area of that width, clamped to 1..5000.
  double plotWidthIn(double areaWidth) const;

  void setScaleMode(PlotScaleMode mode) { m_scaleMode = mode; }
  void setStyle(Plot2dStyle style) { m_style = style; }
  void setHoverPosition(std::optional<QPointF> position) { m_hoverPosition = position; }
  void zoomIn(double centerFraction = 0.5, double step = kDefaultZoomStep);
  void zoomOut(double centerFraction = 0.5, double step = kDefaultZoomStep);
  void applyZoom(double anchorFraction, double factor);
  void panByFraction(double fraction);
  void setPresetMultiplier(double multiplier);
  // Takes only finite ends with min < max; anything else changes nothing. True when applied.
  bool setCustomDomain(double min, double max);
  void resetZoom();
  void toggleSeries(int index);

  // Gestures on a chart area of that width.
  void wheel(double pointerX, double verticalDelta, double areaWidth);
  void startDrag() { m_isDragging = true; }
  void dragBy(double horizontalDelta, double areaWidth);
  void endDrag() { m_isDragging = false; }

  // The y range of what is visible between x ends a and b (5 % margin), and that of one series.
  std::pair<double, double> activeBounds(double a, double b) const;
  std::pair<double, double> seriesBounds(int index, double a, double b) const;

  QString zoomFactorLabel() const;
  QString domainBadgeText() const;
  QString footerRangeText() const;
  QString samplingText() const;
  // Selected states of the segments.
  bool symmetricSegmentSelected(double low, double high) const;
  bool fullSegmentSelected() const;
  bool presetSelected(double multiplier) const;

 private:
  std::pair<double, double> boundsOver(const std::vector<int>& indices, double a, double b) const;

  PlotDataDto m_plot;
  std::optional<QPointF> m_hoverPosition;
  QSet<int> m_hiddenSeries;
  PlotScaleMode m_scaleMode = PlotScaleMode::linear;
  Plot2dStyle m_style = Plot2dStyle::line;
  double m_viewXMin = 0;
  double m_viewXMax = 1;
  bool m_isDragging = false;
};

}  // namespace kiv
