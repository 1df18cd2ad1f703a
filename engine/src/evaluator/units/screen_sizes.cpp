#include "kiv/engine/evaluator/units/screen_sizes.h"

#include <string>

#include "kiv/engine/core/units/exact_factor.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {
namespace {

constexpr double kMetresPerInch = 0.0254;

enum class ScreenSize : uint8_t { None, Pixel, Point, Em, ViewportWidth, ViewportHeight };

ScreenSize screen_size_of(std::string_view unit) {
  std::string scratch;
  const std::string_view name = unicode_lower_view(unit, scratch);
  if (name == "px" || name == "pixel" || name == "pixels") return ScreenSize::Pixel;
  if (name == "pt" || name == "point" || name == "points") return ScreenSize::Point;
  if (name == "em" || name == "ems" || name == "rem" || name == "rems") return ScreenSize::Em;
  if (name == "vw") return ScreenSize::ViewportWidth;
  if (name == "vh") return ScreenSize::ViewportHeight;
  return ScreenSize::None;
}

// One size of the screen context and where it is read.
struct ContextSize {
  const char* name;
  const char* fallback_name;  // "" for none
  double default_size;
};
constexpr ContextSize kPixelsPerInch{"base_ppi", "ppi", 96};
constexpr ContextSize kFontSize{"root_font_size", "font_size", 16};
constexpr ContextSize kViewportWidth{"viewport_width", "", 1920};
constexpr ContextSize kViewportHeight{"viewport_height", "", 1080};

// A context size as found: the first sheet variable of the two names that is bound decides (a bound
// one without a number falls through to the settings), then the settings entries, then the default.
// `bound` is the variable where one decides; `size` is the double of any.
struct FoundSize {
  const Value* bound = nullptr;
  double size = 0;
};

FoundSize find_context_size(const Evaluator& ev, const ContextSize& context) {
  const std::string fallback = context.fallback_name;
  const Value* bound = scope_get(ev, context.name);
  if (!bound && !fallback.empty()) bound = scope_get(ev, fallback);
  if (bound) {
    if (std::optional<double> x = value_as_f64(*bound)) return {bound, *x};
  }
  for (const std::string& key : {std::string(context.name), fallback}) {
    if (key.empty()) continue;
    if (auto entry = ev.settings.custom_rates.find(key); entry != ev.settings.custom_rates.end())
      return {nullptr, entry->second};
  }
  return {nullptr, context.default_size};
}

double context_size(const Evaluator& ev, const ContextSize& context) {
  return find_context_size(ev, context).size;
}

// A context size exactly: an exact number as it is, a float known exactly (a typed 10.5) or a
// settings entry as the decimal it shows; none for an unsure float or another kind of value, whose
// double alone is known.
std::optional<mpq_class> exact_context_size(const Evaluator& ev, const ContextSize& context) {
  const FoundSize found = find_context_size(ev, context);
  if (!found.bound) return exact_factor(found.size);
  if (is_exact_number(*found.bound)) return exact_to_rational(*found.bound);
  const auto* number = found.bound->get_if<Value::Number>();
  if (!number || number->inexact() || number->precise()) return std::nullopt;
  return exact_factor(number->value());
}

// A size of 0 or below takes the default.
double positive_or(double size, double default_size) {
  return size > 0 ? size : default_size;
}

std::optional<mpq_class> positive_or(std::optional<mpq_class> size, double default_size) {
  if (size && sgn(*size) <= 0) return mpq_class(default_size);
  return size;
}

}  // namespace

CssUnitFactor css_unit_factor(const Evaluator& ev, std::string_view unit) {
  // Each context size is looked up only for the unit that reads it.
  auto metres_per_px = [&ev] { return kMetresPerInch / positive_or(context_size(ev, kPixelsPerInch), 96); };
  switch (screen_size_of(unit)) {
    case ScreenSize::None: return {false, 0};
    case ScreenSize::Pixel: return {true, metres_per_px()};
    case ScreenSize::Point: return {true, kMetresPerInch / 72};
    case ScreenSize::Em: return {true, metres_per_px() * positive_or(context_size(ev, kFontSize), 16)};
    case ScreenSize::ViewportWidth: return {true, metres_per_px() * context_size(ev, kViewportWidth) / 100};
    case ScreenSize::ViewportHeight: return {true, metres_per_px() * context_size(ev, kViewportHeight) / 100};
  }
  return {false, 0};
}

std::optional<mpq_class> css_exact_factor(const Evaluator& ev, std::string_view unit) {
  const mpq_class metres_per_inch(127, 5000);
  auto metres_per_px = [&ev, &metres_per_inch]() -> std::optional<mpq_class> {
    const std::optional<mpq_class> ppi = positive_or(exact_context_size(ev, kPixelsPerInch), 96);
    if (!ppi) return std::nullopt;
    return mpq_class(metres_per_inch / *ppi);
  };
  // The px size times a context size, scaled.
  auto times_px = [&](const ContextSize& context, const mpq_class& scale,
                      bool positive) -> std::optional<mpq_class> {
    const std::optional<mpq_class> px = metres_per_px();
    std::optional<mpq_class> size = exact_context_size(ev, context);
    if (positive) size = positive_or(size, context.default_size);
    if (!px || !size) return std::nullopt;
    return mpq_class(*px * *size * scale);
  };
  switch (screen_size_of(unit)) {
    case ScreenSize::None: return std::nullopt;
    case ScreenSize::Pixel: return metres_per_px();
    case ScreenSize::Point: return mpq_class(metres_per_inch / 72);
    case ScreenSize::Em: return times_px(kFontSize, 1, true);
    case ScreenSize::ViewportWidth: return times_px(kViewportWidth, mpq_class(1, 100), false);
    case ScreenSize::ViewportHeight: return times_px(kViewportHeight, mpq_class(1, 100), false);
  }
  return std::nullopt;
}

}  // namespace kiv
