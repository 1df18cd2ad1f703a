#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "sheet_support.h"

// One expression means one thing wherever it is written: on a line with its names bound, as the
// body of a function of the sheet or of a saved one, on the studio tester's page, sampled by a plot
// and inside the arguments of diff and integral.

namespace kiv {
namespace {
// The area's tests compile as one unit: this file's helpers keep to a namespace of their own.
namespace every_context {

using test::run_sheet;
using test::SheetOptions;
using test::shown;

struct ContextRow {
  std::string expression;
  std::vector<std::string> names;  // its variables, in the order a plot takes them
  std::vector<std::string> point;  // the value of each variable
  std::string exact;               // shown in exact mode
  std::string decimal;             // shown in Decimal mode
  // A variable is a unit letter of the table written after a number ("2y", "9.81m"): a plain line
  // reads the unit there whatever is bound, where a function's parameter or a plot's variable is
  // the name. After a bound name it is a factor on a line too ("x m").
  bool line_reads_unit = false;
  bool trigonometric = false;  // algebra arguments read angles in radians: checked there in radians
  bool algebra = true;         // read inside the arguments of diff and integral too
};

const std::vector<ContextRow>& context_rows() {
  static const std::vector<ContextRow> rows = {
      {"2x + 1", {"x"}, {"3"}, "7", "7"},
      {"3 x^2", {"x"}, {"3"}, "27", "27"},
      {"-(x+1)^2", {"x"}, {"3"}, "-16", "-16"},
      {"-(x + 1)^2 + 2x", {"x"}, {"3"}, "-10", "-10"},
      {"sin(x) cos(x)", {"x"}, {"45"}, "1/2", "0.5", false, true},
      {"x^3 / 3 - x", {"x"}, {"2"}, "2/3", "≈ 0.6667"},
      {"2y", {"y"}, {"2"}, "4", "4", true},
      {"9.81m", {"m"}, {"3"}, "2943/100", "29.43", true},
      {"2s + 1", {"s"}, {"3"}, "7", "7", true},
      {"3g^2", {"g"}, {"3"}, "27", "27", true},
      {"5h - 1", {"h"}, {"3"}, "14", "14", true},
      {"2 m", {"m"}, {"4"}, "8", "8", true},
      {"x y", {"x", "y"}, {"3", "2"}, "6", "6"},
      {"x + 2 y", {"x", "y"}, {"3", "2"}, "7", "7", true},
      {"x + 2y", {"x", "y"}, {"3", "2"}, "7", "7", true},
      {"2x + 3y", {"x", "y"}, {"3", "2"}, "12", "12", true},
      {"x^2 + 2y^2", {"x", "y"}, {"3", "2"}, "17", "17", true},
      {"sin(x) + 2 y", {"x", "y"}, {"30", "2"}, "9/2", "4.5", true, true},
      {"x m", {"x", "m"}, {"3", "2"}, "6", "6"},
      // A name or a constant glued to a closing bracket multiplies it.
      {"(x + 1)x", {"x"}, {"3"}, "12", "12"},
      {"(x)pi + (x)e", {"x"}, {"3"}, "3e + 3π", "≈ 17.5796"},
  };
  return rows;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) text += (i > 0 ? ", " : "") + parts[i];
  return text;
}

std::string definition(const ContextRow& row) {
  return "f(" + joined(row.names) + ") = " + row.expression;
}

std::string call(const ContextRow& row) {
  return "f(" + joined(row.point) + ")";
}

LineRecord last_line(const std::vector<std::string>& lines, const SheetOptions& options) {
  DocumentEvaluation evaluation = run_sheet(test::join_lines(lines), options);
  return evaluation.lines.back();
}

SheetOptions with_saved_f(const ContextRow& row, SheetOptions options) {
  CustomFunction saved;
  saved.name = "f";
  saved.params = row.names;
  saved.body = row.expression;
  options.saved.push_back(saved);
  return options;
}

// The first sample of a plot drawn from the point on, as a number; none when the line is no plot.
std::optional<double> first_sample(const ContextRow& row, const std::vector<std::string>& above,
                                   const SheetOptions& options) {
  std::string line;
  if (row.names.size() == 1) {
    line = "plot " + row.expression + " from " + row.point[0] + " to " + row.point[0] + " + 10";
  } else {
    line = "plot3d " + row.expression + " from " + row.point[0] + " to " + row.point[0] + " + 10, " +
           row.point[1] + " to " + row.point[1] + " + 10";
  }
  std::vector<std::string> lines = above;
  lines.push_back(line);
  const LineRecord record = last_line(lines, options);
  if (!record.value) return std::nullopt;
  if (const auto* curve = record.value->get_if<Value::Plot>()) {
    if (curve->ys.empty()) return std::nullopt;
    return curve->ys.front();
  }
  if (const auto* surface = record.value->get_if<Value::Plot3d>()) {
    if (surface->zs.empty()) return std::nullopt;
    return surface->zs.front();
  }
  return std::nullopt;
}

void expect_same_number(std::optional<double> got, std::optional<double> want, const std::string& context,
                        const ContextRow& row) {
  ASSERT_TRUE(got.has_value()) << context << ": " << row.expression;
  ASSERT_TRUE(want.has_value()) << row.expression;
  EXPECT_NEAR(*got, *want, 1e-9 * std::max(1.0, std::abs(*want))) << context << ": " << row.expression;
}

bool binds(const std::vector<std::string>& above, const std::string& name) {
  return std::any_of(above.begin(), above.end(),
                     [&](const std::string& line) { return line.starts_with(name + " = "); });
}

// A number the line shows, or none for an error or a sample that draws nothing.
std::optional<double> drawn(std::optional<double> number) {
  if (number && std::isnan(*number)) return std::nullopt;
  return number;
}

// A name bound above is a value in a surface, unless it is one of its axis letters: the plot draws
// what the line shows below the same bindings, its other names bound to the point.
void expect_plot_reads_the_line(const ContextRow& row, const SheetOptions& options,
                                const std::vector<std::string>& above) {
  std::vector<std::string> line_sheet = above;
  for (size_t i = 0; i < row.names.size(); ++i) {
    if (!binds(above, row.names[i])) line_sheet.push_back(row.names[i] + " = " + row.point[i]);
  }
  line_sheet.push_back(row.expression);
  const std::optional<double> want = drawn(last_line(line_sheet, options).numeric_value);
  const std::optional<double> got = drawn(first_sample(row, above, options));
  ASSERT_EQ(got.has_value(), want.has_value()) << "plot below a binding of its name: " << row.expression;
  if (want) expect_same_number(got, want, "plot below a binding of its name", row);
}

// The row's value from the body of a function of the sheet, checked against the saved function's,
// the tester's and a plain line's, with the lines `above` standing first in each sheet.
LineRecord check_bodies_and_line(const ContextRow& row, const SheetOptions& options,
                                 const std::vector<std::string>& above) {
  const bool exact = options.settings.exact_mode;
  const std::string& want = exact ? row.exact : row.decimal;
  const bool radians = options.settings.angle_unit == "rad";

  std::vector<std::string> function_sheet = above;
  function_sheet.push_back(definition(row));
  function_sheet.push_back(call(row));
  const LineRecord in_function = last_line(function_sheet, options);
  if (!radians) {
    EXPECT_EQ(shown(in_function), want) << "sheet function: " << row.expression;
  }

  std::vector<std::string> saved_sheet = above;
  saved_sheet.push_back(call(row));
  EXPECT_EQ(shown(last_line(saved_sheet, with_saved_f(row, options))), shown(in_function))
      << "saved function: " << row.expression;

  // The tester evaluates the library's definitions and the call on one page, beside the library
  // the engine holds.
  EXPECT_EQ(shown(last_line(function_sheet, with_saved_f(row, options))), shown(in_function))
      << "tester: " << row.expression;

  if (!row.line_reads_unit) {
    std::vector<std::string> line_sheet = above;
    for (size_t i = 0; i < row.names.size(); ++i) line_sheet.push_back(row.names[i] + " = " + row.point[i]);
    line_sheet.push_back(row.expression);
    EXPECT_EQ(shown(last_line(line_sheet, options)), shown(in_function)) << "plain line: " << row.expression;
  }
  return in_function;
}

// Every context of one row, with the lines `above` standing first in each sheet.
void check_row(const ContextRow& row, const SheetOptions& options, const std::vector<std::string>& above) {
  const bool radians = options.settings.angle_unit == "rad";
  const LineRecord in_function = check_bodies_and_line(row, options, above);

  // The letters a plot varies (x, and y for a surface) and the letter a curve with a range varies
  // stay its axes whatever is bound above; a surface's other names bound above are values in it.
  const bool bound_above = std::any_of(row.names.begin(), row.names.end(), [&](const std::string& name) {
    return name != "x" && name != "y" && binds(above, name);
  });
  // A surface varies x and y alone: a row in other letters has no surface that draws it.
  const bool surface_letters = row.names.size() < 2 || (row.names[0] == "x" && row.names[1] == "y");
  if (surface_letters && bound_above && row.names.size() > 1) {
    expect_plot_reads_the_line(row, options, above);
  } else if (surface_letters) {
    expect_same_number(first_sample(row, above, options), in_function.numeric_value, "plot", row);
  }
  if (!row.algebra) return;

  // d/dv [(v - p) * E] at v = p is E(p): the value at the point, read inside an algebra argument.
  if (row.names.size() == 1 && (!row.trigonometric || radians)) {
    const std::string& name = row.names[0];
    const std::string& at = row.point[0];
    std::vector<std::string> diff_sheet = above;
    diff_sheet.push_back("diff((" + name + " - " + at + ") * (" + row.expression + "), " + name + ", " + at +
                         ")");
    expect_same_number(last_line(diff_sheet, options).numeric_value, in_function.numeric_value, "diff", row);
  }

  // Simpson's rule is exact for these: the integral over [p - 1, p + 1] from three values of f.
  if (row.names == std::vector<std::string>{"x"} && !row.trigonometric) {
    const std::string& at = row.point[0];
    std::vector<std::string> integral_sheet = above;
    integral_sheet.push_back("integral(" + row.expression + ", " + at + " - 1, " + at + " + 1)");
    std::vector<std::string> simpson_sheet = above;
    simpson_sheet.push_back(definition(row));
    simpson_sheet.push_back("(f(" + at + " - 1) + 4 * f(" + at + ") + f(" + at + " + 1)) / 3");
    expect_same_number(last_line(integral_sheet, options).numeric_value,
                       last_line(simpson_sheet, options).numeric_value, "integral", row);
  }
}

SheetOptions decimal_in_radians() {
  SheetOptions options = test::decimal_mode();
  options.settings.angle_unit = "rad";
  return options;
}

TEST(OneReadingInEveryContext, AnExpressionHasOneValueAtAPointWhereverItIsWritten) {
  for (const SheetOptions& options : {SheetOptions{}, test::decimal_mode(), decimal_in_radians()}) {
    for (const ContextRow& row : context_rows()) check_row(row, options, {});
  }
}

// Names of either letter case bound above change no context's reading of its own names, but for
// a surface, where a name bound above that is no axis letter is a value: it reads as the line there.
TEST(OneReadingInEveryContext, NamesBoundAboveChangeNothing) {
  const std::vector<std::string> above = {"X = 100", "y = 50", "G = 7", "h = 11", "M = 5", "s = 9", "F = 13"};
  for (const SheetOptions& options : {SheetOptions{}, test::decimal_mode()}) {
    for (const ContextRow& row : context_rows()) check_row(row, options, above);
  }
}

// A percentage written against its number before a signed number, a unit power written with "^"
// before "/unit", a unit written after a term of a number and a name, and a name between a number
// and "in" or "to" read alike in a line, a body and a plot, with names of both cases that spell
// units bound above or not.
TEST(OneReadingInEveryContext, APercentOrAUnitPhraseBeforeASignOrASlashReadsAlike) {
  const std::vector<ContextRow> rows = {
      {"x + 10% -5", {"x"}, {"100"}, "105", "105", false, false, false},
      {"x + 10%-5", {"x"}, {"100"}, "105", "105", false, false, false},
      {"x * 20% -3", {"x"}, {"100"}, "17", "17", false, false, false},
      {"x * 1 m^2/s", {"x"}, {"2"}, "2 m²/s", "2 m²/s", false, false, false},
      {"x * 3 m^3/h", {"x"}, {"2"}, "6 m³/h", "6 m³/h", false, false, false},
      {"2x m", {"x"}, {"3"}, "6 m", "6 m", false, false, false},
      {"5 x in m", {"x"}, {"3"}, "15 m", "15 m", false, false, false},
      {"2 rate to cm", {"rate"}, {"4"}, "8 cm", "8 cm", false, false, false},
  };
  const std::vector<std::string> unit_names = {"s = 5", "S = 6", "h = 7", "H = 2", "M = 4"};
  for (const SheetOptions& options : {SheetOptions{}, test::decimal_mode()}) {
    for (const ContextRow& row : rows) {
      check_row(row, options, {});
      check_row(row, options, unit_names);
    }
  }
}

// A superscript raises the name it is glued to, a glued "/" between names divides them and a name
// after a percentage multiplies it, alike in a line, a body, a plot and an algebra argument, with
// names of the other letter case bound above or not.
TEST(OneReadingInEveryContext, PowersSlashesAndNamesAfterAPercentageReadAlike) {
  const std::vector<ContextRow> rows = {
      {"4.9 s²", {"s"}, {"2"}, "98/5", "19.6", true},
      {"h² + 1", {"h"}, {"3"}, "10", "10"},
      {"x s²", {"x", "s"}, {"3", "4"}, "48", "48"},
      {"m c²", {"m", "c"}, {"2", "3"}, "18", "18"},
      {"m/s", {"m", "s"}, {"6", "2"}, "3", "3"},
      {"h/s + 1", {"h", "s"}, {"1", "4"}, "5/4", "1.25"},
      {"50% x", {"x"}, {"3"}, "3/2", "1.5", false, false, false},
      {"x * 1 m^3/min", {"x"}, {"2"}, "2 m³/min", "2 m³/min", false, false, false},
  };
  const std::vector<std::string> other_case = {"S = 5", "M = 4", "H = 7", "C = 9", "X = 3", "MIN = 2"};
  for (const SheetOptions& options : {SheetOptions{}, test::decimal_mode()}) {
    for (const ContextRow& row : rows) {
      check_row(row, options, {});
      check_row(row, options, other_case);
    }
  }
}

// Constants defined above a formula are values wherever it is written: in a plot too, which draws
// the curve of its one variable, never a surface over a constant.
TEST(OneReadingInEveryContext, NamesBoundAboveAreValuesInEveryContext) {
  const std::vector<std::string> above = {"slope = 2", "k = 3", "rate = 1/20", "nums = [5, 1, 3]", "K = 9"};
  const std::vector<ContextRow> rows = {
      {"slope*x + k", {"x"}, {"2"}, "7", "7", false, false, false},
      {"-(x+k)^2", {"x"}, {"1"}, "-16", "-16", false, false, false},
      {"1000*(1+rate)^x", {"x"}, {"2"}, "2205/2", "1,102.5", false, false, false},
      {"median(nums) * x", {"x"}, {"2"}, "6", "6", false, false, false},
  };
  for (const SheetOptions& options : {SheetOptions{}, test::decimal_mode()}) {
    for (const ContextRow& row : rows) {
      check_row(row, options, above);
      std::vector<std::string> lines = above;
      lines.push_back("plot " + row.expression + " from 0 to 1");
      const LineRecord plot = last_line(lines, options);
      ASSERT_TRUE(plot.value) << row.expression;
      EXPECT_TRUE(plot.value->is<Value::Plot>()) << row.expression;
    }
  }
}

// A constant's own spelling bound above is that binding in every context, algebra arguments
// included; a binding of another letter case leaves the constants alone.
TEST(OneReadingInEveryContext, AConstantsSpellingBoundAboveIsItsBindingEverywhere) {
  const std::vector<std::string> above = {"e = 5", "pi = 3", "I = 7", "Tau = 9"};
  const std::vector<ContextRow> rows = {
      {"x * e", {"x"}, {"2"}, "10", "10"},     {"pi x + 1", {"x"}, {"2"}, "7", "7"},
      {"x^2 + e", {"x"}, {"2"}, "9", "9"},     {"x * tau", {"x"}, {"2"}, "4π", "≈ 12.5664"},
      {"x/e + 1", {"x"}, {"2"}, "7/5", "1.4"},
  };
  for (const SheetOptions& options : {SheetOptions{}, test::decimal_mode()}) {
    for (const ContextRow& row : rows) check_row(row, options, above);
  }
}

// A bound name after a bound name multiplies it, whether or not the second is a unit word of the
// table: on a line, in the bodies, and inside an algebra argument, with names of the other case
// bound above.
TEST(OneReadingInEveryContext, ABoundNameAfterABoundNameMultipliesInEveryContext) {
  const std::vector<std::pair<std::string, int>> names = {{"m", 2},     {"s", 3},    {"g", 5},  {"h", 7},
                                                          {"t", 11},    {"l", 13},   {"d", 17}, {"x", 19},
                                                          {"rate", 23}, {"mass", 29}};
  const std::vector<std::vector<std::string>> aboves = {
      {},
      {"M = 100", "S = 50", "G = 7", "H = 11", "T = 13", "L = 17", "D = 19", "X = 23", "Rate = 31",
       "MASS = 37"}};
  for (const SheetOptions& options : {SheetOptions{}, test::decimal_mode()}) {
    for (const std::vector<std::string>& above : aboves) {
      for (const auto& [first, a] : names) {
        for (const auto& [second, b] : names) {
          if (first == second) continue;
          const std::string product = std::to_string(a * b);
          const ContextRow row{first + " " + second,
                               {first, second},
                               {std::to_string(a), std::to_string(b)},
                               product,
                               product};
          check_bodies_and_line(row, options, above);
          std::vector<std::string> algebra = above;
          algebra.push_back(first + " = " + row.point[0]);
          algebra.push_back(second + " = " + row.point[1]);
          algebra.push_back("diff(" + row.expression + ", " + first + ")");
          EXPECT_EQ(shown(last_line(algebra, options)), second) << "diff: " << row.expression;
        }
      }
    }
  }
}

// After a postfix form ("x²", "(x)²", "2²", "x!") a known name or a call multiplies, as after a
// number or ")", and a run of "²" and "³" is one exponent, read as its digits: alike in a line, a
// body, a plot and an algebra argument, with names of both cases bound above or not.
TEST(OneReadingInEveryContext, AWordAfterAPostfixFormMultipliesInEveryContext) {
  const std::vector<ContextRow> rows = {
      {"x² cos(0)", {"x"}, {"3"}, "9", "9"},
      {"x² z + 1", {"x", "z"}, {"3", "5"}, "46", "46"},
      {"x³ z", {"x", "z"}, {"2", "5"}, "40", "40"},
      {"(x)² x", {"x"}, {"2"}, "8", "8"},
      {"2² x + 1", {"x"}, {"3"}, "13", "13"},
      {"x²³ / x²² + 1", {"x"}, {"3"}, "4", "4"},
      {"y² z", {"y", "z"}, {"3", "5"}, "45", "45"},
      {"x² h", {"x", "h"}, {"3", "2"}, "18", "18"},
      {"x² sin(x)", {"x"}, {"30"}, "450", "450", false, true},
      // An aggregate's word against "(" is a call of its function, after every value as after a
      // number: never a word passed over.
      {"x² max(x, 1)", {"x"}, {"3"}, "27", "27", false, false, false},
      {"(x)² min(x, 5)", {"x"}, {"3"}, "27", "27", false, false, false},
      {"2 sum(x, 1) + 1", {"x"}, {"3"}, "9", "9", false, false, false},
      {"2 min(x, 5)", {"x"}, {"3"}, "6", "6", false, false, false},
      {"(x + 1) avg(x, 1)", {"x"}, {"3"}, "8", "8", false, false, false},
      {"x max(x, 1) + 1", {"x"}, {"3"}, "10", "10", false, false, false},
      {"x! total(x, 1)", {"x"}, {"3"}, "24", "24", false, false, false},
  };
  const std::vector<std::string> both_cases = {"X = 100", "Z = 7",  "S = 6",   "M = 4",
                                               "H = 9",   "Y = 50", "MAX = 9", "Min = 8"};
  for (const SheetOptions& options : {SheetOptions{}, test::decimal_mode()}) {
    for (const ContextRow& row : rows) {
      check_row(row, options, {});
      check_row(row, options, both_cases);
    }
  }
}

// Every keyword spelling (the aggregates' words and the previous value's, in any case) is a name
// like any other where it is a parameter or bound: after a name and after a number it multiplies,
// in a line, the bodies of a sheet function and a saved one, the tester and an algebra argument,
// with the other spellings bound above or not.
TEST(OneReadingInEveryContext, EveryKeywordSpellingBoundIsItsBinding) {
  const std::vector<std::string> words = {"max",     "min",   "sum",    "total", "avg",
                                          "average", "count", "median", "prev",  "last"};
  auto capitalised = [](std::string word) {
    word[0] = static_cast<char>(word[0] - 'a' + 'A');
    return word;
  };
  auto upper = [](std::string word) {
    for (char& c : word) c = static_cast<char>(c - 'a' + 'A');
    return word;
  };
  for (const SheetOptions& options : {SheetOptions{}, test::decimal_mode()}) {
    for (const std::string& word : words) {
      for (const std::string& spelling : {word, capitalised(word), upper(word)}) {
        const std::vector<std::vector<std::string>> aboves = {
            {}, {(spelling == word ? upper(word) : word) + " = 100", "X = 3"}};
        for (const std::vector<std::string>& above : aboves) {
          check_bodies_and_line({"x " + spelling, {"x", spelling}, {"2", "4"}, "8", "8"}, options, above);
          // After a number a unit word is the unit on a line ("3 min" with min bound); a parameter
          // is the name there too.
          const bool minute = word == "min";
          check_bodies_and_line({"3 " + spelling + " + 1", {spelling}, {"4"}, "13", "13", minute}, options,
                                above);
          std::vector<std::string> algebra = above;
          algebra.push_back(spelling + " = 4");
          algebra.push_back("diff(x^2 * " + spelling + ", x)");
          // The algebra keeps a bound name as a name of its own, as it keeps any other.
          EXPECT_EQ(shown(last_line(algebra, options)), "2 * " + spelling + " * x")
              << "diff: x^2 * " << spelling;
        }
      }
    }
  }
}

// "i" or "j" glued to a number is the imaginary unit whatever is bound, in a body as on a line.
TEST(OneReadingInEveryContext, TheImaginaryUnitGluedToANumberIgnoresBindings) {
  const std::vector<ContextRow> rows = {
      {"x + 4i", {"x"}, {"3"}, "3 + 4i", "3 + 4i"},
      {"abs(x + 4i)", {"x"}, {"3"}, "5", "5"},
      {"2 + x * 3j", {"x"}, {"1"}, "2 + 3i", "2 + 3i"},
      {"x^2 + 2i", {"x"}, {"2"}, "4 + 2i", "4 + 2i"},
  };
  for (const SheetOptions& options : {SheetOptions{}, test::decimal_mode()}) {
    for (const std::vector<std::string>& above :
         {std::vector<std::string>{}, {"i = 2", "j = 5"}, {"I = 7", "J = 9", "i = 3"}}) {
      for (const ContextRow& row : rows) check_bodies_and_line(row, options, above);
    }
  }
}

// A parameter is a binding of its exact spelling: a body reads as the same line with it bound, so a
// unit symbol of another case stays what the line makes of it.
TEST(OneReadingInEveryContext, AParameterReadsAsABindingOfItsSpelling) {
  const std::vector<ContextRow> rows = {
      {"b B", {"b"}, {"3"}, "3 B", "3 B"},
      {"n N", {"n"}, {"3"}, "3", "3"},
      {"x N", {"x"}, {"2"}, "2", "2"},
      {"5 X + x", {"x"}, {"2"}, "12", "12"},
      {"n * 2", {"N"}, {"3"}, "6", "6"},
      {"m g", {"m", "g"}, {"2", "5"}, "10", "10"},
      // A bound a or A is no article nor ampere after a number.
      {"3 a + 1", {"a"}, {"7"}, "22", "22"},
      {"3 A", {"A"}, {"7"}, "21", "21"},
  };
  for (const SheetOptions& options : {SheetOptions{}, test::decimal_mode()}) {
    for (const std::vector<std::string>& above :
         {std::vector<std::string>{}, {"y = 50", "M = 5", "s = 9", "G = 7"}}) {
      for (const ContextRow& row : rows) check_bodies_and_line(row, options, above);
    }
  }
}

// A body is read where the function is called: a name bound after a sheet function's definition,
// or on the sheet that calls a saved function, means in the body what it means on a line there.
struct CalledRow {
  std::vector<std::string> params;
  std::string body;
  std::vector<std::string> bound;  // the lines that bind the body's other names
  std::vector<std::string> args;
  std::string exact;
  std::string decimal;
  // The definition reads as a line before the names are bound ("q N + 1" does not: the line defining
  // it above "N = 5" is an error that says so).
  bool defined_above = true;
};

std::string called(const CalledRow& row) {
  return "f(" + joined(row.args) + ")";
}

SheetOptions with_saved_body(const CalledRow& row, SheetOptions options) {
  CustomFunction saved;
  saved.name = "f";
  saved.params = row.params;
  saved.body = row.body;
  options.saved.push_back(saved);
  return options;
}

std::vector<std::string> then(std::vector<std::string> lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// The row as the number checks name it.
ContextRow labelled(const CalledRow& row) {
  ContextRow label;
  label.expression = row.body;
  return label;
}

void check_called_row(const CalledRow& row, const SheetOptions& options) {
  const std::string& want = options.settings.exact_mode ? row.exact : row.decimal;
  const std::string definition = "f(" + joined(row.params) + ") = " + row.body;
  const std::string call = called(row);
  if (row.defined_above) {
    EXPECT_EQ(shown(last_line(then({definition}, then(row.bound, {call})), options)), want)
        << "defined above the bindings: " << row.body;
  }
  EXPECT_EQ(shown(last_line(then(row.bound, {definition, call}), options)), want)
      << "defined below the bindings: " << row.body;
  const SheetOptions saved = with_saved_body(row, options);
  EXPECT_EQ(shown(last_line(then(row.bound, {call}), saved)), want) << "saved: " << row.body;
  // Another sheet calls the same saved function without the bindings, and the first again.
  (void)last_line({call}, saved);
  EXPECT_EQ(shown(last_line(then(row.bound, {"", call}), saved)), want)
      << "saved, another sheet: " << row.body;

  std::vector<std::string> line_sheet = row.bound;
  for (size_t i = 0; i < row.params.size(); ++i) line_sheet.push_back(row.params[i] + " = " + row.args[i]);
  line_sheet.push_back(row.body);
  EXPECT_EQ(shown(last_line(line_sheet, options)), want) << "plain line: " << row.body;

  if (row.params.size() != 1) return;
  // A sum of calls, a plot of the function and an integral of it read the body where they stand.
  const LineRecord one = last_line(then(row.bound, {"f(1)"}), saved);
  const LineRecord two = last_line(then(row.bound, {"f(2)"}), saved);
  ASSERT_TRUE(one.numeric_value && two.numeric_value) << row.body;
  for (const bool is_saved : {false, true}) {
    const SheetOptions& where = is_saved ? saved : options;
    const std::vector<std::string> above =
        is_saved ? row.bound
                 : (row.defined_above ? then({definition}, row.bound) : then(row.bound, {definition}));
    expect_same_number(last_line(then(above, {"sum(f(1), f(2))"}), where).numeric_value,
                       *one.numeric_value + *two.numeric_value, "sum of calls", labelled(row));
    const LineRecord plot = last_line(then(above, {"plot f from 1 to 2"}), where);
    ASSERT_TRUE(plot.value && plot.value->is<Value::Plot>()) << "plot: " << row.body;
    expect_same_number(plot.value->as<Value::Plot>().ys.front(), one.numeric_value, "plot", labelled(row));
    expect_same_number(plot.value->as<Value::Plot>().ys.back(), two.numeric_value, "plot", labelled(row));
    // The bodies are at most linear: the integral over [1, 2] is the mean of the ends.
    expect_same_number(last_line(then(above, {"integral(f, 1, 2)"}), where).numeric_value,
                       (*one.numeric_value + *two.numeric_value) / 2, "integral", labelled(row));
  }
}

TEST(OneReadingInEveryContext, ABodyReadsTheNamesBoundWhereItIsCalled) {
  const std::vector<CalledRow> rows = {
      {{"q"}, "q N", {"N = 5"}, {"2"}, "10", "10"},
      {{"q"}, "q V", {"V = 230"}, {"2"}, "460", "460"},
      {{"q"}, "q J", {"J = 4"}, {"2"}, "8", "8"},
      {{"q"}, "q N + 1", {"N = 5"}, {"2"}, "11", "11"},
      // Defined above the bindings its body needs, the function reads them where it is called.
      {{"q"}, "q m c²", {"m = 2", "c = 3"}, {"2"}, "36", "36"},
      {{"q"}, "q N²", {"N = 3"}, {"2"}, "18", "18"},
      {{"q"}, "q M h", {"M = 3", "h = 5"}, {"2"}, "30", "30"},
      {{"b"}, "b B", {"B = 2"}, {"3"}, "6", "6"},
      {{"q"}, "q a", {"a = 7"}, {"2"}, "14", "14"},
      {{"q"}, "q tax", {"tax = 3"}, {"2"}, "6", "6"},
      {{"q"}, "q x X", {"x = 2", "X = 5"}, {"3"}, "30", "30"},
      {{"q"}, "q m g", {"m = 70", "g = 9.81"}, {"1"}, "6867/10", "686.7"},
      {{"q"}, "q h", {"h = 3"}, {"2"}, "6", "6"},
      {{"q"}, "q M + q", {"M = 4", "m = 9"}, {"2"}, "10", "10"},
      {{"q", "r"}, "q K r", {"K = 2"}, {"3", "4"}, "24", "24"},
      {{"Q"}, "Q E", {"E = 3"}, {"2"}, "6", "6"},
      {{"n"}, "n I", {"I = 5"}, {"2"}, "10", "10"},
  };
  for (const SheetOptions& options : {SheetOptions{}, test::decimal_mode()}) {
    for (const CalledRow& row : rows) check_called_row(row, options);
  }
}

// A word after a postfix form, a bound keyword spelling, a slash word of bound names after a name and
// a field's power read alike in a body defined above or below the bindings, a saved body called
// from another sheet, a line, a sum of calls, a plot of the function and an integral of it.
TEST(OneReadingInEveryContext, TheLastReadingsHoldWhereABodyIsCalled) {
  const std::vector<CalledRow> rows = {
      {{"q"}, "q z² + 1", {"z = 3"}, {"2"}, "19", "19"},
      {{"q"}, "q max", {"max = 4"}, {"2"}, "8", "8"},
      {{"q"}, "q Min", {"Min = 3"}, {"2"}, "6", "6"},
      {{"q"}, "q Total AVG", {"Total = 3", "AVG = 5"}, {"2"}, "30", "30"},
      {{"q"}, "q prev + 1", {"prev = 4"}, {"2"}, "9", "9"},
      {{"q"}, "q km/h", {"km = 2", "h = 8"}, {"2"}, "1/2", "0.5"},
      {{"q"}, "q r.m²", {"r = {m: 3}"}, {"2"}, "18", "18"},
      {{"q"}, "q * 2³² / 2³³ + q", {}, {"2"}, "3", "3"},
  };
  for (const SheetOptions& options : {SheetOptions{}, test::decimal_mode()}) {
    for (const CalledRow& row : rows) check_called_row(row, options);
  }
}

// A letter whose other case names a parameter or a binding, or that nothing binds, and which is no
// binding by the word rule, reads in a body as on a line: passed over as a note where it ends the
// text.
TEST(OneReadingInEveryContext, ALetterOfTheOtherCaseThatIsNoBindingReadsAsOnALine) {
  const std::vector<CalledRow> rows = {
      {{"h"}, "h H", {}, {"3"}, "3", "3"},
      {{"q"}, "q H", {"h = 3"}, {"2"}, "2", "2"},
      {{"q"}, "q H", {}, {"2"}, "2", "2"},
  };
  for (const SheetOptions& options : {SheetOptions{}, test::decimal_mode()}) {
    for (const CalledRow& row : rows) {
      const std::string& want = options.settings.exact_mode ? row.exact : row.decimal;
      const std::string definition = "f(" + joined(row.params) + ") = " + row.body;
      EXPECT_EQ(shown(last_line(then({definition}, then(row.bound, {called(row)})), options)), want)
          << row.body;
      EXPECT_EQ(shown(last_line(then(row.bound, {called(row)}), with_saved_body(row, options))), want)
          << "saved: " << row.body;
    }
  }
}

// A letter that nothing binds where the function is called reads in its body as the same line reads
// it there, the parameters bound: after a bound name it is passed over as a note, whether the letter
// or its other case spells a unit, and a binding of the other case changes that only where the line
// reads the letter as that binding.
TEST(OneReadingInEveryContext, ALetterNobodyBindsIsPassedOverInABodyAsOnALine) {
  const std::vector<CalledRow> rows = {
      {{"x"}, "x k", {}, {"2"}, "2", "2"},
      {{"x"}, "x k", {"K = 9"}, {"2"}, "2", "2"},
      {{"q"}, "q H", {}, {"2"}, "2", "2"},
      {{"q"}, "2 q H", {"h = 3"}, {"2"}, "4", "4"},
      {{"q"}, "q N", {"n = 8"}, {"2"}, "2", "2"},
      {{"q"}, "q M", {"m = 70"}, {"2"}, "2", "2"},
      {{"q"}, "q S", {"s = 9"}, {"2"}, "2", "2"},
      {{"q"}, "q G", {"g = 5"}, {"2"}, "2", "2"},
      {{"q"}, "q A", {"a = 7"}, {"2"}, "2", "2"},
      {{"q"}, "q h", {"H = 2"}, {"2"}, "2", "2"},
      {{"q"}, "q a", {}, {"2"}, "2", "2"},
      {{"q"}, "q tax", {}, {"2"}, "2", "2"},
      {{"q"}, "q I", {}, {"2"}, "2", "2"},
      {{"q"}, "q N", {}, {"2"}, "2", "2"},
      {{"Q"}, "Q k", {"K = 9"}, {"2"}, "2", "2"},
      // The same letters bound there are factors.
      {{"x"}, "x k", {"k = 3"}, {"2"}, "6", "6"},
      {{"q"}, "q H", {"H = 2"}, {"2"}, "4", "4"},
      {{"q"}, "q tax", {"TAX = 2"}, {"2"}, "4", "4"},
      {{"q"}, "q I", {"i = 4"}, {"2"}, "8", "8"},
      {{"q"}, "q E", {"e = 6"}, {"2"}, "12", "12"},
  };
  for (const SheetOptions& options : {SheetOptions{}, test::decimal_mode()}) {
    for (const CalledRow& row : rows) check_called_row(row, options);
  }
}

}  // namespace every_context
}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

// The imaginary unit is no variable of a plot: "x + i" is a curve in x, of complex values that draw
// nothing, unless i is bound, when it is that number, after a number written apart too; glued to a
// number it stays the imaginary unit.
TEST(OneReadingInEveryContext, TheImaginaryUnitIsNoPlotVariable) {
  for (const test::SheetOptions& options : {test::SheetOptions{}, test::decimal_mode()}) {
    for (const std::string sheet : {"plot x + i from 1 to 2", "i = 2\nplot 3i x from 1 to 2"}) {
      const DocumentEvaluation complex = test::run_sheet(sheet, options);
      ASSERT_TRUE(complex.lines.back().value) << sheet;
      const auto* complex_curve = complex.lines.back().value->get_if<Value::Plot>();
      ASSERT_NE(complex_curve, nullptr) << sheet;
      EXPECT_TRUE(std::isnan(complex_curve->ys.front())) << sheet;
    }

    const DocumentEvaluation bound =
        test::run_sheet("i = 2\nplot x + i from 1 to 2\nplot 3 i x from 1 to 2", options);
    for (const auto& [line, first, last] : {std::tuple{1, 3.0, 4.0}, std::tuple{2, 6.0, 12.0}}) {
      ASSERT_TRUE(bound.lines.at(line).value);
      const auto* curve = bound.lines[line].value->get_if<Value::Plot>();
      ASSERT_NE(curve, nullptr);
      EXPECT_EQ(curve->ys.front(), first);
      EXPECT_EQ(curve->ys.back(), last);
    }
  }
}

// A plot's variable spelt as a constant in another case (E, Pi) is that variable, and the constant
// in its own spelling stays the constant beside it.
TEST(OneReadingInEveryContext, APlotVariableLeavesTheConstantOfItsSpelling) {
  for (const test::SheetOptions& options : {test::SheetOptions{}, test::decimal_mode()}) {
    for (const auto& [line, factor] : {std::pair{"plot E * e from 1 to 2", std::numbers::e},
                                       std::pair{"plot Pi * pi from 1 to 2", std::numbers::pi}}) {
      const DocumentEvaluation evaluation = test::run_sheet(line, options);
      ASSERT_TRUE(evaluation.lines.at(0).value) << line;
      const auto* curve = evaluation.lines[0].value->get_if<Value::Plot>();
      ASSERT_NE(curve, nullptr) << line;
      EXPECT_DOUBLE_EQ(curve->ys.front(), factor) << line;
      EXPECT_DOUBLE_EQ(curve->ys.back(), 2 * factor) << line;
    }
  }
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

// A plot's variable or a function's parameter written as a unit letter is highlighted as the name it
// is read as, glued to a number or apart, and so is a function's name that is a unit word.
TEST(OneReadingInEveryContext, NamesOfTheContextAreHighlightedAsNames) {
  for (const std::string line : {"plot 2y + y from 0 to 1", "f(y) = 2y + y", "g(s) = s + 1"}) {
    const DocumentEvaluation evaluation = test::run_sheet(line);
    size_t names = 0;
    for (const TokenSpan& span : evaluation.lines.at(0).spans) {
      const std::string word = line.substr(span.start, span.end - span.start);
      if (word != "y" && word != "s" && word != "g") continue;
      EXPECT_EQ(span.tag, TokenKind::Tag::Identifier) << line << ": " << word;
      ++names;
    }
    EXPECT_GE(names, 2u) << line;
  }
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {
namespace bound_plot_letters {

// The points a sheet's plot draws: every x, y and z of the first line that is a plot.
std::vector<double> plot_points(const std::string& sheet, const test::SheetOptions& options) {
  const DocumentEvaluation evaluation = test::run_sheet(sheet, options);
  for (const LineRecord& record : evaluation.lines) {
    if (!record.value) continue;
    if (const auto* curve = record.value->get_if<Value::Plot>()) {
      std::vector<double> points = curve->xs;
      for (const auto& series : curve->series)
        points.insert(points.end(), series.values.begin(), series.values.end());
      return points;
    }
    if (const auto* surface = record.value->get_if<Value::Plot3d>()) {
      std::vector<double> points = surface->xs;
      points.insert(points.end(), surface->ys.begin(), surface->ys.end());
      points.insert(points.end(), surface->zs.begin(), surface->zs.end());
      return points;
    }
  }
  return {};
}

void expect_same_points(const std::string& sheet, const std::string& twin,
                        const test::SheetOptions& options) {
  const std::vector<double> got = plot_points(sheet, options);
  const std::vector<double> want = plot_points(twin, options);
  ASSERT_FALSE(want.empty()) << twin;
  ASSERT_EQ(got.size(), want.size()) << sheet;
  for (size_t i = 0; i < want.size(); ++i) {
    if (std::isnan(want[i])) {
      EXPECT_TRUE(std::isnan(got[i])) << sheet << " at " << i;
    } else {
      EXPECT_NEAR(got[i], want[i], 1e-9 * std::max(1.0, std::abs(want[i]))) << sheet << " at " << i;
    }
  }
}

struct LetterPlot {
  std::string plot;                  // a plot line over its letters
  std::vector<std::string> letters;  // the letters it varies
};

// Every plot form, ranged and unranged.
const std::vector<LetterPlot>& letter_plots() {
  static const std::vector<LetterPlot> plots = {
      {"plot x^2", {"x"}},
      {"plot x^2 - 3x from 0 to 2", {"x"}},
      {"plot sin, x / 2", {"x"}},
      {"plot cos(t), sin(t)", {"t"}},
      {"plot cos(t) * 2, sin(t) from 0 to 3", {"t"}},
      {"plot 1 + cos(theta)", {"theta"}},
      {"plot 1 + cos(theta) from 0 to 6.28", {"theta"}},
      {"plot3d x*y", {"x", "y"}},
      {"plot3d x^2 - y from 0 to 1, 0 to 2", {"x", "y"}},
      {"plot3d cos(u)*sin(v), sin(u)*sin(v), cos(v)", {"u", "v"}},
  };
  return plots;
}

std::string capitalised(std::string name) {
  name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

// Binding a plot's letters, in either case, above or below it, changes none of its points: they are
// its axes whatever is bound, with or without a range.
TEST(OneReadingInEveryContext, APlotsLettersAreItsAxesWhateverIsBound) {
  for (const test::SheetOptions& options : {test::SheetOptions{}, test::decimal_mode()}) {
    for (const LetterPlot& row : letter_plots()) {
      std::string lower, upper, below;
      for (const std::string& letter : row.letters) {
        lower += letter + " = 5\n";
        upper += capitalised(letter) + " = 3\n";
        below += "\n" + letter + " = 7";
      }
      expect_same_points(lower + row.plot, row.plot, options);
      expect_same_points(upper + row.plot, row.plot, options);
      expect_same_points(lower + upper + row.plot, row.plot, options);
      expect_same_points(row.plot + below, row.plot, options);
    }
  }
}

// Every other name of a plot is its binding, a binding of the other case of its letter included,
// in a line, in a sheet function defined above or below the bindings, and in a saved function.
TEST(OneReadingInEveryContext, APlotsOtherNamesAreTheirBindings) {
  const std::pair<const char*, const char*> cases[] = {
      {"x = 5\nslope = 2\nplot slope*x", "plot 2x"},
      {"x = 5\nplot x^2 + X from 0 to 2", "plot x^2 + 5 from 0 to 2"},
      {"X = 4\nplot x^2 + X", "plot x^2 + 4"},
      {"T = 2\nplot T cos(t), sin(t)", "plot 2 cos(t), sin(t)"},
      {"Y = 2\nk = 3\nplot3d k*x*Y + y", "plot3d 3*x*2 + y"},
      {"V = 2\nplot3d cos(u)*sin(v), sin(u)*sin(v), V*cos(v)",
       "plot3d cos(u)*sin(v), sin(u)*sin(v), 2*cos(v)"},
      {"f(a) = a*x\nx = 5\nplot f(2) from 0 to 1", "plot 2x from 0 to 1"},
      {"x = 5\nf(a) = a*x\nplot f(2) from 0 to 1", "plot 2x from 0 to 1"},
      {"x = 5\nf(a) = a*x\nplot f(2)", "plot 2x"},
      {"f(a) = a*x*y\nx = 5\ny = 2\nplot3d f(3)", "plot3d 3*x*y"},
  };
  CustomFunction saved;
  saved.name = "g";
  saved.params = {"a"};
  saved.body = "a*x";
  for (test::SheetOptions options : {test::SheetOptions{}, test::decimal_mode()}) {
    for (const auto& [sheet, twin] : cases) expect_same_points(sheet, twin, options);
    options.saved.push_back(saved);
    expect_same_points("x = 5\nplot g(2) from 0 to 1", "plot 2x from 0 to 1", options);
    expect_same_points("X = 5\nplot g(2)", "plot 2x", options);
  }
}

}  // namespace bound_plot_letters
}  // namespace
}  // namespace kiv
