#pragma once

#include <QString>

#include "kiv/app/features/plots/surface_painter.h"

namespace kiv {

// What the 3-D studio's controls change: the camera, the style and the auto orbit. It lives only
// while the studio is open.
class Plot3dStudioState {
 public:
  static constexpr double kRestYaw = -0.7853;
  static constexpr double kRestPitch = 0.5236;
  static constexpr double kPitchLimit = 1.5207963267948965;
  static constexpr double kOrbitStep = 0.008;  // radians per frame

  const Surface3dView& view() const { return m_view; }
  Surface3dView& view() { return m_view; }
  bool autoRotate() const { return m_autoRotate; }
  bool fullscreen() const { return m_fullscreen; }

  void zoomIn();
  void zoomOut();
  // One wheel step: away from the user (negative delta) zooms in by 1.08, anything else out.
  void wheel(double verticalDelta);
  // A drag movement: pans with Shift, otherwise turns (yaw unbounded, pitch clamped).
  void drag(double dx, double dy, bool shift);
  void resetView();
  // "3d", "top", "front" or "side"; any name clears the pan first.
  void setCameraPreset(const QString& name);
  void toggleAutoRotate() { m_autoRotate = !m_autoRotate; }
  void toggleFullscreen() { m_fullscreen = !m_fullscreen; }
  // One frame of the auto orbit; does nothing while it is off.
  void orbitTick();
  // 1 → 0.8 → 0.6 → 0.4 → 1.
  void stepOpacity();

  int opacityPercent() const;
  QString opacityTooltip() const;
  // "x: [..]   y: [..]   z: [..]   zoom: N%".
  QString domainText(const Plot3dDataDto& plot) const;

 private:
  Surface3dView m_view;
  bool m_autoRotate = false;
  bool m_fullscreen = false;
};

// "25×25 grid".
QString plot3dGridBadgeText(const Plot3dDataDto& plot);

}  // namespace kiv
