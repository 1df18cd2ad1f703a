// slider, stepper, toggle, choice, rating and color: the values the results column draws as
// controls. Each is computed from its arguments alone; the interface writes the user's setting back
// into the line's text, and the next evaluation reads it from there.

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kiv/engine/core/display/value_display.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/ast/expr_source.h"

namespace kiv {
namespace {

constexpr const char* kFallbackColor = "#3b82f6";

// The argument's numeric view, or `message` when it has none.
Result<double> control_number(const BuiltinCall& call, size_t index, std::string message) {
  KIV_TRY(Value value, call.arg(index));
  std::optional<double> x = value_as_f64(value);
  if (!x) return EvalError::message(std::move(message));
  return *x;
}

struct Range {
  double min = 0, max = 0, step = 0, value = 0;
};

// The arguments of a slider or a stepper: ([min], max, [val], [step]), with the bounds put in
// order, the value clamped into them and a step above zero. Without a step, `default_step` picks
// one from the span.
Result<Range> range_args(const BuiltinCall& call, std::string_view name, double (*default_step)(double)) {
  const std::string prefix(name);
  Range r;
  if (call.count() == 1) {
    KIV_TRY(r.max, control_number(call, 0, prefix + " max must be a number"));
  } else {
    KIV_TRY(r.min, control_number(call, 0, prefix + " min must be a number"));
    KIV_TRY(r.max, control_number(call, 1, prefix + " max must be a number"));
    r.value = r.min;
    if (call.count() > 2) {
      KIV_TRY(r.value, control_number(call, 2, prefix + " value must be a number"));
    }
  }
  if (call.count() > 3) {
    KIV_TRY(r.step, control_number(call, 3, prefix + " step must be a number"));
  } else {
    r.step = default_step(std::fabs(r.max - r.min));
  }
  if (r.min > r.max) std::swap(r.min, r.max);
  if (r.value < r.min) r.value = r.min;
  if (r.value > r.max) r.value = r.max;
  if (!(r.step > 0)) r.step = 1;  // a NaN step too: a control must move
  return r;
}

double slider_step(double span) {
  if (span <= 10) return 0.1;
  if (span <= 100) return 1;
  return std::max(std::round(span / 100), 1.0);
}

double stepper_step(double) {
  return 1;
}

// The text of a value where a control shows it: texts as they are, numbers as the sheet shows them.
std::string shown_text(const Value& value, const EngineConfig& settings) {
  if (const auto* number = value.get_if<Value::Number>()) return format_number(number->value(), settings);
  if (const auto* text = value.get_if<Value::Text>()) return text->text;
  if (const auto* text = value.get_if<Value::FormattedText>()) return text->text;
  return format_value(value, settings);
}

// A choice's option: the argument's value as text, or its own source text when it fails, so bare
// words serve as options.
std::string option_text(const Expr& arg, Evaluator& ev) {
  EvalResult value = eval_expr(arg, ev);
  if (!value.ok()) return expr_to_plain_text(arg);
  return shown_text(*value, ev.settings);
}

bool text_is_on(std::string_view text) {
  const std::string lower = unicode_lower(unicode_trim(text));
  return lower == "1" || lower == "on" || lower == "yes" || lower == "true";
}

bool toggle_state(const Value& value) {
  if (std::optional<double> x = plain_number(value)) return *x != 0;  // NaN is on
  if (const auto* b = value.get_if<Value::Bool>()) return b->value;
  if (const auto* text = value.get_if<Value::Text>()) return text_is_on(text->text);
  if (const auto* text = value.get_if<Value::FormattedText>()) return text_is_on(text->text);
  return false;
}

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "#" and three or six hexadecimal digits; anything else would be drawn and exported as it stands.
bool is_color_text(std::string_view text) {
  if (text.size() != 4 && text.size() != 7) return false;
  if (text.front() != '#') return false;
  for (char c : text.substr(1)) {
    if (!is_hex_digit(c)) return false;
  }
  return true;
}

std::string color_of_text(std::string_view written) {
  std::string text(unicode_trim(written));
  if (text.empty() || text.front() != '#') text.insert(0, "#");
  return is_color_text(text) ? text : kFallbackColor;
}

std::string hex_digits(uint32_t rgb) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text = "#";
  for (int shift = 20; shift >= 0; shift -= 4) text += kDigits[(rgb >> shift) & 0xF];
  return text;
}

std::string color_of_number(double x) {
  if (std::isnan(x) || x < 0) x = 0;
  if (x > 4294967295.0) x = 4294967295.0;
  return hex_digits(static_cast<uint32_t>(x) & 0xFFFFFF);
}

// A colour channel: its numeric view (none gives 0) clamped into 0..255 and truncated.
Result<uint32_t> channel_arg(const BuiltinCall& call, size_t index) {
  KIV_TRY(Value value, call.arg(index));
  double x = value_as_f64(value).value_or(0);
  if (std::isnan(x) || x < 0) x = 0;
  if (x > 255) x = 255;
  return static_cast<uint32_t>(x);
}

uint32_t rounded_count(double x, uint32_t low, uint32_t high) {
  if (std::isnan(x) || x < 0) return low;
  const double r = std::round(x);
  if (r < low) return low;
  if (r > high) return high;
  return static_cast<uint32_t>(r);
}

}  // namespace

EvalResult builtin_slider(const BuiltinCall& call) {
  KIV_TRY(Range r, range_args(call, "slider", slider_step));
  return Value(Value::Slider{"", r.min, r.max, r.step, r.value});
}

EvalResult builtin_stepper(const BuiltinCall& call) {
  KIV_TRY(Range r, range_args(call, "stepper", stepper_step));
  return Value(Value::Stepper{"", r.min, r.max, r.step, r.value});
}

EvalResult builtin_toggle(const BuiltinCall& call) {
  Value::Toggle toggle;
  if (call.count() > 0) {
    KIV_TRY(Value state, call.arg(0));
    toggle.value = toggle_state(state);
  }
  if (call.count() > 1) {
    KIV_TRY(Value caption, call.arg(1));
    toggle.caption = shown_text(caption, call.settings());
  }
  return Value(std::move(toggle));
}

EvalResult builtin_choice(const BuiltinCall& call) {
  Value::Choice choice;
  std::optional<std::string> selected;
  if (const auto* list = call.args[0].get_if<Expr::MatrixLiteral>()) {
    for (const auto& row : list->rows) {
      for (const Expr& element : row) choice.options.push_back(option_text(element, call.ev));
    }
    if (call.count() > 1) selected = option_text(call.args[1], call.ev);
  } else {
    for (const Expr& arg : call.args) choice.options.push_back(option_text(arg, call.ev));
  }
  if (choice.options.empty()) choice.options.push_back("Default");
  choice.selected = selected ? std::move(*selected) : choice.options.front();
  return Value(std::move(choice));
}

EvalResult builtin_rating(const BuiltinCall& call) {
  KIV_TRY(double max, control_number(call, 0, "rating max must be a positive number"));
  Value::Rating rating;
  rating.max = rounded_count(max, 1, 10);
  rating.value = rating.max;
  if (call.count() > 1) {
    KIV_TRY(double value, control_number(call, 1, "rating value must be a number"));
    rating.value = rounded_count(value, 0, rating.max);
  }
  return Value(std::move(rating));
}

EvalResult builtin_color(const BuiltinCall& call) {
  Value::Color color;
  if (call.count() == 1) {
    KIV_TRY(Value value, call.arg(0));
    if (std::optional<double> x = plain_number(value)) {
      color.hex = color_of_number(*x);
    } else if (const auto* text = value.get_if<Value::Text>()) {
      color.hex = color_of_text(text->text);
    } else if (const auto* formatted = value.get_if<Value::FormattedText>()) {
      color.hex = color_of_text(formatted->text);
    } else {
      color.hex = kFallbackColor;
    }
    return Value(std::move(color));
  }
  KIV_TRY(uint32_t red, channel_arg(call, 0));
  KIV_TRY(uint32_t green, channel_arg(call, 1));
  uint32_t blue = 0;
  if (call.count() > 2) {
    KIV_TRY(blue, channel_arg(call, 2));
  }
  color.hex = hex_digits((red << 16) | (green << 8) | blue);
  return Value(std::move(color));
}

}  // namespace kiv
