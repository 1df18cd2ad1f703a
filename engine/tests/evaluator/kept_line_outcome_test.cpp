// A line evaluated again with the same text under the same settings, which read nothing else, may
// show what it showed before without being evaluated; every other line is evaluated again. Either
// way each line shows exactly what a full evaluation shows.

#include <gtest/gtest.h>

#include <random>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "kiv/engine/core/display/value_display.h"
#include "kiv/engine/evaluator/runtime/eval_thread.h"
#include "kiv/engine/evaluator/sheet/line.h"
#include "sheet_support.h"

namespace kiv {
namespace {

using test::join_lines;
using test::run_sheet;
using test::SheetOptions;
using test::shown_lines;

// Trailing blanks that no other sheet of this program has: the lines are new to the line cache.
std::string fresh_padding() {
  static unsigned next = 0;
  const unsigned round = next++;
  std::string pad = " ";
  for (unsigned bit = 0; bit < 16; ++bit) pad += (round >> bit) & 1 ? '\t' : ' ';
  return pad;
}

std::string padded_sheet(const std::vector<std::string>& lines, const std::string& pad) {
  std::vector<std::string> out;
  for (const std::string& line : lines) out.push_back(line + pad);
  return join_lines(out);
}

// Lines evaluated in the zone of the machine, as the application evaluates them.
SheetOptions machine_zone_options() {
  SheetOptions options;
  options.zone = {};
  options.scope = "kept-outcomes";
  return options;
}

void expect_same_records(const DocumentEvaluation& full, const DocumentEvaluation& again,
                         const std::string& text) {
  ASSERT_EQ(full.lines.size(), again.lines.size()) << text;
  for (size_t i = 0; i < full.lines.size(); ++i) {
    const LineRecord& a = full.lines[i];
    const LineRecord& b = again.lines[i];
    SCOPED_TRACE(a.raw);
    EXPECT_EQ(a.raw, b.raw);
    EXPECT_EQ(a.result, b.result);
    EXPECT_EQ(a.detail, b.detail);
    EXPECT_EQ(a.error_message, b.error_message);
    EXPECT_EQ(a.numeric_value.has_value(), b.numeric_value.has_value());
    if (a.numeric_value && b.numeric_value) {
      EXPECT_EQ(*a.numeric_value, *b.numeric_value);
    }
    EXPECT_EQ(a.is_comment, b.is_comment);
    EXPECT_EQ(a.is_blank, b.is_blank);
    EXPECT_EQ(a.is_error, b.is_error);
    EXPECT_EQ(a.is_subtotal, b.is_subtotal);
    EXPECT_EQ(a.is_grand_total, b.is_grand_total);
    EXPECT_EQ(a.spans.size(), b.spans.size());
    ASSERT_EQ(a.value.has_value(), b.value.has_value());
    if (a.value) {
      EXPECT_EQ(a.value->kind(), b.value->kind());
      EXPECT_EQ(format_value(*a.value, engine_config_default()),
                format_value(*b.value, engine_config_default()));
    }
  }
  EXPECT_EQ(full.metrics.calculated_lines, again.metrics.calculated_lines);
  EXPECT_EQ(full.metrics.error_lines, again.metrics.error_lines);
}

TEST(KeptLineOutcome, AnUnchangedLineShowsWhatItsFullEvaluationShowed) {
  const std::vector<std::string> lines = {
      "325.64 * 26 - 20",
      "2 ^ 36 - 80",
      "(84 - 74) / 20",
      "643 mod 4 + 288.76 / 75",
      "2^100 + 1",
      "40/97 + 30/89",
      "1234567890123456789 * 987654321",
      "15% of 80",
      "120 + 15%",
      "30 as % of 120",
      "2024-03-01 + 30 days",
      "2024-05-01 - 2023-01-15",
      "90 km in miles",
      "3 kg + 250 g",
      "100 °F in °C",
      "sqrt(900) + sin(0.5)",
      "sqrt(8) * 3",
      "sqrt(326) + sin(0.2)",
      "round(3.14159, 2)",
      "max(3, 9, 4)",
      "0x1F + 1",
      "3 + 4i",
      "1 < 2",
      "# heading",
      "",
      "// note",
      "1 / 0",
      "2 +",
      "unknown_name * 2",
      "x = 4",
      "x * 3",
      "subtotal",
      "prev + 1",
  };
  const std::string text = padded_sheet(lines, fresh_padding());
  const SheetOptions options = machine_zone_options();
  const DocumentEvaluation full = run_sheet(text, options);  // every line new: tokenized and parsed
  ASSERT_EQ(full.lines.size(), lines.size());
  EXPECT_EQ(full.lines[0].result, "211166/25");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    expect_same_records(full, run_sheet(text, options), text);
  }
}

// Each case: sheets whose last line has the same text but must show another result, evaluated in
// turns so that the line is served from the cache after each of them.
struct ReadCase {
  const char* what;
  std::vector<std::string> first;
  std::string first_shows;
  std::vector<std::string> second;
  std::string second_shows;
  SheetOptions first_options = machine_zone_options();
  SheetOptions second_options = machine_zone_options();
};

SheetOptions with_decimal_places(uint8_t places) {
  SheetOptions options = machine_zone_options();
  options.settings.exact_mode = false;
  options.settings.decimal_places = places;
  return options;
}

SheetOptions with_saved(std::vector<CustomFunction> saved) {
  SheetOptions options = machine_zone_options();
  options.saved = std::move(saved);
  return options;
}

SheetOptions at_reading(int64_t unix_seconds) {
  SheetOptions options = machine_zone_options();
  options.reading = ClockReading{unix_seconds, 0, 0};
  return options;
}

TEST(KeptLineOutcome, ALineThatReadsWhatChangedIsEvaluatedAgain) {
  const std::vector<ReadCase> cases = {
      {"a variable redefined above", {"a = 5", "a * 2"}, "10", {"a = 6", "a * 2"}, "12"},
      {"the line above", {"5", "prev + 1"}, "6", {"7", "prev + 1"}, "8"},
      {"a total of the lines above", {"5", "7", "total"}, "12", {"5", "8", "total"}, "13"},
      {"a function defined above over a built-in", {"sqrt(16)"}, "4", {"sqrt(x) = x + 1", "sqrt(16)"}, "17"},
      {"a user function redefined above", {"f(x) = x * 2", "f(3)"}, "6", {"f(x) = x * 3", "f(3)"}, "9"},
      {"a sheet variable a unit reads",
       {"ppi = 96", "96 px in inch"},
       "1 in",
       {"ppi = 192", "96 px in inch"},
       "0.5 in"},
      {"the decimal places",
       {"sqrt(2)"},
       "≈ 1.41",
       {"sqrt(2)"},
       "≈ 1.414214",
       with_decimal_places(2),
       with_decimal_places(6)},
      {"a saved function over a built-in",
       {"sqrt(16)"},
       "4",
       {"sqrt(16)"},
       "17",
       machine_zone_options(),
       with_saved({CustomFunction{"sqrt", {"x"}, "x + 1"}})},
      {"the clock",
       {"today + 1 day"},
       "",
       {"today + 1 day"},
       "",
       at_reading(1710498600),
       at_reading(1720498600)},
  };
  for (const ReadCase& read : cases) {
    SCOPED_TRACE(read.what);
    const std::string pad = fresh_padding();
    const std::string first = padded_sheet(read.first, pad);
    const std::string second = padded_sheet(read.second, pad);
    std::vector<std::string> first_shown;
    std::vector<std::string> second_shown;
    for (int turn = 0; turn < 3; ++turn) {
      for (int sheet = 0; sheet < 2; ++sheet) {
        const bool is_first = sheet == 0;
        const DocumentEvaluation evaluation =
            run_sheet(is_first ? first : second, is_first ? read.first_options : read.second_options);
        const std::string last = shown_lines(evaluation).back();
        const std::string& expected = is_first ? read.first_shows : read.second_shows;
        if (!expected.empty()) {
          EXPECT_EQ(last, expected) << "turn " << turn;
        }
        (is_first ? first_shown : second_shown).push_back(last);
      }
    }
    // The same line in each sheet shows the same every turn, and the two sheets differ.
    for (const auto* shown : {&first_shown, &second_shown}) {
      for (const std::string& text : *shown) EXPECT_EQ(text, shown->front());
    }
    EXPECT_NE(first_shown.front(), second_shown.front());
  }
}

TEST(KeptLineOutcome, RandomDrawsAreMadeAgainEachTime) {
  const std::string text = "random()" + fresh_padding();
  std::vector<std::string> draws;
  for (int i = 0; i < 4; ++i) draws.push_back(shown_lines(run_sheet(text, machine_zone_options())).front());
  std::sort(draws.begin(), draws.end());
  EXPECT_NE(draws.front(), draws.back());
}

TEST(KeptLineOutcome, InteractiveControlsKeepTheirControls) {
  const std::string pad = fresh_padding();
  const std::string text =
      "slider(0, 10, 4)" + pad + "\nvolume = slider(0, 10, 3)" + pad + "\nvolume * 2" + pad;
  for (int i = 0; i < 3; ++i) {
    const DocumentEvaluation evaluation = run_sheet(text, machine_zone_options());
    ASSERT_EQ(evaluation.lines.size(), 3u);
    for (size_t line = 0; line < 2; ++line) {
      ASSERT_TRUE(evaluation.lines[line].value.has_value());
      EXPECT_EQ(evaluation.lines[line].value->kind(), ValueKind::Slider);
    }
    EXPECT_EQ(evaluation.lines[2].result, "6");
  }
}

// A line kept with the steps it needed is refused as a full evaluation would refuse it once the
// budget runs short, and otherwise draws the same steps from it.
TEST(KeptLineOutcome, AKeptLineDrawsOnTheStepBudget) {
  const std::string line = "(1 + 2) * (3 + 4) - 5" + fresh_padding();
  auto evaluate_with_steps = [&](uint32_t steps) {
    return run_with_large_stack([&] {
      Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
      ev.steps_left = steps;
      LineRecord record = evaluate_line(line, 0, ev);
      return std::pair{test::shown(record), kStepBudget - ev.steps_left};
    });
  };
  const auto full = evaluate_with_steps(kStepBudget);
  ASSERT_EQ(full.first, "16");
  ASSERT_GT(full.second, 0u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(evaluate_with_steps(kStepBudget), full);
  EXPECT_EQ(evaluate_with_steps(2).first, test::kBudgetError);
  EXPECT_EQ(evaluate_with_steps(full.second).first, "16");
  EXPECT_EQ(evaluate_with_steps(kStepBudget), full);
}

// Random edits of random sheets: each evaluation, in the zone of the machine where kept outcomes
// are used, shows what an evaluation in a fixed zone shows, where none is used (the lines hold no
// dates, so the zone alone changes nothing they show).
TEST(KeptLineOutcome, RandomEditsShowWhatFullEvaluationsShow) {
  const std::vector<std::string> pool = {
      "a = 3",
      "a = 5",
      "b = a * 2",
      "a + b",
      "a * 2",
      "prev + 1",
      "total",
      "subtotal",
      "sqrt(16)",
      "sqrt(x) = x + 1",
      "f(x) = x * 2",
      "f(x) = x + 7",
      "f(3)",
      "12 km in m",
      "15% of 80",
      "2^70 + 1",
      "1/3 + 1/6",
      "",
      "// note",
      "ppi = 192",
      "96 px in inch",
      "max(1, 2, 3)",
      "unknown * 2",
      "x = 4",
      "x * 3",
      "325.64 * 26 - 20",
      "(84 - 74) / 20",
      "2 ^ 36 - 80",
      "a",
      "b + 1",
  };
  std::mt19937 random(20240315);
  auto any_line = [&] { return pool[random() % pool.size()]; };
  std::vector<std::string> lines;
  for (int i = 0; i < 10; ++i) lines.push_back(any_line());
  SheetOptions fixed = machine_zone_options();
  fixed.zone = fixed_zone(0);
  for (int edit = 0; edit < 300; ++edit) {
    const size_t at = random() % (lines.size() + 1);
    switch (random() % 3) {
      case 0: lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), any_line()); break;
      case 1:
        if (at < lines.size()) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      default:
        if (at < lines.size()) lines[at] = any_line();
        break;
    }
    const std::string text = join_lines(lines);
    const DocumentEvaluation kept = run_sheet(text, machine_zone_options());
    expect_same_records(run_sheet(text, fixed), kept, text);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace kiv
