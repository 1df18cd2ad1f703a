/*
 * Pins down the exact text the display layer gives for the kinds of value the engine produces,
 * from plain numbers and dates to controls, dice and activities. Most tests hand expect_texts a
 * table of rows, each a value, the text wanted and, in some rows, settings that replace the usual
 * ones. The test for unsure floats loops by itself and calls format_value directly, so that one
 * number can be checked under six settings. The mark "≈" is part of the compared text, so a row
 * fails if a rounded result loses it or an exact one gains it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "display_support.h"
#include "kiv/engine/core/display/value_display.h"
#include "kiv/engine/model/sym_expr.h"

namespace kiv::display_test {
namespace {

// The sum 0.1 + 0.2 is held as 0.30000000000000004, so its row needs rounding and dropped trailing
// zeros. separators takes the grouping mark first, then the decimal mark.
TEST(ValueDisplay, NumbersFollowTheNumberSettings) {
  expect_texts({
      {Value::number(1234567.25), "1,234,567.25"},
      {Value::number(0.1 + 0.2), "0.3"},
      {Value::number(1234567.25), "1.234.567,25", separators(".", ",")},
      {Value::number(std::numeric_limits<double>::quiet_NaN()), "NaN"},
      {Value::Scientific{12345}, "1.2345e4"},
  });
}

// In decimals mode 1/4 ends at 0.25 and stays unmarked, while 1/3 is cut at four places and so
// carries "≈".
TEST(ValueDisplay, ExactIntegersAndRationals) {
  expect_texts({
      {Value::integer(mpz_class("123456789012345678901234567890")),
       "123,456,789,012,345,678,901,234,567,890"},
      {Value::integer(mpz_class(-1234)), "-1,234"},
      {rational(-3, 4), "-3/4"},
      {rational(1, 4), "0.25", decimals_mode()},
      {rational(1, 3), "≈ 0.3333", decimals_mode()},
  });
}

// The sign must be the whole unit: "$$" starts with a dollar sign yet follows its amount after a
// space. Amounts aren't padded to cents, so 12.5 stays "$12.5".
TEST(ValueDisplay, CurrencySignsGoBeforeTheAmountAndOtherUnitsAfterIt) {
  expect_texts({
      {Value::Quantity{"$", 12.5}, "$12.5"},
      {Value::Quantity{"€", 12.5}, "€12.5"},
      {Value::Quantity{"₹", 3}, "₹3"},
      {Value::Quantity{"£", 1234567}, "£1,234,567"},
      {Value::Quantity{"USD", 12.5}, "12.5 USD"},
      {Value::Quantity{"km", 12.5}, "12.5 km"},
      {Value::Quantity{"$$", 1}, "1 $$"},
  });
}

// The stored number is already in percent and isn't multiplied by 100: 0.5 gives "0.5%", not
// "50%".
TEST(ValueDisplay, PercentagesShowTheWrittenNumber) {
  expect_texts({
      {Value::Percentage{15}, "15%"},
      {Value::Percentage{0.5}, "0.5%"},
  });
}

// The clock passed to date_time is shifted by the offset in seconds before display, and the day
// may change with it: 15:04 plus ten hours is 01:04 on Mar 08, and 00:30 less one hour is 23:30 on
// Mar 06.
TEST(ValueDisplay, DatesAndInstantsAtTheirOwnOffset) {
  const Value::Date march7 = civil(2025, 3, 7);
  expect_texts({
      {march7, "Mar 07, 2025"},
      {civil(987, 12, 31), "Dec 31, 0987"},
      {date_time(march7, 15, 4, 3600), "Mar 07, 2025, 04:04 PM"},
      {date_time(march7, 15, 4, 10 * 3600), "Mar 08, 2025, 01:04 AM"},
      {date_time(march7, 0, 30, -3600), "Mar 06, 2025, 11:30 PM"},
      {date_time(march7, 0, 5, 0), "Mar 07, 2025, 12:05 AM"},
      {date_time(march7, 12, 0, 0), "Mar 07, 2025, 12:00 PM"},
      {Value::ZonedTime{"UTC", 9, 5, 0, 0}, "09:05 UTC"},
      {Value::ZonedTime{"Tokyo", 23, 59, 30, 540}, "23:59 Tokyo"},
  });
}

// A negative number in an unsigned or hex form wraps to the width: -1 becomes 2^32 - 1 with the
// usual settings and 2^8 - 1 = 255 at width 8. The signed decimal form keeps -5.
TEST(ValueDisplay, BasedIntegersInTheirWrittenForm) {
  // The shift works on an mpz_class because 2^70 doesn't fit a built-in 64-bit integer. Its row
  // shows that a positive number wider than the word is written whole, not cut down.
  const mpz_class beyond_64_bits = mpz_class(1) << 70;
  expect_texts({
      {Value::BasedInteger{-1, IntegerForm::UnsignedDecimal}, "4,294,967,295"},
      {Value::BasedInteger{-1, IntegerForm::UnsignedDecimal}, "255", width(8)},
      {Value::BasedInteger{beyond_64_bits, IntegerForm::UnsignedDecimal}, "1,180,591,620,717,411,303,424"},
      {Value::BasedInteger{255, IntegerForm::Hex}, "0xFF"},
      {Value::BasedInteger{-1, IntegerForm::Hex}, "0xFF", width(8)},
      {Value::BasedInteger{-5, IntegerForm::Decimal}, "-5"},
  });
}

// Unlike large numbers elsewhere, 12345 gets no grouping mark here, and a denominator of 1 is
// dropped.
TEST(ValueDisplay, FractionsInPlainDigits) {
  expect_texts({
      {Fraction{-3, 4}, "-3/4"},
      {Fraction{6, 1}, "6"},
      {Fraction{12345, 2}, "12345/2"},
  });
}

// Matrix cells come as one flat list, row after row, followed by the dimensions; a semicolon parts
// the rows. A default Value gives empty text.
TEST(ValueDisplay, TextsFunctionsPlotsAndMatrices) {
  expect_texts({
      {Value::text("hello"), "hello"},
      {Value::FormattedText{"0x1F"}, "0x1F"},
      {Value::Function{"f", {"x", "y"}}, "fn f(x, y)"},
      {Value::Function{"g", {}}, "fn g()"},
      {wire::PlotDataDto{"sin(x)", {}, {}, {}, 0, 0, 0, 0}, "plot sin(x)"},
      {wire::Plot3dDataDto{"peaks", {}, {}, {}, 0, 0, 0, 0, 0, 0, 0, 0}, "plot3d peaks"},
      {Value::Matrix{{1, 2, 3, 4.5}, 2, 2}, "[1, 2; 3, 4.5]"},
      {Value::Matrix{{}, 0, 0}, "[]"},
      {Value::boolean(true), "true"},
      {Value(), ""},
  });
}

// A ball held past its double shows the places its midpoint settles, with the settings' separators
// and sign, whether its double's text writes them or leaves some out.
TEST(ValueDisplay, AmountsHeldPastTheirDoubleShowEverySettledPlace) {
  const auto metres = [](double value, double tail) {
    return Value::Quantity::of("m", FloatBall::with_tail(value, tail, 1e-40));
  };
  // Doubles of this size lie 2^-12, about 0.00024, apart, so the fourth decimal place can't be
  // relied on without the tail: .302 plus 0.0007 gives .3027.
  const double large = 1406408624382.302;
  expect_texts({
      {metres(large, 0.0007), "≈ 1,406,408,624,382.3027 m"},
      {metres(-large, -0.0007), "≈ -1,406,408,624,382.3027 m"},
      {metres(large, 0.0007), "≈ 1.406.408.624.382,3027 m", separators(".", ",")},
      {metres(8448.211, 3.5e-5), "≈ 8,448.211 m"},
      {metres(-0.5, -1e-20), "≈ -0.5 m"},
  });
}

// An unsure float within a few units of its double's last place is marked, even where its ball
// holds the very number the text writes: only an exact value is unmarked, and an exact double is
// never marked for being near its text.
TEST(ValueDisplay, AnUnsureFloatIsMarkedEvenWhereItsBallHoldsTheNumberShown) {
  struct Row {
    FloatBall number;
    const char* at_4;
    const char* at_10;
    const char* at_15;
  };
  // The last two rows hold exact doubles. At 15 places 13.856406460551018 still appears as
  // 13.856406460551 without a mark, whereas the unsure ball with the same midpoint is marked.
  const Row rows[] = {
      // 8√3 to a few units: the 15th digit written is a zero the double holds, not the number's.
      {FloatBall::unsure(13.856406460551018, 4e-15), "≈ 13.8564", "≈ 13.8564064606", "≈ 13.856406460551"},
      {FloatBall::unsure(0.9999999999999999, 1e-17), "≈ 1", "≈ 1", "≈ 1"},
      {FloatBall::unsure(-2.5000000000000004, 1e-16), "≈ -2.5", "≈ -2.5", "≈ -2.5"},
      // A ball that holds its decimal may as well be a hair beside it.
      {FloatBall::unsure(1.5, 4e-16), "≈ 1.5", "≈ 1.5", "≈ 1.5"},
      {FloatBall::unsure(0.1 + 0.2, 1e-16), "≈ 0.3", "≈ 0.3", "≈ 0.3"},
      {FloatBall::unsure(16.000000000000004, 8e-15), "≈ 16", "≈ 16", "≈ 16"},
      {FloatBall(13.856406460551018), "≈ 13.8564", "≈ 13.8564064606", "13.856406460551"},
      {FloatBall(0.1 + 0.2), "0.3", "0.3", "0.3"},
  };
  for (const Row& row : rows) {
    for (const bool exact_mode : {true, false}) {
      // The first entry names std::pair so that the list's element type can be deduced; the bare
      // braces after it then convert to that type.
      for (const auto& [places, shown] : {std::pair{4, row.at_4}, {10, row.at_10}, {15, row.at_15}}) {
        EngineConfig config = defaults();
        config.exact_mode = exact_mode;
        config.decimal_places = static_cast<uint8_t>(places);
        // The expected text doesn't depend on exact_mode, so both passes compare with the same
        // string. EXPECT_EQ lets the loops go on after a mismatch, and the message tells which
        // combination failed.
        EXPECT_EQ(format_value(Value(row.number), config), shown)
            << row.number.value() << " at " << places << " places, exact mode " << exact_mode;
      }
    }
  }
}

// A zero real part and a coefficient of 1 are left out, and a negative imaginary part turns the
// joining sign into a minus.
TEST(ValueDisplay, ComplexNumbersInCartesianForm) {
  expect_texts({
      {Complex{3, -4}, "3 - 4i"},
      {Complex{0, 1}, "i"},
  });
}

TEST(ValueDisplay, SymbolicValuesExactOrApproximated) {
  // GMP doesn't reduce mpq_class(3, 4) on construction, so a pair written here must already be in
  // lowest terms.
  SymExpr three_quarters_pi =
      SymExpr::binary(SymKind::Mul, SymExpr::rational(mpq_class(3, 4)), SymExpr::var("pi"));
  SymExpr root_two = SymExpr::unary(SymKind::Sqrt, SymExpr::integer(2));
  // With x unbound there is no number to approximate, so this row stays symbolic and unmarked even
  // in decimals mode, where √2 becomes a decimal.
  SymExpr x_plus_one = SymExpr::binary(SymKind::Add, SymExpr::var("x"), SymExpr::integer(1));
  expect_texts({
      {three_quarters_pi, "3π/4"},
      {root_two, "√2"},
      {root_two, "≈ 1.4142", decimals_mode()},
      {x_plus_one, "x + 1", decimals_mode()},
  });
}

// The current state is shown as it stands: 42.5 isn't moved to the slider's step of 5. A toggle
// puts its label before the state only if it has one.
TEST(ValueDisplay, ControlsShowTheirCurrentState) {
  Value::Choice choice{"size", {"S", "M", "L"}, "M"};
  expect_texts({
      {Value::Slider{"volume", 0, 100, 5, 42.5}, "42.5"},
      {Value::Stepper{"", 1, 9, 2, 3}, "3"},
      {Value::Toggle{"dark", std::string("Dark"), true}, "Dark: true"},
      {Value::Toggle{"dark", std::nullopt, false}, "false"},
      {choice, "M"},
      {Value::Rating{"stars", 5, 3}, "3/5"},
      {Value::Color{"accent", "#FF8800"}, "#FF8800"},
  });
}

// With two dice the total comes first, 5 + 6 = 11, then the rolls in brackets; a lone die would
// only repeat its total.
TEST(ValueDisplay, DiceListTheirRollsOnlyWhenThereAreSeveral) {
  RollState one_die{"d6", {4}, {4}, {}, 4, 1, 6, false, false};
  RollState two_dice{"2d6", {5, 6}, {5, 6}, {}, 11, 2, 6, false, false};
  expect_texts({
      {one_die, "4"},
      {two_dice, "11 [5, 6]"},
      {Value::CoinFlip{true}, "Heads"},
      {Value::CoinFlip{false}, "Tails"},
  });
}

// The items are filled in to show that they stay out of the text.
TEST(ValueDisplay, ActivitiesShowTheirLabel) {
  wire::ActivitySnapshotDto spinner;
  spinner.kind = ActivityKind::Spinner;
  spinner.label = "Lunch spinner";
  spinner.items = {"pizza", "soup"};
  expect_texts({{spinner, "Lunch spinner"}});
}

}  // namespace
}  // namespace kiv::display_test
