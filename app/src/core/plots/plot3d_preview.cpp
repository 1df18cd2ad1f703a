/*
 * Builds and paints the small surface picture of a 3-D badge and keeps the angle it turns by.
 * plot3dPreview samples the checked grid, projects the samples to box coordinates, joins
 * neighbours into shaded cells and sorts them by depth; paintPlot3dPreview then draws them in that
 * order. Plot3dBadgeOrbit supplies a yaw from its clock and signals when a repaint is due, but
 * holds no reference to a preview, so its listener has to rebuild the picture with the new yaw.
 */
#include "kiv/app/core/plots/plot3d_preview.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "kiv/app/core/plots/colormap.h"
#include "kiv/app/core/plots/plot3d_grid.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/color_blend.h"

namespace kiv {
namespace {

// The preview cells' light outline when the badge is not hovered, the same in every theme.
const QColor kPreviewCellEdge = QColor::fromRgba(0x4BFFFFFF);

// Samples along one grid direction; ten samples bound nine cells.
constexpr size_t kBadge3dSamples = 10;

// A projected grid point. level is the height as a fraction of the z range, or NaN where the
// record has no finite value.
struct Badge3dSample {
  QPointF point;
  double depth = 0;
  double level = 0;
};

}  // namespace

Plot3dPreview plot3dPreview(const Plot3dDataDto& plot, QSizeF size, double yaw, double pitch) {
  Plot3dPreview preview;
  const std::optional<Plot3dGrid> grid = checkedPlot3dGrid(plot);
  // A refused record gives an empty preview, without even a floor.
  if (!grid) return preview;
  const double zSpan = plot3dAxisSpan(plot.z_max - plot.z_min);
  const double xSpan = plot3dAxisSpan(plot.x_max - plot.x_min);
  const double ySpan = plot3dAxisSpan(plot.y_max - plot.y_min);
  const double cx = size.width() / 2, cy = size.height() / 2;
  const double sx = 0.38 * size.width(), sy = 0.38 * size.height();
  const double cY = std::cos(yaw), sY = std::sin(yaw), cP = std::cos(pitch), sP = std::sin(pitch);
  // Turns the point by yaw about the vertical axis, tilts it by pitch and applies perspective.
  // Larger depth is farther away and shrinks the offset from the centre: depth 0 gives k = 1,
  // depth 1 gives 4 / 4.45, about 0.9. The height is subtracted because screen y grows downwards.
  const auto project = [&](double X, double Y, double Z, double* depthOut) {
    const double G = X * sY + Y * cY;
    const double depth = G * cP - Z * sP;
    const double k = 4 / (depth * 0.45 + 4);
    if (depthOut) *depthOut = depth;
    return QPointF(cx + (X * cY - Y * sY) * sx * k, cy - (G * sP + Z * cP) * sy * k);
  };
  if (!grid->fullGrid) {
    preview.floor = QPolygonF{project(-1, -1, -1, nullptr), project(1, -1, -1, nullptr),
                              project(1, 1, -1, nullptr), project(-1, 1, -1, nullptr)};
  }

  const size_t nr = std::min(grid->rows, kBadge3dSamples);
  const size_t nc = std::min(grid->cols, kBadge3dSamples);
  std::vector<Badge3dSample> samples(nr * nc);  // sample (i, j) at i * nr + j
  for (size_t i = 0; i < nc; ++i) {
    // nc is at least 2, since the grid check refuses fewer columns, so the division is defined.
    // With 25 columns and 10 samples, i = 4 gives 4 / 9 × 24 = 10.67 and picks column 11; first
    // and last columns are both hit.
    const double v = static_cast<double>(i) / static_cast<double>(nc - 1);
    const size_t c =
        std::min(static_cast<size_t>(std::lround(v * static_cast<double>(grid->cols - 1))), grid->cols - 1);
    for (size_t j = 0; j < nr; ++j) {
      const double u = static_cast<double>(j) / static_cast<double>(nr - 1);
      const size_t r =
          std::min(static_cast<size_t>(std::lround(u * static_cast<double>(grid->rows - 1))), grid->rows - 1);
      const size_t g = r + grid->rows * c;
      // Without per-point x and y the samples are spread evenly over the floor square, from -1 to
      // 1.
      const double X = grid->fullGrid ? (plot.xs[g] - plot.x_min) / xSpan * 2 - 1 : u * 2 - 1;
      const double Y = grid->fullGrid ? (plot.ys[g] - plot.y_min) / ySpan * 2 - 1 : v * 2 - 1;
      Badge3dSample& sample = samples[i * nr + j];
      double Z = -1;
      if (std::isfinite(plot.zs[g])) {
        sample.level = std::clamp((plot.zs[g] - plot.z_min) / zSpan, 0.0, 1.0);
        Z = sample.level * 2 - 1;
      } else {
        // NaN marks a hole; the point is still projected, at floor height, but no cell will use
        // it.
        sample.level = std::nan("");
      }
      sample.point = project(X, Y, Z, &sample.depth);
    }
  }

  struct Badge3dCell {
    double depth;
    Plot3dPreviewCell cell;
  };
  std::vector<Badge3dCell> cells;
  for (size_t i = 0; i + 1 < nc; ++i) {
    for (size_t j = 0; j + 1 < nr; ++j) {
      // The corners run round the cell rather than row by row, otherwise the polygon would cross
      // itself.
      const Badge3dSample* corners[4] = {&samples[i * nr + j], &samples[i * nr + j + 1],
                                         &samples[(i + 1) * nr + j + 1], &samples[(i + 1) * nr + j]};
      bool hole = false;
      double depth = 0, value = 0;
      for (const Badge3dSample* corner : corners) {
        hole = hole || std::isnan(corner->level);
        depth += corner->depth / 4;
        value += corner->level / 4;
      }
      // One missing corner drops the whole cell, so a single hole inside the grid can remove four
      // cells.
      if (hole) continue;
      const QPointF a = corners[0]->point, b = corners[1]->point, d = corners[3]->point;
      // Cross product of the screen edges a-b and a-d. Its sign tells which side of the sheet is
      // seen, and the other side is painted darker.
      const double facing = (b.x() - a.x()) * (d.y() - a.y()) - (b.y() - a.y()) * (d.x() - a.x());
      const double shade = facing > 0 ? 0.975 : 0.7;
      const QColor base = getColormapColor(Plot3dColormap::viridis, value);
      const auto channel = [shade](double fraction) {
        // For example, a fraction of 0.5 at shade 0.7 gives 89.25, rounded to 89.
        return std::clamp(static_cast<int>(std::lround(fraction * 255 * shade)), 0, 255);
      };
      Plot3dPreviewCell cell;
      cell.corners = QPolygonF{a, b, corners[2]->point, d};
      cell.fill = QColor(channel(base.redF()), channel(base.greenF()), channel(base.blueF()), 220);
      cells.push_back({depth, std::move(cell)});
    }
  }
  // Nothing but paint order hides far cells behind near ones. The stable sort keeps cells of equal
  // depth in grid order.
  std::stable_sort(cells.begin(), cells.end(),
                   [](const Badge3dCell& a, const Badge3dCell& b) { return a.depth > b.depth; });
  for (Badge3dCell& cell : cells) preview.cells.push_back(std::move(cell.cell));
  return preview;
}

void paintPlot3dPreview(QPainter& painter, const Plot3dPreview& preview, const QPointF& topLeft,
                        bool hovered) {
  const AppTokens tokens = AppTokens::current();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(topLeft);
  if (preview.floor) {
    const QColor hairline = tokens.hairlineBorder();
    painter.setBrush(withAlpha(hairline, hovered ? 40 : 25));
    painter.setPen(QPen(withAlpha(hairline, hovered ? 90 : 60), 0.7));
    painter.drawPolygon(*preview.floor);
  }
  const QPen cellPen(hovered ? withAlpha(tokens.syntaxResult(), 120) : kPreviewCellEdge, 0.65);
  for (const Plot3dPreviewCell& cell : preview.cells) {
    painter.setBrush(cell.fill);
    painter.setPen(cellPen);
    painter.drawPolygon(cell.corners);
  }
  painter.restore();
}

Plot3dBadgeOrbit::Plot3dBadgeOrbit(MillisClock clock, QObject* parent)
    : QObject(parent), m_clock(std::move(clock)) {
  // About 30 ticks a second. They only ask for a repaint; the angle comes from the clock, so late
  // or lost ticks do not slow the turn.
  m_frames.setInterval(33);
  connect(&m_frames, &QTimer::timeout, this, &Plot3dBadgeOrbit::ticked);
}

void Plot3dBadgeOrbit::setRunning(bool running) {
  // Repeating the current state must not reset m_startedAt, or the turn would jump back to its
  // start.
  if (running == m_running) return;
  m_running = running;
  if (running) {
    m_startedAt = m_clock();
    m_frames.start();
  } else {
    m_frames.stop();
  }
  // Also sent on stopping, when no further timer tick would bring the preview back to its resting
  // angle.
  emit ticked();
}

double Plot3dBadgeOrbit::yaw() const {
  if (!m_running) return kPlot3dBadgeRestYaw;
  // A clock that steps backwards counts as no time passed. 15000 ms wraps to 3000, a quarter turn:
  // 1.5708 - 0.7853 = 0.7855.
  const qint64 elapsed = std::max<qint64>(0, m_clock() - m_startedAt) % kPeriodMs;
  return static_cast<double>(elapsed) / kPeriodMs * 2 * std::numbers::pi + kPlot3dBadgeRestYaw;
}

}  // namespace kiv

#include "moc_plot3d_preview.cpp"
