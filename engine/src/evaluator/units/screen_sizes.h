#pragma once

#include <gmpxx.h>

#include <optional>
#include <string_view>

#include "kiv/engine/evaluator/evaluator.h"

// The screen sizes px, pt, em, rem, vw and vh, sized by the sheet's pixels per inch, font size and
// viewport (variables, else the settings' entries, else 96, 16, 1920 and 1080): as doubles
// (css_unit_factor, evaluator.h) and exactly.
namespace kiv {

// The metres per unit of a screen size exactly: 0.0254 m per inch over the pixels per inch, 72
// points an inch, an em the font size in pixels, vw and vh a hundredth of the viewport. A context
// size that is an exact number is taken as it is, a float as the decimal it shows, as the unit
// table's factors are. None for a word that is no screen size.
std::optional<mpq_class> css_exact_factor(const Evaluator& ev, std::string_view unit);

}  // namespace kiv
