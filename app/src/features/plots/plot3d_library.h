#pragma once

#include <QString>

namespace kiv {

// The version of the plotting library that the exported 3-D pages use; a pinned copy is compiled
// into the program so that a page works without a network, wherever the program is installed.
inline constexpr const char* kPlotlyVersion = "2.35.2";

// A <script> element that carries the library's whole text, so the page needs no other file.
QString plotlyScriptTag();

}  // namespace kiv
