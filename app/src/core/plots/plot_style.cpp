/*
 * Names the chart's scale modes and styles as text, picks series colours and computes the
 * logarithmic scale. Nothing is cached here: getPlotSeriesColor asks the theme for its accent on
 * each call and passes it to plotSeriesColor.
 */
#include "kiv/app/core/plots/plot_style.h"

#include <array>
#include <cmath>

#include "kiv/app/core/theme/app_tokens.h"

namespace kiv {
namespace {

constexpr std::array<QRgb, 8> kSeriesPalette = {0xFF6366F1, 0xFFFBBF24, 0xFF38BDF8, 0xFFF472B6,
                                                0xFF34D399, 0xFFA78BFA, 0xFFFB923C, 0xFF2DD4BF};

}  // namespace

QString plotScaleModeText(PlotScaleMode mode) {
  switch (mode) {
    case PlotScaleMode::linear: return QStringLiteral("PlotScaleMode.linear");
    case PlotScaleMode::logarithmic: return QStringLiteral("PlotScaleMode.logarithmic");
    case PlotScaleMode::dualAxis: return QStringLiteral("PlotScaleMode.dualAxis");
  }
  return {};
}

QString plot2dStyleText(Plot2dStyle style) {
  switch (style) {
    case Plot2dStyle::line: return QStringLiteral("Plot2dStyle.line");
    case Plot2dStyle::stem: return QStringLiteral("Plot2dStyle.stem");
    case Plot2dStyle::scatter: return QStringLiteral("Plot2dStyle.scatter");
    case Plot2dStyle::area: return QStringLiteral("Plot2dStyle.area");
  }
  return {};
}

QColor plotSeriesColor(int index, const QColor& accent) {
  if (index <= 0) return accent;
  // Series 1 and 9 share the first entry, as (9 - 1) % 8 is 0; the 8 must match the palette's
  // size.
  return QColor::fromRgba(kSeriesPalette[static_cast<size_t>((index - 1) % 8)]);
}

QColor getPlotSeriesColor(int index) {
  return plotSeriesColor(index, AppTokens::current().syntaxResult());
}

double symLog(double x) {
  if (x == 0) return 0;
  // Dividing by ln 10 turns the natural logarithm into log10: 99 gives 2, -99 gives -2.
  return (x < 0 ? -1.0 : 1.0) * std::log(std::abs(x) + 1) / 2.302585092994046;
}

}  // namespace kiv
