#pragma once

#include <QString>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/features/plots/surface_painter.h"

namespace kiv {

// The grid of a 3-D record as commented comma-separated text: a title line, a ranges line, "x,y,z"
// and one line per grid point.
QString plot3dCoordinatesText(const Plot3dDataDto& plot);

// The colour scale of the interactive page for a map ("Viridis", "Picnic", ...).
QString plot3dPageColorscale(Plot3dColormap map);

// The name a page is written under: the label, or "surface_plot" when the label is blank.
QString plot3dPageName(const Plot3dDataDto& plot);

// The interactive page of a surface, drawn by the plotting library that scriptTag loads (a whole
// <script> element); none for a grid that cannot be drawn. The page carries the studio's colour map,
// opacity and its contour and floor switches.
std::optional<QString> generatePlot3dHtml(const Plot3dDataDto& plot, const Surface3dView& view,
                                          const QString& scriptTag);

}  // namespace kiv
