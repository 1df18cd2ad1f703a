#include "kiv/app/features/plots/surface_painter.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/util/number_text.h"

namespace kiv {
namespace {

constexpr double kSurfaceHoverRadius = 48;

double surfaceRange(double span) {
  const double range = std::abs(span);
  return range < 1e-9 ? 1.0 : range;
}

// The fixed perspective of the studio's canvas.
struct SurfaceCamera {
  double cx, cy, scale, cosYaw, sinYaw, cosPitch, sinPitch;

  SurfaceCamera(const Surface3dView& view, QSizeF size)
      : cx(size.width() / 2 + view.pan.x()),
        cy(size.height() / 2 + view.pan.y()),
        scale(std::min(size.width(), size.height()) * 0.38 * view.zoom),
        cosYaw(std::cos(view.yaw)),
        sinYaw(std::sin(view.yaw)),
        cosPitch(std::cos(view.pitch)),
        sinPitch(std::sin(view.pitch)) {}

  QPointF project(double v, double u, double w, double* depthOut = nullptr) const {
    const double xr = v * cosYaw - u * sinYaw;
    const double yr = v * sinYaw + u * cosYaw;
    const double depth = yr * cosPitch - w * sinPitch;
    const double height = w * cosPitch + yr * sinPitch;
    const double p = 4.2 / (0.6 * depth + 4.2);
    if (depthOut) *depthOut = depth;
    return {cx + xr * scale * p, cy - height * scale * p};
  }
};

double surfaceShade(const SurfaceQuad& quad) {
  return std::clamp(quad.facing > 0 ? 0.955 : 0.73, 0.4, 1.0);
}

int surfaceChannel(double fraction, double shade) {
  return std::clamp(static_cast<int>(std::lround(fraction * 255 * shade)), 0, 255);
}

QFont surfaceTickFont(bool bold) {
  TextStyle style = AppTypography::current().codeSnippet();
  style.size = 9;
  style.weight = bold ? 700 : 500;
  return style.font();
}

void drawSurfaceText(QPainter& painter, const QString& text, QPointF topLeft, const QFont& font,
                     const QColor& color) {
  painter.setFont(font);
  painter.setPen(color);
  const QFontMetricsF metrics(font);
  painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
}

void drawSurfaceBox(QPainter& painter, const Plot3dDataDto& plot, const SurfaceCamera& camera,
                    const Surface3dView& view) {
  const AppTokens tokens = AppTokens::current();
  const auto at = [&](double v, double u, double w) { return camera.project(v, u, w); };
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(withAlpha(tokens.hairlineBorder(), 90), 1));
  for (double w : {-1.0, 1.0}) {
    QPolygonF square{at(-1, -1, w), at(1, -1, w), at(1, 1, w), at(-1, 1, w)};
    painter.drawPolygon(square);
  }
  for (double v : {-1.0, 1.0})
    for (double u : {-1.0, 1.0}) painter.drawLine(at(v, u, -1), at(v, u, 1));
  if (!view.showAxes) return;

  const QPointF origin = at(-1, -1, -1);
  const QColor axisColors[3] = {QColor(0xFFEF4444), QColor(0xFF10B981), QColor(0xFF3B82F6)};
  const QPointF ends[3] = {at(1, -1, -1), at(-1, 1, -1), at(-1, -1, 1)};
  const QPointF letterOffsets[3] = {{8, -4}, {8, -4}, {-14, -8}};
  const QString letters[3] = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
  TextStyle letterStyle = AppTypography::current().codeSnippet();
  letterStyle.size = 11.5;
  letterStyle.weight = 700;
  const QFont letterFont = letterStyle.font();
  for (int axis = 0; axis < 3; ++axis) {
    painter.setPen(QPen(withAlpha(axisColors[axis], 160), 1.5));
    painter.drawLine(origin, ends[axis]);
    drawSurfaceText(painter, letters[axis], ends[axis] + letterOffsets[axis], letterFont, axisColors[axis]);
  }

  const QFont tickFont = surfaceTickFont(false);
  const QColor tickText = withAlpha(tokens.textMuted(), 200);
  const QPen tickPen(withAlpha(tokens.hairlineBorder(), 140), 1);
  const double mins[3] = {plot.x_min, plot.y_min, plot.z_min};
  const double maxs[3] = {plot.x_max, plot.y_max, plot.z_max};
  for (int axis = 0; axis < 3; ++axis) {
    for (int step = 0; step < 3; ++step) {
      const double pos = step - 1.0;
      const double value = step == 0 ? mins[axis] : step == 1 ? (mins[axis] + maxs[axis]) / 2 : maxs[axis];
      QPointF p, tickEnd, label;
      if (axis == 0) {
        p = at(pos, -1, -1);
        tickEnd = p + QPointF(0, 4);
        label = p + QPointF(-6, 6);
      } else if (axis == 1) {
        p = at(-1, pos, -1);
        tickEnd = p + QPointF(-4, 0);
        label = p + QPointF(-22, -4);
      } else {
        p = at(-1, -1, pos);
        tickEnd = p + QPointF(-4, 0);
        label = p + QPointF(-26, -4);
      }
      painter.setPen(tickPen);
      painter.drawLine(p, tickEnd);
      drawSurfaceText(painter, surfaceTickText(value), label, tickFont, tickText);
    }
  }
}

std::optional<QPointF> intersectSurfaceEdge(QPointF p1, QPointF p2, double t1, double t2, double level) {
  const bool crosses = (t1 < level && level <= t2) || (t2 < level && level <= t1);
  if (!crosses || std::abs(t2 - t1) <= 1e-9) return std::nullopt;
  return p1 + (p2 - p1) * ((level - t1) / (t2 - t1));
}

void drawSurfaceHover(QPainter& painter, const Plot3dDataDto& plot, const SurfaceScene& scene,
                      QPointF pointer) {
  const std::optional<SurfaceHover> hover = surfaceHoverAt(plot, scene, pointer);
  if (!hover) return;
  painter.setPen(Qt::NoPen);
  painter.setBrush(AppTokens::current().syntaxResult());
  painter.drawEllipse(hover->point, 4.5, 4.5);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::white, 1.5));
  painter.drawEllipse(hover->point, 4.5, 4.5);

  TextStyle style = AppTypography::current().codeSnippet();
  style.size = 11;
  style.weight = 600;
  const QFont font = style.font();
  const QFontMetricsF metrics(font);
  const QStringList lines = hover->text.split(QLatin1Char('\n'));
  double textWidth = 0;
  for (const QString& line : lines) textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
  const double textHeight = metrics.height() * static_cast<double>(lines.size());
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 210));
  painter.drawRoundedRect(
      QRectF(hover->point.x() + 10, hover->point.y() - 36, textWidth + 16, textHeight + 10), 6, 6);
  for (int i = 0; i < lines.size(); ++i)
    drawSurfaceText(painter, lines[i],
                    QPointF(hover->point.x() + 18, hover->point.y() - 31 + i * metrics.height()), font,
                    Qt::white);
}

void drawSurfaceColorbar(QPainter& painter, QSizeF size, const Plot3dDataDto& plot,
                         const Surface3dView& view) {
  const AppTokens tokens = AppTokens::current();
  const double h = std::clamp(0.42 * size.height(), 130.0, 220.0);
  const double left = size.width() - 78;
  const double top = (size.height() - h) / 2;
  painter.setPen(QPen(tokens.hairlineBorder(), 1));
  painter.setBrush(withAlpha(tokens.bgSecondary(), 220));
  painter.drawRoundedRect(QRectF(left - 10, top - 22, 70, h + 38), 6, 6);
  drawSurfaceText(painter, QStringLiteral("Z"), QPointF(left + 2, top - 17), surfaceTickFont(true),
                  tokens.textPrimary());

  QLinearGradient gradient(QPointF(0, top), QPointF(0, top + h));
  for (int i = 0; i <= 16; ++i) gradient.setColorAt(i / 16.0, getColormapColor(view.colormap, 1 - i / 16.0));
  painter.setBrush(gradient);
  painter.setPen(QPen(withAlpha(tokens.hairlineBorder(), 180), 1));
  painter.drawRoundedRect(QRectF(left, top, 14, h), 3, 3);

  const QFont tickFont = surfaceTickFont(false);
  const QColor tickText = withAlpha(tokens.textMuted(), 200);
  for (int i = 0; i <= 4; ++i) {
    const double y = top + i / 4.0 * h;
    painter.setPen(QPen(withAlpha(tokens.textSecondary(), 180), 1));
    painter.drawLine(QPointF(left + 14, y), QPointF(left + 18, y));
    const double value = plot.z_max - i / 4.0 * (plot.z_max - plot.z_min);
    drawSurfaceText(painter, surfaceTickText(value), QPointF(left + 21, y - 6), tickFont, tickText);
  }
}

}  // namespace

std::optional<SurfaceScene> projectSurface(const Plot3dDataDto& plot, const Surface3dView& view,
                                           QSizeF size) {
  const std::optional<Plot3dGrid> grid = checkedPlot3dGrid(plot);
  if (!grid) return std::nullopt;
  SurfaceScene scene;
  scene.grid = *grid;
  const SurfaceCamera camera(view, size);
  const double rx = surfaceRange(plot.x_max - plot.x_min);
  const double ry = surfaceRange(plot.y_max - plot.y_min);
  const double rz = surfaceRange(plot.z_max - plot.z_min);
  const size_t rows = grid->rows;
  scene.points.resize(grid->points);
  for (size_t i = 0; i < grid->points; ++i) {
    const size_t k = i % rows;
    const size_t j = i / rows;
    const double z = plot.zs[i];
    SurfacePoint& point = scene.points[i];
    point.t = std::isfinite(z) ? std::clamp((z - plot.z_min) / rz, 0.0, 1.0) : std::nan("");
    const double w = std::isnan(point.t) ? -1.0 : 2 * point.t - 1;
    double v, u;
    if (grid->fullGrid) {
      v = 2 * (plot.xs[i] - plot.x_min) / rx - 1;
      u = 2 * (plot.ys[i] - plot.y_min) / ry - 1;
    } else {
      v = 2.0 * static_cast<double>(k) / static_cast<double>(rows - 1) - 1;
      u = 2.0 * static_cast<double>(j) / static_cast<double>(grid->cols - 1) - 1;
    }
    point.screen = camera.project(v, u, w, &point.depth);
    if (view.showFloor) point.floor = camera.project(v, u, -1);
  }

  for (size_t j = 0; j + 1 < grid->cols; ++j) {
    if (grid->stacked && (j + 1) % kPlot3dStackLines == 0) continue;
    for (size_t k = 0; k + 1 < rows; ++k) {
      const size_t index[4] = {rows * j + k, rows * j + k + 1, rows * (j + 1) + k + 1, rows * (j + 1) + k};
      bool hole = false;
      for (size_t n : index) hole = hole || std::isnan(scene.points[n].t);
      if (hole) continue;
      SurfaceQuad quad;
      quad.col = k;
      quad.row = j;
      for (int c = 0; c < 4; ++c) {
        const SurfacePoint& point = scene.points[index[c]];
        quad.depth += point.depth / 4;
        quad.value += point.t / 4;
        quad.corners[static_cast<size_t>(c)] = point.screen;
      }
      const QPointF a = quad.corners[0], b = quad.corners[1], d = quad.corners[3];
      quad.facing = (b.x() - a.x()) * (d.y() - a.y()) - (b.y() - a.y()) * (d.x() - a.x());
      scene.quads.push_back(quad);
    }
  }
  return scene;
}

QColor surfaceQuadFill(const SurfaceQuad& quad, const Surface3dView& view) {
  const double shade = surfaceShade(quad);
  const QColor base = getColormapColor(view.colormap, quad.value);
  const int alpha = std::clamp(static_cast<int>(std::lround(view.opacity * 235 * shade)), 15, 255);
  return QColor(surfaceChannel(base.redF(), shade), surfaceChannel(base.greenF(), shade),
                surfaceChannel(base.blueF(), shade), alpha);
}

std::vector<std::array<QPointF, 2>> surfaceQuadContours(const SurfaceQuad& quad, const SurfaceScene& scene) {
  const size_t rows = scene.grid.rows;
  const size_t j = quad.row, k = quad.col;
  const double values[4] = {scene.points[rows * j + k].t, scene.points[rows * j + k + 1].t,
                            scene.points[rows * (j + 1) + k + 1].t, scene.points[rows * (j + 1) + k].t};
  const double lo = *std::min_element(values, values + 4);
  const double hi = *std::max_element(values, values + 4);
  std::vector<std::array<QPointF, 2>> segments;
  if (hi - lo < 1e-4) return segments;
  for (int step = 1; step <= 9; ++step) {
    const double level = step / 10.0;
    if (level < lo || level > hi) continue;
    std::vector<QPointF> found;
    for (size_t e = 0; e < 4; ++e) {
      const size_t next = (e + 1) % 4;
      if (auto p = intersectSurfaceEdge(quad.corners[e], quad.corners[next], values[e], values[next], level))
        found.push_back(*p);
    }
    if (found.size() >= 2) segments.push_back({found[0], found[1]});
  }
  return segments;
}

QString surfaceTickText(double value) {
  const double magnitude = std::abs(value);
  if (value == 0 || magnitude < 1e-4) return QStringLiteral("0");
  if (magnitude >= 100) return fixedDecimals(std::round(value), 0);
  return fixedDecimals(value, magnitude >= 10 ? 1 : 2);
}

std::optional<SurfaceHover> surfaceHoverAt(const Plot3dDataDto& plot, const SurfaceScene& scene,
                                           QPointF pointer) {
  std::optional<size_t> best;
  double bestDistance = kSurfaceHoverRadius;
  for (size_t i = 0; i < scene.points.size(); ++i) {
    const QPointF delta = scene.points[i].screen - pointer;
    const double distance = std::hypot(delta.x(), delta.y());
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  if (!best) return std::nullopt;
  const size_t i = *best;
  const size_t k = i % scene.grid.rows;
  const size_t j = i / scene.grid.rows;
  // A list that fits neither layout reads NaN for the value it lacks.
  const auto element = [](const std::vector<double>& values, size_t n) {
    return n < values.size() ? values[n] : std::nan("");
  };
  const double x = element(plot.xs, scene.grid.fullGrid ? i : k);
  const double y = element(plot.ys, scene.grid.fullGrid ? i : j);
  SurfaceHover hover;
  hover.index = i;
  hover.point = scene.points[i].screen;
  hover.text = QStringLiteral("x: ") + fixedDecimals(x, 2) + QStringLiteral("\ny: ") + fixedDecimals(y, 2) +
               QStringLiteral("\nz: ") + fixedDecimals(plot.zs[i], 3);
  return hover;
}

void paintSurface3d(QPainter& painter, QSizeF size, const Plot3dDataDto& plot, const Surface3dView& view) {
  std::optional<SurfaceScene> scene = projectSurface(plot, view, size);
  if (!scene) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (view.showBox) drawSurfaceBox(painter, plot, SurfaceCamera(view, size), view);

  if (view.showFloor) {
    painter.setPen(Qt::NoPen);
    const size_t rows = scene->grid.rows;
    for (const SurfaceQuad& quad : scene->quads) {
      const size_t j = quad.row, k = quad.col;
      const QPolygonF floor{scene->points[rows * j + k].floor, scene->points[rows * j + k + 1].floor,
                            scene->points[rows * (j + 1) + k + 1].floor,
                            scene->points[rows * (j + 1) + k].floor};
      painter.setBrush(withAlpha(getColormapColor(view.colormap, quad.value).toRgb(), 55));
      painter.drawPolygon(floor);
    }
  }

  std::vector<const SurfaceQuad*> order;
  order.reserve(scene->quads.size());
  for (const SurfaceQuad& quad : scene->quads) order.push_back(&quad);
  std::sort(order.begin(), order.end(),
            [](const SurfaceQuad* a, const SurfaceQuad* b) { return a->depth > b->depth; });

  const bool fill = view.renderMode != Plot3dRenderMode::wireframe;
  // The canvas is never transformed, so cosmetic pens keep their widths and take the rasteriser's
  // fast path for thin lines.
  const auto thinPen = [](const QColor& color, double width) {
    QPen pen(color, width);
    pen.setCosmetic(true);
    return pen;
  };
  const QPen contourPen = thinPen(QColor(255, 255, 255, 160), 1.1);
  const QPen faintOutline = thinPen(QColor(0, 0, 0, 50), 0.85);
  for (const SurfaceQuad* quad : order) {
    const QPointF outline[4] = {quad->corners[0], quad->corners[1], quad->corners[2], quad->corners[3]};
    if (view.renderMode == Plot3dRenderMode::wireframe) {
      painter.setPen(thinPen(withAlpha(getColormapColor(view.colormap, quad->value).toRgb(), 210), 0.85));
    } else if (view.renderMode == Plot3dRenderMode::both) {
      painter.setPen(faintOutline);
    } else {
      painter.setPen(Qt::NoPen);
    }
    painter.setBrush(fill ? QBrush(surfaceQuadFill(*quad, view)) : QBrush(Qt::NoBrush));
    painter.drawPolygon(outline, 4);
    if (view.showContours) {
      painter.setPen(contourPen);
      for (const auto& segment : surfaceQuadContours(*quad, *scene)) painter.drawLine(segment[0], segment[1]);
    }
  }

  if (view.hoverPosition) drawSurfaceHover(painter, plot, *scene, *view.hoverPosition);
  if (view.showColorbar) drawSurfaceColorbar(painter, size, plot, view);
  painter.restore();
}

}  // namespace kiv
