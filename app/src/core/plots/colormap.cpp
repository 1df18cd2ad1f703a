/*
 * Turns a value in [0, 1] into a colour by linear interpolation between fixed colour stops, and
 * gives the maps their names and titles. A lookup first cleans t, then picks the stop table of the
 * map, finds the segment holding t and blends the channels of its two ends. The tables are
 * compile-time constants and nothing is cached, so calls do not depend on each other. A new map
 * needs its own stop table and a case in both switches.
 */
#include "kiv/app/core/plots/colormap.h"

#include <QRgb>
#include <algorithm>
#include <cmath>
#include <span>

namespace kiv {
namespace {

// Stops must be listed with strictly rising positions, the first at 0 and the last at 1. The
// segment search and the division in getColormapColor depend on it.
struct ColormapStop {
  double position;
  QRgb color;
};

constexpr ColormapStop kViridisStops[] = {
    {0, 0xFF440154}, {0.25, 0xFF3B528B}, {0.5, 0xFF21918C}, {0.75, 0xFF5EC962}, {1, 0xFFFDE725}};
constexpr ColormapStop kCoolwarmStops[] = {{0, 0xFF3B82F6}, {0.5, 0xFFE2E8F0}, {1, 0xFFEF4444}};
constexpr ColormapStop kPlasmaStops[] = {
    {0, 0xFF0D0887}, {0.33, 0xFF7E03A8}, {0.66, 0xFFCC4778}, {1, 0xFFF0F921}};
constexpr ColormapStop kEmeraldStops[] = {{0, 0xFF064E3B}, {0.5, 0xFF10B981}, {1, 0xFFA7F3D0}};
constexpr ColormapStop kMagmaStops[] = {
    {0, 0xFF000004}, {0.25, 0xFF51127C}, {0.5, 0xFFB73779}, {0.75, 0xFFFB8861}, {1, 0xFFFCFDBF}};
constexpr ColormapStop kTurboStops[] = {
    {0, 0xFF30123B}, {0.25, 0xFF1AE4B6}, {0.5, 0xFFA2FC3C}, {0.75, 0xFFFABA39}, {1, 0xFFD23105}};
constexpr ColormapStop kSunsetStops[] = {
    {0, 0xFF0B194C}, {0.33, 0xFFBA265D}, {0.66, 0xFFF1605D}, {1, 0xFFFEBA35}};
constexpr ColormapStop kParulaStops[] = {
    {0, 0xFF352A87}, {0.25, 0xFF0363E1}, {0.5, 0xFF1485D4}, {0.75, 0xFF38B99E}, {1, 0xFFF9FB0E}};
constexpr ColormapStop kJetStops[] = {{0, 0xFF000080},     {0.125, 0xFF0000FF}, {0.375, 0xFF00FFFF},
                                      {0.625, 0xFFFFFF00}, {0.875, 0xFFFF0000}, {1, 0xFF800000}};
constexpr ColormapStop kHotStops[] = {
    {0, 0xFF000000}, {0.33, 0xFFB40000}, {0.66, 0xFFFF7800}, {0.9, 0xFFFFFF46}, {1, 0xFFFFFFFF}};

// The span points into a constant table of static lifetime, so callers may keep it.
std::span<const ColormapStop> colormapStops(Plot3dColormap map) {
  switch (map) {
    case Plot3dColormap::viridis: return kViridisStops;
    case Plot3dColormap::coolwarm: return kCoolwarmStops;
    case Plot3dColormap::plasma: return kPlasmaStops;
    case Plot3dColormap::emerald: return kEmeraldStops;
    case Plot3dColormap::magma: return kMagmaStops;
    case Plot3dColormap::turbo: return kTurboStops;
    case Plot3dColormap::sunset: return kSunsetStops;
    case Plot3dColormap::parula: return kParulaStops;
    case Plot3dColormap::jet: return kJetStops;
    case Plot3dColormap::hot: return kHotStops;
  }
  // Reached only by a value outside the enumerators. A real table keeps the caller's size
  // arithmetic valid.
  return kViridisStops;
}

// Blends one 0..255 channel and scales it to 0..1 without rounding to a whole step: from 68 to 59
// at s = 0.5 gives 63.5 / 255, about 0.249.
double colormapChannel(int from, int to, double s) {
  return std::clamp((from + (to - from) * s) / 255.0, 0.0, 1.0);
}

}  // namespace

QColor getColormapColor(Plot3dColormap map, double t) {
  // NaN has to be replaced before the clamp, which would pass it through into every channel.
  t = std::isnan(t) ? 1.0 : std::clamp(t, 0.0, 1.0);
  const std::span<const ColormapStop> stops = colormapStops(map);
  size_t segment = stops.size() - 2;  // t = 1 belongs to the last segment
  for (size_t i = 0; i + 1 < stops.size(); ++i) {
    // The upper bound is exclusive, so a t exactly on an inner stop belongs to the segment that
    // starts there, with s = 0.
    if (stops[i].position <= t && t < stops[i + 1].position) {
      segment = i;
      break;
    }
  }
  const ColormapStop& low = stops[segment];
  const ColormapStop& high = stops[segment + 1];
  // For viridis, t = 0.6 falls between 0.5 and 0.75, so s = 0.1 / 0.25 = 0.4.
  const double s = (t - low.position) / (high.position - low.position);
  QColor color;
  color.setRgbF(static_cast<float>(colormapChannel(qRed(low.color), qRed(high.color), s)),
                static_cast<float>(colormapChannel(qGreen(low.color), qGreen(high.color), s)),
                static_cast<float>(colormapChannel(qBlue(low.color), qBlue(high.color), s)),
                static_cast<float>(colormapChannel(qAlpha(low.color), qAlpha(high.color), s)));
  return color;
}

QString colormapName(Plot3dColormap map) {
  switch (map) {
    case Plot3dColormap::viridis: return QStringLiteral("viridis");
    case Plot3dColormap::coolwarm: return QStringLiteral("coolwarm");
    case Plot3dColormap::plasma: return QStringLiteral("plasma");
    case Plot3dColormap::emerald: return QStringLiteral("emerald");
    case Plot3dColormap::magma: return QStringLiteral("magma");
    case Plot3dColormap::turbo: return QStringLiteral("turbo");
    case Plot3dColormap::sunset: return QStringLiteral("sunset");
    case Plot3dColormap::parula: return QStringLiteral("parula");
    case Plot3dColormap::jet: return QStringLiteral("jet");
    case Plot3dColormap::hot: return QStringLiteral("hot");
  }
  return {};
}

QString colormapTitle(Plot3dColormap map) {
  QString name = colormapName(map);
  // An unknown map has an empty name, which has no first character to change.
  if (!name.isEmpty()) name[0] = name[0].toUpper();
  return name;
}

}  // namespace kiv
