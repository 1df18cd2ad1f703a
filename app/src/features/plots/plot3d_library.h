#pragma once

#include <QString>
#include <optional>

namespace kiv {

// The version of the plotting library that the exported 3-D pages use; a pinned copy ships with
// the application so that a page works without a network.
inline constexpr const char* kPlotlyVersion = "2.35.2";

// Where the shipped copy is looked for: KIV_PLOTLY_JS when set (a file), else
// plotly-<version>.min.js in the application's folder, its share/kiv folder, or the build's copy.
std::optional<QString> plotlyLibraryPath();

// A <script> element that carries the library's whole text, so the page needs no other file;
// none when no copy is found.
std::optional<QString> plotlyScriptTag();

}  // namespace kiv
