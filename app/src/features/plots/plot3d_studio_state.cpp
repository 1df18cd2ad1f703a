/*
 * Applies the zoom, drag, preset, orbit and opacity steps of the 3-D studio to one shared
 * Surface3dView, and formats the texts that read it back. Each zoom step goes through the same
 * clamp, but a caller writing through the non-const view() bypasses it until the next step.
 * Nothing here repaints or signals a change, so the caller has to redraw after calling a mutator.
 */
#include "kiv/app/features/plots/plot3d_studio_state.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kiv/app/core/util/number_text.h"

namespace kiv {
namespace {

// Bounds of the zoom factor, where 1 is the reset value: a step from 5.5 by 1.2 would give 6.6 and
// stops at 6.
constexpr double kStudioMinZoom = 0.25;
constexpr double kStudioMaxZoom = 6;

}  // namespace

void Plot3dStudioState::zoomIn() {
  m_view.zoom = std::clamp(m_view.zoom * 1.2, kStudioMinZoom, kStudioMaxZoom);
}

void Plot3dStudioState::zoomOut() {
  m_view.zoom = std::clamp(m_view.zoom / 1.2, kStudioMinZoom, kStudioMaxZoom);
}

// The factor is finer than the 1.2 of zoomIn() and zoomOut(), and only the sign of the delta
// counts, not its size.
void Plot3dStudioState::wheel(double verticalDelta) {
  const double zoom = verticalDelta < 0 ? m_view.zoom * 1.08 : m_view.zoom / 1.08;
  m_view.zoom = std::clamp(zoom, kStudioMinZoom, kStudioMaxZoom);
}

void Plot3dStudioState::drag(double dx, double dy, bool shift) {
  if (shift) {
    m_view.pan += QPointF(dx, dy);
    return;
  }
  // A dx of 100 turns the camera by 0.8 radians. Yaw needs no clamp because a full turn gives the
  // same view again.
  m_view.yaw += dx * 0.008;
  // The limit is just under a quarter turn (about 1.5708), so a drag cannot carry the camera over
  // the pole.
  m_view.pitch = std::clamp(m_view.pitch + dy * 0.008, -kPitchLimit, kPitchLimit);
}

// Restores the camera only: opacity and the auto orbit keep their state.
void Plot3dStudioState::resetView() {
  m_view.yaw = kRestYaw;
  m_view.pitch = kRestPitch;
  m_view.zoom = 1;
  m_view.pan = {};
}

// The zoom is kept for each preset, and an unknown name leaves yaw and pitch as they were.
void Plot3dStudioState::setCameraPreset(const QString& name) {
  m_view.pan = {};
  if (name == QLatin1String("3d")) {
    m_view.yaw = kRestYaw;
    m_view.pitch = kRestPitch;
  } else if (name == QLatin1String("top")) {
    m_view.yaw = 0;
    // Almost straight down, yet still inside kPitchLimit, so the next drag starts from this pitch
    // without a jump.
    m_view.pitch = 1.52;
  } else if (name == QLatin1String("front")) {
    m_view.yaw = 0;
    m_view.pitch = 0;
  } else if (name == QLatin1String("side")) {
    m_view.yaw = std::numbers::pi / 2;
    m_view.pitch = 0;
  }
}

void Plot3dStudioState::orbitTick() {
  if (!m_autoRotate) return;
  m_view.yaw += kOrbitStep;
  // Takes off one turn once yaw passes it: 6.28 + 0.008 = 6.288 becomes about 0.005. The picture
  // does not jump, and a long orbit does not let yaw grow without end.
  if (m_view.yaw > 2 * std::numbers::pi) m_view.yaw -= 2 * std::numbers::pi;
}

void Plot3dStudioState::stepOpacity() {
  double& opacity = m_view.opacity;
  // Each threshold lies 0.01 below a step, so a value with a small rounding error still counts as
  // that step. A value between steps also moves on: 0.9 goes to 0.6, and anything under 0.59 goes
  // back to 1.
  if (opacity >= 0.99) {
    opacity = 0.8;
  } else if (opacity >= 0.79) {
    opacity = 0.6;
  } else if (opacity >= 0.59) {
    opacity = 0.4;
  } else {
    opacity = 1;
  }
}

int Plot3dStudioState::opacityPercent() const {
  // Rounded, not truncated, so that a product such as 28.999999999999996 reads as 29.
  return static_cast<int>(std::lround(m_view.opacity * 100));
}

QString Plot3dStudioState::opacityTooltip() const {
  return QStringLiteral("Surface Opacity (%1%)").arg(opacityPercent());
}

QString Plot3dStudioState::domainText(const Plot3dDataDto& plot) const {
  const auto range = [](double low, double high, int decimals) {
    return QLatin1Char('[') + fixedDecimals(low, decimals) + QStringLiteral(", ") +
           fixedDecimals(high, decimals) + QLatin1Char(']');
  };
  // The cast drops the fraction: three zoomIn() steps from 1 give 1.728, shown as 172%.
  const long long percent = static_cast<long long>(m_view.zoom * 100);
  return QStringLiteral("x: ") + range(plot.x_min, plot.x_max, 1) + QStringLiteral("   y: ") +
         range(plot.y_min, plot.y_max, 1) + QStringLiteral("   z: ") + range(plot.z_min, plot.z_max, 2) +
         QStringLiteral("   zoom: ") + QString::number(percent) + QLatin1Char('%');
}

QString plot3dGridBadgeText(const Plot3dDataDto& plot) {
  return QString::number(plot.rows) + QStringLiteral("×") + QString::number(plot.cols) +
         QStringLiteral(" grid");
}

}  // namespace kiv
