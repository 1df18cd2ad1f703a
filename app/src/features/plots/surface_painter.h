#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/features/plots/colormap.h"
#include "kiv/app/features/plots/plot3d_grid.h"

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

// One grid cell between grid lines row and row + 1 and inner columns col and col + 1.
struct SurfaceQuad {
  size_t col = 0;
  size_t row = 0;
  double depth = 0;
  double value = 0;
  std::array<QPointF, 4> corners;
  double facing = 0;
};

struct SurfaceScene {
  Plot3dGrid grid;
  std::vector<SurfacePoint> points;
  std::vector<SurfaceQuad> quads;  // in grid order, before the depth sort
};

// Projects every point of the record and builds its quads; none for a grid that cannot be drawn.
std::optional<SurfaceScene> projectSurface(const Plot3dDataDto& plot, const Surface3dView& view, QSizeF size);

// The fill of a quad: its map colour shaded by which way it faces, alpha from the opacity.
QColor surfaceQuadFill(const SurfaceQuad& quad, const Surface3dView& view);

// The contour segments of a quad, one per level 0.1 .. 0.9 it crosses.
std::vector<std::array<QPointF, 2>> surfaceQuadContours(const SurfaceQuad& quad, const SurfaceScene& scene);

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

// Paints the surface, its box, floor, contours, hover read-out and colour bar into a canvas of size.
void paintSurface3d(QPainter& painter, QSizeF size, const Plot3dDataDto& plot, const Surface3dView& view,
                    SurfacePaintQuality quality = SurfacePaintQuality::full);

}  // namespace kiv
