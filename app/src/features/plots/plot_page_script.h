#pragma once

namespace kiv {

// The behaviour of the 2-D plot page; it reads the constant `data` declared before it.
extern const char* const kPlotPageScript;
// The page's style sheet.
extern const char* const kPlotPageStyle;

}  // namespace kiv
