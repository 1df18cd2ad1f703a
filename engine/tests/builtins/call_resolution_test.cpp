/*
 * Checks how the name in a call is matched to a function and in what order a call is refused.
 * Sheets go through expect_lines to show precedence between user functions, activities and
 * built-ins, the handling of letter case and parameters, and whether the argument count or an
 * argument's own error is reported first. The last test walks the built-in table directly and
 * holds its rows to the rules that lookup by name relies on.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kiv/engine/evaluator/builtins/builtin_table.h"
#include "line_table.h"

namespace kiv {
namespace {

using test_support::expect_lines;
using test_support::LineCase;

TEST(CallResolution, NamesMatchInAnyLetterCaseAndMessagesQuoteThemAsTyped) {
  const LineCase cases[] = {
      {"SIN(0)", "0"},
      {"Sin(0)", "0"},
      {"Foo(1)", "Evaluation error: Unknown function 'Foo'"},
      {"LN(1, 2)", "Evaluation error: Function 'LN' expects 1 argument(s), got 2"},
  };
  expect_lines(cases);
}

TEST(CallResolution, UserFunctionsComeFirstThenActivitiesThenBuiltIns) {
  // User definitions hide both the built-in sqrt and the activity timer. DRAW(0) and shuffle()
  // fail with messages about their own arguments, which shows that the names were found.
  const LineCase cases[] = {
      {"sqrt(x) = 5\nsqrt(2)", "5"},
      {"timer(x) = x + 1\ntimer(5)", "6"},
      {"f(x) = x * 2\nf(3)", "6"},
      {"DRAW(0)", "Evaluation error: Card count must be a whole number from 1 to 52"},
      {"shuffle()", "Evaluation error: Provide between 1 and 256 items"},
      {"sqrt(16)", "4"},
  };
  expect_lines(cases);
}

TEST(CallResolution, AUserFunctionLeavesItsParametersAsTheyWere) {
  // The call binds x to 3 only while the body runs, so the sheet's x reads 5 afterwards.
  const LineCase cases[] = {
      {"x = 5\nf(x) = x * 2\nf(3)\nx", "5"},
      // Parameters that differ only in case are two: each spelling reads its own.
      {"x = 5\nf(x, X) = x\nf(1, 2)", "1"},
      {"x = 5\nf(x, X) = X\nf(1, 2)", "2"},
      {"x = 5\nf(x, X) = x\nf(1, 2)\nx", "5"},
      {"f(y, Y) = y\nf(1, 2)\ny", "Undefined variable: 'y'"},
  };
  expect_lines(cases);
}

TEST(CallResolution, NamesOutsideTheTableAreUnknown) {
  // The first name is shorter than any row and the second, at 21 letters, is one longer than the
  // longest allowed; sqr has a fitting length but no row.
  const LineCase cases[] = {
      {"q(1)", "Evaluation error: Unknown function 'q'"},
      {"abcdefghijklmnopqrstu(1)", "Evaluation error: Unknown function 'abcdefghijklmnopqrstu'"},
      {"sqr(4)", "Evaluation error: Unknown function 'sqr'"},
  };
  expect_lines(cases);
}

TEST(CallResolution, AWrongCountIsRefusedBeforeAnyArgumentIsEvaluated) {
  // Evaluating nosuchname would give an undefined variable error, so a message about the count
  // proves that no argument was touched. bitcount reports under the name popcount.
  const LineCase cases[] = {
      {"ln(1, nosuchname)", "Evaluation error: Function 'ln' expects 1 argument(s), got 2"},
      {"f(x) = x\nf(1, nosuchname)", "Evaluation error: Function 'f' expects 1 argument(s), got 2"},
      {"round(1, 2, nosuchname)", "Evaluation error: round expects 1 or 2 arguments"},
      {"bitcount(1, 2, 3)", "Evaluation error: popcount expects 1 or 2 arguments: popcount(val, [width])"},
  };
  expect_lines(cases);
}

TEST(CallResolution, AnArgumentsErrorIsTheCallsErrorUnchanged) {
  // In the second row the first argument's error ends the call before nosuchname is looked at.
  const LineCase cases[] = {
      {"sqrt(1/0)", "Cannot divide by zero"},
      {"gcd(1/0, nosuchname)", "Cannot divide by zero"},
  };
  expect_lines(cases);
}

TEST(BuiltinTable, EveryNameIsALowerCaseRowOfItsOwn) {
  std::set<std::string> names;
  for (const BuiltinEntry& entry : builtin_table()) {
    const std::string name(entry.name);
    EXPECT_TRUE(names.insert(name).second) << "repeated: " << name;
    EXPECT_GE(name.size(), 2u) << name;
    EXPECT_LE(name.size(), 20u) << name;
    // Calls match in any letter case, so the rows keep to one case.
    for (char c : name) EXPECT_FALSE(c >= 'A' && c <= 'Z') << name;
    // Comparing addresses, not names, proves that the lookup lands on this very row.
    EXPECT_EQ(find_builtin(name), &entry) << name;
  }
  // Adding or removing a built-in means changing this count with it.
  EXPECT_EQ(names.size(), 226u);
}

}  // namespace
}  // namespace kiv
