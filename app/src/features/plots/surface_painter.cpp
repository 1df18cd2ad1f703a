/*
 * Turns a height grid into a shaded picture with QPainter. Each grid point is put into a box from
 * -1 to 1 on each axis and projected by one camera. Neighbouring points are joined into quads,
 * which are sorted from far to near and rasterised so that nearer ones cover farther ones. The
 * projected scene is built first, and the body, the hover read-out and the hit test all read it,
 * so they need the same plot, view and canvas size it was made from. The body goes down before the
 * overlay, which puts the read-out and the colour bar on top.
 */
#include "kiv/app/features/plots/surface_painter.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "kiv/app/core/plots/plot3d_grid.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/util/number_text.h"
#include "kiv/app/features/plots/surface_raster.h"

namespace kiv {
namespace {

// The axes' colours of the surface view, red, green and blue for x, y and z in every theme.
const QColor kSurfaceAxisColors[3] = {QColor::fromRgba(0xFFEF4444), QColor::fromRgba(0xFF10B981),
                                      QColor::fromRgba(0xFF3B82F6)};
// The hover marker's ring and its tooltip, white on a dark pill in every theme.
const QColor kSurfaceHoverInk = QColor::fromRgba(0xFFFFFFFF);
const QColor kSurfaceTipFill = QColor::fromRgba(0xD2000000);

// In canvas units. surfaceHoverAt compares against its square.
constexpr double kSurfaceHoverRadius = 48;

// The fixed perspective of the studio's canvas.
struct SurfaceCamera {
  // The sines and cosines are taken once per camera because project runs for every grid point.
  double cx, cy, scale, cosYaw, sinYaw, cosPitch, sinPitch;

  // The pan moves the centre after projection, so it shifts the picture without changing its
  // perspective. The shorter side sets the scale: on an 800 × 600 canvas at zoom 1 it is 600 *
  // 0.38 = 228 pixels per box unit.
  SurfaceCamera(const Surface3dView& view, QSizeF size)
      : cx(size.width() / 2 + view.pan.x()),
        cy(size.height() / 2 + view.pan.y()),
        scale(std::min(size.width(), size.height()) * 0.38 * view.zoom),
        cosYaw(std::cos(view.yaw)),
        sinYaw(std::sin(view.yaw)),
        cosPitch(std::cos(view.pitch)),
        sinPitch(std::sin(view.pitch)) {}

  // Takes box coordinates: v and u span the floor, w is the height. Yaw turns the floor about the
  // vertical axis, then pitch tilts the result towards or away from the eye. depthOut gets the
  // depth before the perspective division, which is the value the quad sort relies on.
  QPointF project(double v, double u, double w, double* depthOut = nullptr) const {
    const double xr = v * cosYaw - u * sinYaw;
    const double yr = v * sinYaw + u * cosYaw;
    const double depth = yr * cosPitch - w * sinPitch;
    const double height = w * cosPitch + yr * sinPitch;
    // Perspective factor: depth 1 gives 4.2 / 4.8 = 0.875 and depth -1 gives 4.2 / 3.6 = 1.167, so
    // nearer points spread out more. Inside the box the depth stays within about ±1.74, which
    // keeps the divisor above 3 and the factor positive.
    const double p = 4.2 / (0.6 * depth + 4.2);
    if (depthOut) *depthOut = depth;
    // Screen y grows downwards, so the height is subtracted.
    return {cx + xr * scale * p, cy - height * scale * p};
  }
};

// Shades one colour channel and brings it back to a byte: 0.5 at shade 0.73 gives 93.075, rounded
// to 93.
int surfaceChannel(double fraction, double shade) {
  return std::clamp(static_cast<int>(std::lround(fraction * 255 * shade)), 0, 255);
}

QFont surfaceTickFont(bool bold) {
  TextStyle style = AppTypography::current().codeSnippet();
  style.size = 9;
  style.weight = bold ? 700 : 500;
  return style.font();
}

// QPainter::drawText places text by its baseline, so the font's ascent is added to let callers
// give the top-left corner instead.
void drawSurfaceText(QPainter& painter, const QString& text, QPointF topLeft, const QFont& font,
                     const QColor& color) {
  painter.setFont(font);
  painter.setPen(color);
  const QFontMetricsF metrics(font);
  painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
}

// Draws the wire box and, when asked, its axes and tick labels, with the same camera as the
// surface so that both line up. It runs before the quads, which then cover whatever lies behind
// them.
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
  // The four upright edges that join the bottom square to the top one.
  for (double v : {-1.0, 1.0})
    for (double u : {-1.0, 1.0}) painter.drawLine(at(v, u, -1), at(v, u, 1));
  // The axes belong to the box: with showBox off this function is not called, and showAxes has no
  // effect.
  if (!view.showAxes) return;

  // All three axes leave the corner where x, y and z are at their minimum, so each runs from its
  // minimum at -1 to its maximum at 1.
  const QPointF origin = at(-1, -1, -1);
  const QPointF ends[3] = {at(1, -1, -1), at(-1, 1, -1), at(-1, -1, 1)};
  const QPointF letterOffsets[3] = {{8, -4}, {8, -4}, {-14, -8}};
  const QString letters[3] = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
  TextStyle letterStyle = AppTypography::current().codeSnippet();
  letterStyle.size = 11.5;
  letterStyle.weight = 700;
  const QFont letterFont = letterStyle.font();
  for (int axis = 0; axis < 3; ++axis) {
    painter.setPen(QPen(withAlpha(kSurfaceAxisColors[axis], 160), 1.5));
    painter.drawLine(origin, ends[axis]);
    drawSurfaceText(painter, letters[axis], ends[axis] + letterOffsets[axis], letterFont,
                    kSurfaceAxisColors[axis]);
  }

  const QFont tickFont = surfaceTickFont(false);
  const QColor tickText = withAlpha(tokens.textMuted(), 200);
  const QPen tickPen(withAlpha(tokens.hairlineBorder(), 140), 1);
  const double mins[3] = {plot.x_min, plot.y_min, plot.z_min};
  const double maxs[3] = {plot.x_max, plot.y_max, plot.z_max};
  for (int axis = 0; axis < 3; ++axis) {
    for (int step = 0; step < 3; ++step) {
      const double pos = step - 1.0;
      // The ticks stand at -1, 0 and 1 in the box, which are the minimum, the middle and the
      // maximum of the data. A range of 0 to 10 is labelled 0, 5 and 10.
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
  // The lower end of the edge is left out and the upper end counts. When a contour passes exactly
  // through a corner between a lower and a higher neighbour, one of the two edges reports it, not
  // both. A NaN at either end fails these comparisons and gives no crossing.
  const bool crosses = (t1 < level && level <= t2) || (t2 < level && level <= t1);
  if (!crosses || std::abs(t2 - t1) <= 1e-9) return std::nullopt;
  // Linear interpolation along the edge: from 0.2 to 0.5, level 0.3 lies a third of the way from
  // p1 to p2.
  return p1 + (p2 - p1) * ((level - t1) / (t2 - t1));
}

void drawSurfaceHover(QPainter& painter, const Plot3dDataDto& plot, const SurfaceScene& scene,
                      QPointF pointer) {
  // Finds the point again at each paint from the pointer's position, so the marker follows the
  // scene when the camera moves under a resting pointer.
  const std::optional<SurfaceHover> hover = surfaceHoverAt(plot, scene, pointer);
  if (!hover) return;
  painter.setPen(Qt::NoPen);
  painter.setBrush(AppTokens::current().syntaxResult());
  painter.drawEllipse(hover->point, 4.5, 4.5);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kSurfaceHoverInk, 1.5));
  painter.drawEllipse(hover->point, 4.5, 4.5);

  TextStyle style = AppTypography::current().codeSnippet();
  style.size = 11;
  style.weight = 600;
  const QFont font = style.font();
  const QFontMetricsF metrics(font);
  // surfaceHoverAt joins the read-out with line breaks. QPainter draws from a single baseline
  // here, so the lines are measured and drawn one by one.
  const QStringList lines = hover->text.split(QLatin1Char('\n'));
  double textWidth = 0;
  for (const QString& line : lines) textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
  const double textHeight = metrics.height() * static_cast<double>(lines.size());
  painter.setPen(Qt::NoPen);
  painter.setBrush(kSurfaceTipFill);
  // The pill is padded by 8 at the sides and 5 above and below. The text offsets in the loop, 18 =
  // 10 + 8 and -31 = -36 + 5, depend on this rectangle and must change with it.
  painter.drawRoundedRect(
      QRectF(hover->point.x() + 10, hover->point.y() - 36, textWidth + 16, textHeight + 10), 6, 6);
  for (int i = 0; i < lines.size(); ++i)
    drawSurfaceText(painter, lines[i],
                    QPointF(hover->point.x() + 18, hover->point.y() - 31 + i * metrics.height()), font,
                    kSurfaceHoverInk);
}

}  // namespace

SurfaceColorbarLayout surfaceColorbarLayout(QSizeF size, double roomBelow) {
  // The panel keeps this far from the canvas's top and from what lies below it.
  constexpr double kGap = 8;
  constexpr double kAbove = 22;
  constexpr double kBelow = 16;
  constexpr double kShortest = 40;
  SurfaceColorbarLayout bar;
  // A canvas 400 high gives 168. Below about 310 the lower bound of 130 takes over, above about
  // 524 the upper bound of 220.
  bar.height = std::clamp(0.42 * size.height(), 130.0, 220.0);
  bar.left = size.width() - 78;
  bar.top = (size.height() - bar.height) / 2;
  if (roomBelow <= 0) return bar;
  // The lowest y the gradient may reach, leaving space for the panel's lower edge and the gap.
  // With a height of 400 and 120 taken below, it is 400 - 120 - 8 - 16 = 256.
  const double lowest = size.height() - roomBelow - kGap - kBelow;
  if (bar.top + bar.height <= lowest) return bar;
  // Lifting comes before shortening. In the example the bar of 168 moves up from 116 to 256 - 168
  // = 88 and keeps its height. With 250 taken below, lowest is 126, the top stops at 30 and the
  // height drops to 96. The shortest height of 40 holds even if less room is left.
  bar.top = std::max(kGap + kAbove, lowest - bar.height);
  bar.height = std::max(kShortest, std::min(bar.height, lowest - bar.top));
  return bar;
}

namespace {

void drawSurfaceColorbar(QPainter& painter, QSizeF size, const Plot3dDataDto& plot,
                         const Surface3dView& view) {
  const AppTokens tokens = AppTokens::current();
  const SurfaceColorbarLayout bar = surfaceColorbarLayout(size, view.colorbarRoomBelow);
  const double h = bar.height;
  const double left = bar.left;
  const double top = bar.top;
  painter.setPen(QPen(tokens.hairlineBorder(), 1));
  painter.setBrush(withAlpha(tokens.bgSecondary(), 220));
  // The same rectangle as SurfaceColorbarLayout::panel(), where h + 38 is the 22 above plus the 16
  // below. The two have to stay equal.
  painter.drawRoundedRect(QRectF(left - 10, top - 22, 70, h + 38), 6, 6);
  drawSurfaceText(painter, QStringLiteral("Z"), QPointF(left + 2, top - 17), surfaceTickFont(true),
                  tokens.textPrimary());

  QLinearGradient gradient(QPointF(0, top), QPointF(0, top + h));
  // Seventeen evenly spaced stops follow the colour map. Position 0 is the top of the bar, so the
  // map is read backwards to put the highest value there.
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
    // Counts down from z_max for the same reason: with z from 0 to 8 the labels read 8, 6, 4, 2, 0
    // from top to bottom.
    const double value = plot.z_max - i / 4.0 * (plot.z_max - plot.z_min);
    drawSurfaceText(painter, surfaceTickText(value), QPointF(left + 21, y - 6), tickFont, tickText);
  }
}

std::vector<SurfacePoint> projectSurfacePoints(const Plot3dDataDto& plot, const Plot3dGrid& grid,
                                               const Surface3dView& view, QSizeF size) {
  const SurfaceCamera camera(view, size);
  const double rx = plot3dAxisSpan(plot.x_max - plot.x_min);
  const double ry = plot3dAxisSpan(plot.y_max - plot.y_min);
  const double rz = plot3dAxisSpan(plot.z_max - plot.z_min);
  const size_t rows = grid.rows;
  std::vector<SurfacePoint> points(grid.points);
  for (size_t i = 0; i < grid.points; ++i) {
    // Points are stored strip after strip, i = j * rows + k. With 5 rows, point 13 is k = 3 in
    // strip j = 2.
    const size_t k = i % rows;
    const size_t j = i / rows;
    const double z = plot.zs[i];
    SurfacePoint& point = points[i];
    // The clamp keeps heights outside z_min..z_max on the box's floor or lid. NaN marks a missing
    // height for projectSurface, which drops each cell that touches it.
    point.t = std::isfinite(z) ? std::clamp((z - plot.z_min) / rz, 0.0, 1.0) : std::nan("");
    // A missing point is placed on the floor, so its screen position does not inherit the NaN.
    const double w = std::isnan(point.t) ? -1.0 : 2 * point.t - 1;
    double v, u;
    // A full grid has its own x and y for each point. In the other layout the points are spread
    // evenly by index, whatever the spacing of the listed values: 5 rows land on -1, -0.5, 0, 0.5
    // and 1. That division needs at least two rows and two columns.
    if (grid.fullGrid) {
      v = 2 * (plot.xs[i] - plot.x_min) / rx - 1;
      u = 2 * (plot.ys[i] - plot.y_min) / ry - 1;
    } else {
      v = 2.0 * static_cast<double>(k) / static_cast<double>(rows - 1) - 1;
      u = 2.0 * static_cast<double>(j) / static_cast<double>(grid.cols - 1) - 1;
    }
    point.screen = camera.project(v, u, w, &point.depth);
    // Filled in just for a view that shows the floor. paintSurfaceQuads reads it under the same
    // flag, so turning showFloor on needs a newly projected scene; otherwise the floor points are
    // all at the origin.
    if (view.showFloor) point.floor = camera.project(v, u, -1);
  }
  return points;
}

// (corner1 - corner0) × (corner3 - corner0) in screen coordinates.
double surfaceFacing(const QPointF* corners) {
  // The sign tells the winding on the screen, and with it which side of the cell is seen. With y
  // downwards, corners (0,0), (1,0), (1,1), (0,1) give +1, and the reverse order gives -1.
  const QPointF a = corners[0], b = corners[1], d = corners[3];
  return (b.x() - a.x()) * (d.y() - a.y()) - (b.y() - a.y()) * (d.x() - a.x());
}

// The image a painter paints on when the surface can be rasterised straight into it: a
// premultiplied or opaque 32-bit image, not clipped, not transformed beyond its pixel ratio.
QImage* surfaceDirectTarget(QPainter& painter, qreal ratio) {
  QPaintDevice* device = painter.device();
  // The raster writes pixels itself and knows nothing of the painter's clip, so a clipped painter
  // has to take the layer. The device type check is what makes the cast below valid.
  if (!device || device->devType() != QInternal::Image || painter.hasClipping()) return nullptr;
  auto* image = static_cast<QImage*>(device);
  const bool format =
      image->format() == QImage::Format_ARGB32_Premultiplied || image->format() == QImage::Format_RGB32;
  // Points are only multiplied by the pixel ratio before rasterising, so a further offset, scale
  // or rotation of the painter would be lost in direct writing.
  if (!format || painter.deviceTransform() != QTransform::fromScale(ratio, ratio)) return nullptr;
  return image;
}

// The floor and the depth-sorted quads with their outlines and contours, rasterised straight into
// the canvas's image when it can be, else into a transparent layer that is then laid over the box
// in one image draw. Blending each shape over the layer and the layer over the canvas gives the same
// colours as blending each shape over the canvas.
void paintSurfaceQuads(QPainter& painter, QSizeF size, const SurfaceScene& scene, const Surface3dView& view,
                       SurfacePaintQuality quality) {
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  QImage* target = surfaceDirectTarget(painter, ratio);
  QImage layer;
  if (!target) {
    layer = QImage(static_cast<int>(std::ceil(size.width() * ratio)),
                   static_cast<int>(std::ceil(size.height() * ratio)), QImage::Format_ARGB32_Premultiplied);
    // QImage is null when the size is empty or the memory cannot be had; the surface is then left
    // out.
    if (layer.isNull()) return;
    // A new QImage holds uninitialised memory, and each shape is blended with what is already
    // there.
    layer.fill(Qt::transparent);
  }
  // The raster keeps a raw pointer to the image's pixels, so the image must stay alive and
  // unchanged in size until the last shape is drawn.
  SurfaceRaster raster(target ? *target : layer);
  raster.setDraft(quality == SurfacePaintQuality::draft);
  const std::vector<SurfacePoint>& points = scene.points;
  const auto screenCorners = [&](const SurfaceQuad& quad, QPointF SurfacePoint::*member, QPointF* out) {
    const std::array<size_t, 4> at = scene.corners(quad);
    // From canvas units to device pixels, the raster's own unit. Line widths below are multiplied
    // by the ratio for the same reason.
    for (int c = 0; c < 4; ++c) out[c] = points[at[static_cast<size_t>(c)]].*member * ratio;
  };

  if (view.showFloor) {
    // The whole floor goes down before any surface quad, so it needs no sorting. Colours are
    // premultiplied because the raster adds the source to the destination times 255 minus alpha.
    for (const SurfaceQuad& quad : scene.quads) {
      QPointF floor[4];
      screenCorners(quad, &SurfacePoint::floor, floor);
      raster.fillQuad(
          floor, qPremultiply(withAlpha(getColormapColor(view.colormap, quad.value).toRgb(), 55).rgba()));
    }
  }

  // Sorts a copy: the scene is const, and its quads stay in grid order for the next paint.
  std::vector<SurfaceQuad> quads = scene.quads;
  // Painter's algorithm: there is no depth buffer, so the farthest quad comes first and nearer
  // ones paint over it. Quads of equal depth come in no fixed order.
  std::sort(quads.begin(), quads.end(),
            [](const SurfaceQuad& a, const SurfaceQuad& b) { return a.depth > b.depth; });
  const bool fill = view.renderMode != Plot3dRenderMode::wireframe;
  const QRgb faintOutline = qPremultiply(qRgba(0, 0, 0, 50));
  const QRgb contourColor = qPremultiply(qRgba(255, 255, 255, 160));
  for (const SurfaceQuad& quad : quads) {
    QPointF corners[4];
    screenCorners(quad, &SurfacePoint::screen, corners);
    if (fill) raster.fillQuad(corners, qPremultiply(surfaceQuadFill(quad, view).rgba()));
    // Outlines and contours are drawn right after their own quad, not in a later pass, so that
    // nearer quads hide the lines of farther ones.
    if (view.renderMode != Plot3dRenderMode::surface) {
      const QRgb outline =
          fill ? faintOutline
               : qPremultiply(withAlpha(getColormapColor(view.colormap, quad.value).toRgb(), 210).rgba());
      for (int e = 0; e < 4; ++e) raster.drawLine(corners[e], corners[(e + 1) & 3], outline, 0.85 * ratio);
    }
    if (view.showContours) {
      const SurfaceContours contours = surfaceQuadContours(scene, quad, ratio);
      for (int n = 0; n < contours.count; ++n)
        raster.drawLine(contours.segments[n][0], contours.segments[n][1], contourColor, 1.1 * ratio);
    }
  }
  if (target) return;
  // Tells the painter that the layer holds device pixels: 200 pixels at ratio 2 then cover 100
  // canvas units, matching the box drawn before.
  layer.setDevicePixelRatio(ratio);
  painter.drawImage(QPointF(0, 0), layer);
}

}  // namespace

std::optional<SurfaceScene> projectSurface(const Plot3dDataDto& plot, const Surface3dView& view,
                                           QSizeF size) {
  const std::optional<Plot3dGrid> grid = checkedPlot3dGrid(plot);
  if (!grid) return std::nullopt;
  SurfaceScene scene;
  scene.grid = *grid;
  scene.points = projectSurfacePoints(plot, *grid, view, size);
  // An upper bound, which spares reallocations: seams and missing heights can leave fewer. A grid
  // of 3 rows and 4 columns has at most 2 * 3 = 6 quads.
  scene.quads.reserve((grid->rows - 1) * (grid->cols - 1));
  const size_t rows = grid->rows;
  for (size_t j = 0; j + 1 < grid->cols; ++j) {
    if (grid->stacked && (j + 1) % kPlot3dStackLines == 0) continue;  // the seam between two stacked surfaces
    for (size_t k = 0; k + 1 < rows; ++k) {
      SurfaceQuad quad;
      // Only the first corner's index is stored, and scene.corners derives the other three from
      // the row count. The index has to fit in 32 bits.
      quad.first = static_cast<uint32_t>(rows * j + k);
      const std::array<size_t, 4> at = scene.corners(quad);
      double depth = 0, value = 0;
      QPointF corners[4];
      bool drawable = true;
      for (int c = 0; c < 4; ++c) {
        const SurfacePoint& point = scene.points[at[c]];
        // One missing corner is enough to drop the cell, since the mean height would be NaN as
        // well.
        drawable = drawable && !std::isnan(point.t);
        depth += point.depth / 4;
        value += point.t / 4;
        corners[c] = point.screen;
      }
      if (!drawable) continue;  // a missing height
      quad.depth = static_cast<float>(depth);
      quad.value = static_cast<float>(value);
      quad.facing = static_cast<float>(surfaceFacing(corners));
      scene.quads.push_back(quad);
    }
  }
  return scene;
}

QColor surfaceQuadFill(const SurfaceQuad& quad, const Surface3dView& view) {
  // Two flat shades instead of a light source: cells wound positively on the screen are brighter,
  // while the others and those seen exactly edge-on are darker.
  const double shade = std::clamp(quad.facing > 0 ? 0.955 : 0.73, 0.4, 1.0);
  const QColor base = getColormapColor(view.colormap, quad.value);
  // The shade also thins the fill: at opacity 1 a bright quad gets alpha 224 and a dark one 172.
  // The lower bound of 15 keeps a trace of the surface even at opacity 0.
  const int alpha = std::clamp(static_cast<int>(std::lround(view.opacity * 235 * shade)), 15, 255);
  return QColor(surfaceChannel(base.redF(), shade), surfaceChannel(base.greenF(), shade),
                surfaceChannel(base.blueF(), shade), alpha);
}

// Works on the normalised heights, so a level is a tenth of the z range and not a data value.
// paintSurfaceQuads passes the pixel ratio as scale to get device pixels.
SurfaceContours surfaceQuadContours(const SurfaceScene& scene, const SurfaceQuad& quad, double scale) {
  const std::array<size_t, 4> at = scene.corners(quad);
  QPointF corners[4];
  double values[4];
  for (size_t c = 0; c < 4; ++c) {
    corners[c] = scene.points[at[c]].screen * scale;
    values[c] = scene.points[at[c]].t;
  }
  SurfaceContours contours;
  const double lo = *std::min_element(values, values + 4);
  const double hi = *std::max_element(values, values + 4);
  // A nearly flat cell has no clear contour direction, and the interpolation would divide by
  // almost nothing.
  if (hi - lo < 1e-4) return contours;
  for (int step = 1; step <= 9; ++step) {
    const double level = step / 10.0;
    // Corner heights 0.12, 0.12, 0.35, 0.35 pass for levels 0.2 and 0.3 alone, which gives two
    // segments.
    if (level < lo || level > hi) continue;
    QPointF found[2];
    int hits = 0;
    // Stops at the second crossing, so one level yields at most one segment and nine slots are
    // enough for the nine levels.
    for (int e = 0; e < 4 && hits < 2; ++e) {
      const int next = (e + 1) % 4;
      if (auto p = intersectSurfaceEdge(corners[e], corners[next], values[e], values[next], level))
        found[hits++] = *p;
    }
    // A level equal to the lowest corner gets past the range test but crosses no edge, because
    // lower ends do not count; it adds nothing.
    if (hits == 2) contours.segments[static_cast<size_t>(contours.count++)] = {found[0], found[1]};
  }
  return contours;
}

QString surfaceTickText(double value) {
  const double magnitude = std::abs(value);
  // Hides rounding noise around zero, such as a middle tick of 1e-17.
  if (value == 0 || magnitude < 1e-4) return QStringLiteral("0");
  if (magnitude >= 100) return fixedDecimals(std::round(value), 0);
  return fixedDecimals(value, magnitude >= 10 ? 1 : 2);
}

std::optional<SurfaceHover> surfaceHoverAt(const Plot3dDataDto& plot, const SurfaceScene& scene,
                                           QPointF pointer) {
  // Squared distances compare as the distances do, without a square root per point.
  std::optional<size_t> best;
  // The comparison is strict and starts at 48 * 48 = 2304: a point exactly 48 away is not picked,
  // and of two equally near points the one with the lower index wins.
  double bestDistance = kSurfaceHoverRadius * kSurfaceHoverRadius;
  for (size_t i = 0; i < scene.points.size(); ++i) {
    // Both are in canvas units, so the pointer must not be scaled by the pixel ratio.
    const QPointF delta = scene.points[i].screen - pointer;
    const double distance = delta.x() * delta.x() + delta.y() * delta.y();
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  if (!best) return std::nullopt;
  const size_t i = *best;
  // Undoes i = j * rows + k, the order in which the points were projected.
  const size_t k = i % scene.grid.rows;
  const size_t j = i / scene.grid.rows;
  // A list that fits neither layout reads NaN for the value it lacks.
  const auto element = [](const std::vector<double>& values, size_t n) {
    return n < values.size() ? values[n] : std::nan("");
  };
  // A full grid lists x and y per point; otherwise xs has one entry per row and ys one per strip.
  const double x = element(plot.xs, scene.grid.fullGrid ? i : k);
  const double y = element(plot.ys, scene.grid.fullGrid ? i : j);
  SurfaceHover hover;
  hover.index = i;
  hover.point = scene.points[i].screen;
  // The line breaks are what drawSurfaceHover splits on. z is read by point index in both layouts.
  hover.text = QStringLiteral("x: ") + fixedDecimals(x, 2) + QStringLiteral("\ny: ") + fixedDecimals(y, 2) +
               QStringLiteral("\nz: ") + fixedDecimals(plot.zs[i], 3);
  return hover;
}

void paintSurfaceBody(QPainter& painter, QSizeF size, const Plot3dDataDto& plot, const SurfaceScene& scene,
                      const Surface3dView& view, SurfacePaintQuality quality) {
  // Save and restore keep the pen, brush, font and hint changes made below from reaching the
  // caller's painter.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (view.showBox) drawSurfaceBox(painter, plot, SurfaceCamera(view, size), view);
  // The quads follow the box so that they cover its far edges. The quality affects this step
  // alone.
  paintSurfaceQuads(painter, size, scene, view, quality);
  painter.restore();
}

void paintSurfaceOverlay(QPainter& painter, QSizeF size, const Plot3dDataDto& plot, const SurfaceScene& scene,
                         const Surface3dView& view) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (view.hoverPosition && view.hoverOpacity > 0) {
    // The fade applies to the read-out alone, so the opacity goes back to 1 before the colour bar
    // is drawn.
    painter.setOpacity(std::clamp(view.hoverOpacity, 0.0, 1.0));
    drawSurfaceHover(painter, plot, scene, *view.hoverPosition);
    painter.setOpacity(1);
  }
  if (view.showColorbar) drawSurfaceColorbar(painter, size, plot, view);
  painter.restore();
}

void paintSurface3d(QPainter& painter, QSizeF size, const Plot3dDataDto& plot, const Surface3dView& view,
                    SurfacePaintQuality quality) {
  // Projects once and hands the scene to both halves, so the read-out sits on the very points that
  // were painted.
  const std::optional<SurfaceScene> scene = projectSurface(plot, view, size);
  if (!scene) return;
  paintSurfaceBody(painter, size, plot, *scene, view, quality);
  paintSurfaceOverlay(painter, size, plot, *scene, view);
}

}  // namespace kiv
