/*
 * Checks what control calls such as slider, toggle and color evaluate to, and the texts they show.
 * The tests on fields go through expect_controls, which evaluates a sheet, flattens the Value of
 * its last line with control_fields and compares one string, so bounds, step, value and label are
 * checked together. The last two tests use expect_lines instead, because they are about the text a
 * line displays, either the control's own, the result of arithmetic on it, or its error.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kiv/engine/core/display/value_display.h"
#include "kiv/engine/core/math/number_format.h"
#include "line_table.h"

namespace kiv {
namespace {

using test_support::expect_lines;
using test_support::last_line_value;
using test_support::LineCase;

// Uses the engine's own formatter with the default settings, so expected rows carry group
// separators: a maximum of 1000 reads "1,000".
std::string number_text(double x) {
  return format_number(x, engine_config_default());
}

// An unlabelled control adds nothing, not even empty quotes, so a row without quotes also asserts
// that no label was set.
std::string quoted_label(const std::string& label) {
  return label.empty() ? "" : " '" + label + "'";
}

// Every field of a control, in one line: "slider 0..100 step 1 = 0", "toggle on: Dark mode",
// "choice [A|B] = B", "rating 3/5", "color #ff8000"; a label follows the kind in quotes.
std::string control_fields(const Value& value) {
  // Sliders and steppers print the same fields and differ only in the leading word, which is what
  // tells a row that the right kind was built.
  if (const auto* s = value.get_if<Value::Slider>()) {
    return "slider" + quoted_label(s->label) + " " + number_text(s->min) + ".." + number_text(s->max) +
           " step " + number_text(s->step) + " = " + number_text(s->value);
  }
  if (const auto* s = value.get_if<Value::Stepper>()) {
    return "stepper" + quoted_label(s->label) + " " + number_text(s->min) + ".." + number_text(s->max) +
           " step " + number_text(s->step) + " = " + number_text(s->value);
  }
  if (const auto* t = value.get_if<Value::Toggle>()) {
    return "toggle" + quoted_label(t->label) + (t->value ? " on" : " off") +
           (t->caption ? ": " + *t->caption : "");
  }
  if (const auto* c = value.get_if<Value::Choice>()) {
    std::string options;
    for (const std::string& option : c->options) options += (options.empty() ? "" : "|") + option;
    return "choice" + quoted_label(c->label) + " [" + options + "] = " + c->selected;
  }
  if (const auto* r = value.get_if<Value::Rating>()) {
    return "rating" + quoted_label(r->label) + " " + std::to_string(r->value) + "/" + std::to_string(r->max);
  }
  if (const auto* c = value.get_if<Value::Color>()) return "color" + quoted_label(c->label) + " " + c->hex;
  // A value of another kind yields a text that matches no expected row, and the failure message
  // then names the kind that came instead.
  return "not a control: " + std::string(value_kind_name(value.kind()));
}

// The ASSERT leaves only this helper: a sheet without a value skips the remaining rows of its
// list, while a wrong field is reported and the loop goes on.
void expect_controls(std::initializer_list<LineCase> cases) {
  for (const LineCase& row : cases) {
    std::optional<Value> value = last_line_value(row.sheet);
    ASSERT_TRUE(value) << row.sheet;
    EXPECT_EQ(control_fields(*value), row.shown) << "sheet: " << row.sheet;
  }
}

// A single argument is the maximum, with 0 as minimum. Without a value the slider starts at the
// first bound as written, so slider(10, 0) starts at 10 although its bounds are swapped to 0..10.
// The default steps fit a hundredth of the span, rounded to a whole number and at least 1, once
// the span is past 10: 150 gives 1.5 and so 2, 120 gives 1, 20 gives 1. Spans up to 10 take 0.1. A
// given step of zero or less becomes 1, not the span's step.
TEST(Controls, SlidersOrderTheirBoundsClampTheValueAndPickAStepFromTheSpan) {
  expect_controls({
      {"slider(100)", "slider 0..100 step 1 = 0"},
      {"slider(5, 10)", "slider 5..10 step 0.1 = 5"},
      {"slider(0, 1000)", "slider 0..1,000 step 10 = 0"},
      {"slider(0, 150)", "slider 0..150 step 2 = 0"},
      {"slider(0, 120)", "slider 0..120 step 1 = 0"},
      {"slider(0, 0)", "slider 0..0 step 0.1 = 0"},
      {"slider(0, 10, 20)", "slider 0..10 step 0.1 = 10"},
      {"slider(10, 0, 5)", "slider 0..10 step 0.1 = 5"},
      {"slider(10, 0)", "slider 0..10 step 0.1 = 10"},
      {"slider(0, 10, 5, 0)", "slider 0..10 step 1 = 5"},
      {"slider(0, 10, 5, -2)", "slider 0..10 step 1 = 5"},
      {"slider(0, 10, 5, 0.5)", "slider 0..10 step 0.5 = 5"},
      {"slider(0, 100, 50)", "slider 0..100 step 1 = 50"},
      {"slide(0, 20, 10)", "slider 0..20 step 1 = 10"},
      {"slider(0, 100, 25, 5)", "slider 0..100 step 5 = 25"},
      {"slider(-5 * exp(0), 5 * exp(0), exp(0))", "slider -5..5 step 0.1 = 1"},
  });
}

// The span plays no part here: 0..1,000 still steps by 1, where a slider takes 10. In counter(3,
// 1, 9) the bounds are swapped to 1..3 first and 9 is then clamped to 3.
TEST(Controls, SteppersStepByOneUnlessTold) {
  expect_controls({
      {"stepper(10)", "stepper 0..10 step 1 = 0"},
      {"stepper(0, 1000)", "stepper 0..1,000 step 1 = 0"},
      {"counter(3, 1, 9)", "stepper 1..3 step 1 = 3"},
      {"stepper(1, 20, 4)", "stepper 1..20 step 1 = 4"},
      {"stepper(0, 10, 4, 2)", "stepper 0..10 step 2 = 4"},
  });
}

// Numbers are on unless zero, so 1/2 is on. Texts are compared without surrounding spaces or
// letter case, and an unlisted word such as "enabled" is off, as is an amount with a unit. The
// caption is evaluated before it is shown: 2 + 3 becomes "5".
TEST(Controls, TogglesReadNumbersTruthAndOnWords) {
  expect_controls({
      {"toggle()", "toggle off"},
      {"toggle(true)", "toggle on"},
      {"toggle(false)", "toggle off"},
      {"toggle(1)", "toggle on"},
      {"toggle(0)", "toggle off"},
      {"toggle(exp(0))", "toggle on"},
      {"toggle(0e0)", "toggle off"},
      {"toggle(1/2)", "toggle on"},
      {"toggle(\"Yes\")", "toggle on"},
      {"toggle(\"  ON \")", "toggle on"},
      {"toggle(\"enabled\")", "toggle off"},
      {"toggle(5 m)", "toggle off"},
      {"toggle(true, \"Dark mode\")", "toggle on: Dark mode"},
      {"toggle(true, 2)", "toggle on: 2"},
      {"checkbox(false)", "toggle off"},
      {"switch(1, 2 + 3)", "toggle on: 5"},
  });
}

// With a list first, the second argument is the selection, kept even when the list lacks it
// (plum), and a third is ignored without an error for its unknown name. Without a list each
// argument is an option and the first is selected. Computed numbers become option texts in display
// format, hence "1,000".
TEST(Controls, ChoicesOfferTheirArgumentsOrAListAndSelectOne) {
  expect_controls({
      {"choice(\"A\", \"B\", \"C\")", "choice [A|B|C] = A"},
      {"choice([\"A\", \"B\"], \"B\")", "choice [A|B] = B"},
      {"choice([apple, pear], plum)", "choice [apple|pear] = plum"},
      {"choice([])", "choice [Default] = Default"},
      {"choice(10, 25, 50)", "choice [10|25|50] = 10"},
      {"select(\"S\", \"M\", \"L\")", "choice [S|M|L] = S"},
      {"dropdown(1000 * exp(0), 2.5 * exp(0))", "choice [1,000|2.5] = 1,000"},
      {"picker([\"x\"], \"y\", nosuchname)", "choice [x] = y"},
  });
}

// The maximum is rounded and held to 1..10, then the value is rounded and held to 0..maximum;
// without a value all stars are filled. Halves round up, 2.5 to 3 and 4.5 to 5, which rounding to
// even would not give.
TEST(Controls, RatingsRoundAndKeepWithinOneToTenStars) {
  expect_controls({
      {"rating(5)", "rating 5/5"},
      {"rating(5, 3)", "rating 3/5"},
      {"rating(20)", "rating 10/10"},
      {"rating(0)", "rating 1/1"},
      {"rating(-3)", "rating 1/1"},
      {"rating(5, 9)", "rating 5/5"},
      {"rating(5, -1)", "rating 0/5"},
      {"rating(5, 2.5)", "rating 3/5"},
      {"stars(4)", "rating 4/4"},
      {"rating(4.5)", "rating 5/5"},
  });
}

// A text must be three or six hex digits, with or without "#"; spaces around it are dropped and
// its letter case is kept. Other texts, and true, fall back to #3b82f6. Channels are clamped to
// 0..255 and truncated, so 12.7 is 0c, and a missing one is 0. The fourth argument does not affect
// the result, even as an unknown name. A single number is the packed colour: 16711680 is 255 *
// 65536, so ff0000, and numbers out of range clamp to black or white.
TEST(Controls, ColoursAreCheckedHexTextsOrChannels) {
  expect_controls({
      {"color(\"#FF8800\")", "color #FF8800"},
      {"color(\"ff8800\")", "color #ff8800"},
      {"color(\" #abc \")", "color #abc"},
      {"color(\"#ff880\")", "color #3b82f6"},
      {"color(\"red\")", "color #3b82f6"},
      {"color(\"#12345g\")", "color #3b82f6"},
      {"color(\"\")", "color #3b82f6"},
      {"color(\"#ff8800\\\"><script>\")", "color #3b82f6"},
      {"color(255, 128, 0)", "color #ff8000"},
      {"color(300, -5, 12.7)", "color #ff000c"},
      {"color(255, 0)", "color #ff0000"},
      {"color(255, 0, 0, 0.5)", "color #ff0000"},
      {"color(255, 0, 0, nosuchname)", "color #ff0000"},
      {"color(16711680)", "color #ff0000"},
      {"color(16711680 * exp(0))", "color #ff0000"},
      {"color(-exp(0))", "color #000000"},
      {"color(2^40)", "color #ffffff"},
      {"color(true)", "color #3b82f6"},
  });
}

// The label is the variable's name and stays apart from a toggle's caption, so dark = toggle(1,
// "Dark") carries both. The last row has no assignment and therefore no label.
TEST(Controls, AnAssignedControlTakesItsNameAsLabel) {
  expect_controls({
      {"x = slider(0, 10)", "slider 'x' 0..10 step 0.1 = 0"},
      {"size = choice(\"S\", \"M\", \"L\")", "choice 'size' [S|M|L] = S"},
      {"dark = toggle(1, \"Dark\")", "toggle 'dark' on: Dark"},
      {"paint = color(\"#ff8800\")", "color 'paint' #ff8800"},
      {"mood = rating(4)", "rating 'mood' 4/4"},
      {"n = stepper(1, 10, 2)", "stepper 'n' 1..10 step 1 = 2"},
      {"slider(0, 10)", "slider 0..10 step 0.1 = 0"},
  });
}

// In arithmetic a control stands for its current value: a rating shown as 3/5 adds as 3, not as
// 0.6, a switched-on toggle counts as 1, and the selected option 10 is a number again when
// doubled.
TEST(Controls, ControlsShowTheirValueAndCountAsIt) {
  const LineCase cases[] = {
      {"slider(0, 10, 4) + 1", "5"},    {"v = slider(0, 100, 50)\nv * 2", "100"},
      {"rating(5, 3)", "3/5"},          {"rating(5, 3) + 1", "4"},
      {"toggle(1) + 1", "2"},           {"toggle(true, \"Dark mode\")", "Dark mode: true"},
      {"choice(10, 25, 50) * 2", "20"}, {"color(\"#ff8800\")", "#ff8800"},
      {"stepper(1, 10, 2)", "2"},
  };
  expect_lines(cases);
}

// Aliases report under the main name: slide as slider, counter as stepper, switch as toggle, stars
// as rating. The argument named in the message follows the count, so a lone text is the slider's
// max, while the first of two is its min.
TEST(Controls, WrongArgumentsAreRefusedWithTheControlsOwnTexts) {
  const LineCase cases[] = {
      {"slider()", "Evaluation error: slider expects 1 to 4 arguments: slider([min], max, [val], [step])"},
      {"slider(1, 2, 3, 4, 5)",
       "Evaluation error: slider expects 1 to 4 arguments: slider([min], max, [val], [step])"},
      {"slide()", "Evaluation error: slider expects 1 to 4 arguments: slider([min], max, [val], [step])"},
      {"slider(\"a\")", "Evaluation error: slider max must be a number"},
      {"slider(\"a\", 5)", "Evaluation error: slider min must be a number"},
      {"slider(0, \"a\")", "Evaluation error: slider max must be a number"},
      {"slider(0, 5, \"a\")", "Evaluation error: slider value must be a number"},
      {"slider(0, 5, 1, \"a\")", "Evaluation error: slider step must be a number"},
      {"counter()", "Evaluation error: stepper expects 1 to 4 arguments: stepper([min], max, [val], [step])"},
      {"stepper(\"a\")", "Evaluation error: stepper max must be a number"},
      {"stepper(0, 5, 1, \"a\")", "Evaluation error: stepper step must be a number"},
      {"switch(1, 2, 3)", "Evaluation error: toggle expects at most 2 arguments: toggle([enabled], [label])"},
      {"choice()", "Evaluation error: choice expects options: choice([\"A\", \"B\"], [selected])"},
      {"rating()", "Evaluation error: rating expects 1 or 2 arguments: rating(max, [val])"},
      {"rating(1, 2, 3)", "Evaluation error: rating expects 1 or 2 arguments: rating(max, [val])"},
      {"stars(\"x\")", "Evaluation error: rating max must be a positive number"},
      {"rating(5, \"x\")", "Evaluation error: rating value must be a number"},
      {"color()", "Evaluation error: color expects: color(\"#hex\") or color(r, g, b, [a])"},
      {"color(1, 2, 3, 4, 5)", "Evaluation error: color expects: color(\"#hex\") or color(r, g, b, [a])"},
  };
  expect_lines(cases);
}

}  // namespace
}  // namespace kiv
