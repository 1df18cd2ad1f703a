#pragma once

#include <QColor>
#include <QString>
#include <array>

namespace kiv {

// The colour maps of the 3-D views, in the order the studio lists them.
enum class Plot3dColormap { viridis, coolwarm, plasma, emerald, magma, turbo, sunset, parula, jet, hot };

inline constexpr std::array<Plot3dColormap, 10> kAllColormaps{
    Plot3dColormap::viridis, Plot3dColormap::coolwarm, Plot3dColormap::plasma, Plot3dColormap::emerald,
    Plot3dColormap::magma,   Plot3dColormap::turbo,    Plot3dColormap::sunset, Plot3dColormap::parula,
    Plot3dColormap::jet,     Plot3dColormap::hot};

// The colour of a map at t in [0, 1] (clamped; NaN counts as 1), interpolated linearly between the
// map's stops with fractional channels kept.
QColor getColormapColor(Plot3dColormap map, double t);

// "viridis" ... "hot".
QString colormapName(Plot3dColormap map);
// "Viridis" ... "Hot".
QString colormapTitle(Plot3dColormap map);

}  // namespace kiv
