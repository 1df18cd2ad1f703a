#pragma once

#include <QString>
#include <vector>

#include "kiv/app/api/bridge_records.h"

namespace kiv {

// The standalone HTML page of a 2-D plot: a dark page with a legend, a canvas chart with linear
// and logarithmic y scales and a hover read-out, drawn by its own script with no outside files.
// Once drawn, the page marks its body with data-plot-ready set to the number of points it drew.
QString generateStandalonePlotHtml(const PlotDataDto& plot);

// The six characters & < > " ' / as entities, for text in the page's markup.
QString htmlEscaped(const QString& text);
// A JSON string literal, quotes included, safe inside a script element: quotes, backslashes and
// control characters escaped, "<" as \u003c, and U+2028 and U+2029 escaped.
QString jsonStringLiteral(const QString& text);
// A compact JSON array of doubles: the shortest round-trip text of each finite value, null for
// the others.
QString jsonNumberArray(const std::vector<double>& values);

}  // namespace kiv
