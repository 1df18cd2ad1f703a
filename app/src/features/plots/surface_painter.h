#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/plots/colormap.h"
#include "kiv/app/core/plots/plot3d_grid.h"

class QPainter;

namespace kiv {

// How the studio draws a surface: filled quads, outlines only, or filled quads with faint outlines.
enum class Plot3dRenderMode { surface, wireframe, both };

// The camera and style a surface is painted with.
struct Surface3dView {
  double yaw = -0.7853;
  double pitch = 0.5236;
  double zoom = 1;
  QPointF pan;
  Plot3dRenderMode renderMode = Plot3dRenderMode::both;
  Plot3dColormap colormap = Plot3dColormap::viridis;
  bool showAxes = true;
  bool showBox = true;
  bool showContours = false;
  bool showFloor = false;
  bool showColorbar = true;
  double opacity = 1;
  std::optional<QPointF> hoverPosition;
  double hoverOpacity = 1;  // the read-out fades in from 0 when the pointer comes onto the canvas
  // The height at the canvas's lower right that controls laid over it take: the colour bar keeps
  // above it.
  double colorbarRoomBelow = 0;
  bool operator==(const Surface3dView&) const = default;
};

// One projected grid point: its screen point, depth (larger is farther), normalised height t in
// [0, 1] (NaN for a missing height) and its projection on the box's floor.
struct SurfacePoint {
  QPointF screen;
  QPointF floor;
  double depth = 0;
  double t = 0;
};

// One drawable grid cell, small so that the depth sort moves little: the mean depth of its corners
// (the sort key, larger is farther), the mean of their t (its colour-map position), which way it
// faces ((corner1 - corner0) × (corner3 - corner0) on the screen) and the index of its first corner.
struct SurfaceQuad {
  float depth = 0;
  float value = 0;
  float facing = 0;
  uint32_t first = 0;
};

struct SurfaceScene {
  Plot3dGrid grid;
  std::vector<SurfacePoint> points;
  std::vector<SurfaceQuad> quads;  // in grid order, before the depth sort

  // The point indices of a quad's corners (j, k), (j, k + 1), (j + 1, k + 1), (j + 1, k).
  std::array<size_t, 4> corners(const SurfaceQuad& quad) const {
    const size_t first = quad.first;
    return {first, first + 1, first + grid.rows + 1, first + grid.rows};
  }
};

// Projects every point of the record and builds its quads: strip by strip, column by column,
// without the seams of a stack or any cell with a missing height. None for a grid that cannot be
// drawn.
std::optional<SurfaceScene> projectSurface(const Plot3dDataDto& plot, const Surface3dView& view, QSizeF size);

// The fill of a quad: its map colour shaded by which way it faces, alpha from the opacity.
QColor surfaceQuadFill(const SurfaceQuad& quad, const Surface3dView& view);

// The contour segments of a quad, one per level 0.1 .. 0.9 it crosses, in screen points times scale.
struct SurfaceContours {
  std::array<std::array<QPointF, 2>, 9> segments;
  int count = 0;
};
SurfaceContours surfaceQuadContours(const SurfaceScene& scene, const SurfaceQuad& quad, double scale = 1);

// Where the colour bar stands: its gradient's left, top and height; its panel reaches 10 to the
// left, 22 above and 16 below the gradient. Centred at the right edge, and lifted (shortened only
// when there is no other way) to stay clear of roomBelow.
struct SurfaceColorbarLayout {
  double left = 0;
  double top = 0;
  double height = 0;
  QRectF panel() const { return QRectF(left - 10, top - 22, 70, height + 38); }
};
SurfaceColorbarLayout surfaceColorbarLayout(QSizeF size, double roomBelow = 0);

// Tick labels: "0" near zero, whole numbers from 100, 1 decimal from 10, else 2 decimals.
QString surfaceTickText(double value);

// The grid point nearest the pointer within 48 pixels, with its read-out text.
struct SurfaceHover {
  size_t index = 0;
  QPointF point;
  QString text;
};
std::optional<SurfaceHover> surfaceHoverAt(const Plot3dDataDto& plot, const SurfaceScene& scene,
                                           QPointF pointer);

// A draft leaves the surface's fill and lines unsmoothed: it paints fast enough to follow a drag or
// the auto orbit on the largest grids, and a full paint follows once the surface rests.
enum class SurfacePaintQuality { full, draft };

// The part of a paint that follows the camera, the style and the canvas but not the pointer: the
// box with its axes, the floor and the depth-sorted quads with their outlines and contours.
void paintSurfaceBody(QPainter& painter, QSizeF size, const Plot3dDataDto& plot, const SurfaceScene& scene,
                      const Surface3dView& view, SurfacePaintQuality quality = SurfacePaintQuality::full);
// What is painted over the body: the hover read-out at its opacity, then the colour bar.
void paintSurfaceOverlay(QPainter& painter, QSizeF size, const Plot3dDataDto& plot, const SurfaceScene& scene,
                         const Surface3dView& view);

// Paints the surface, its box, floor, contours, hover read-out and colour bar into a canvas of size;
// nothing for a grid that cannot be drawn.
void paintSurface3d(QPainter& painter, QSizeF size, const Plot3dDataDto& plot, const Surface3dView& view,
                    SurfacePaintQuality quality = SurfacePaintQuality::full);

}  // namespace kiv
