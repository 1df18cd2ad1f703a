#pragma once

#include <QString>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/theme/user_preferences.h"

// Plot records for the plot views' tests, built the way the engine fills them.
namespace kiv::test {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// n samples of f evenly over [from, to], with the record's ranges taken from the finite values.
inline PlotDataDto sampledPlot(const std::string& label, double from, double to, size_t n,
                               const std::function<double(double)>& f) {
  PlotDataDto plot;
  plot.label = label;
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (size_t i = 0; i < n; ++i) {
    const double x = n < 2 ? from : from + (to - from) * static_cast<double>(i) / static_cast<double>(n - 1);
    const double y = f(x);
    plot.xs.push_back(x);
    plot.ys.push_back(y);
    if (std::isfinite(y)) {
      low = std::min(low, y);
      high = std::max(high, y);
    }
  }
  plot.x_min = from;
  plot.x_max = to;
  plot.y_min = std::isfinite(low) ? low : 0;
  plot.y_max = std::isfinite(high) ? high : 1;
  return plot;
}

// The same xs with one named series per function; ys stays empty.
inline PlotDataDto seriesPlot(
    const std::string& label, double from, double to, size_t n,
    const std::vector<std::pair<std::string, std::function<double(double)>>>& curves) {
  PlotDataDto plot = sampledPlot(label, from, to, n, [](double) { return 0.0; });
  plot.ys.clear();
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (const auto& [name, f] : curves) {
    PlotSeriesDto series;
    series.name = name;
    for (double x : plot.xs) {
      const double y = f(x);
      series.values.push_back(y);
      if (std::isfinite(y)) {
        low = std::min(low, y);
        high = std::max(high, y);
      }
    }
    plot.series.push_back(std::move(series));
  }
  plot.y_min = std::isfinite(low) ? low : 0;
  plot.y_max = std::isfinite(high) ? high : 1;
  return plot;
}

// A theme controller of the test's own, installed as the instance while it lives.
class ThemeScope {
 public:
  ThemeScope() : m_theme(m_store), m_scope(m_theme) {}
  ThemeController& theme() { return m_theme; }

 private:
  InMemoryPreferencesStore m_store;
  ThemeController m_theme;
  ThemeController::ScopedInstance m_scope;
};

}  // namespace kiv::test
