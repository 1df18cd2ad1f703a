/*
 * Checks how scope_resolve converts an amount between units when the answer depends on the
 * evaluator and not just on the unit table. CSS sizes come from variables bound in the sheet, from
 * the settings or from defaults, and custom rates in the settings decide currency conversions. The
 * last test covers the variable scope itself.
 */
#include <gtest/gtest.h>

#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {
namespace {

struct ResolveRow {
  double amount;
  const char* from;
  const char* to;
  double expected;
};

Evaluator fresh() {
  return evaluator_new(engine_config_default(), engine_unit_registry());
}

void expect_resolves(const Evaluator& ev, std::initializer_list<ResolveRow> rows) {
  for (const ResolveRow& row : rows) {
    auto result = scope_resolve(ev, row.amount, row.from, row.to);
    // ASSERT leaves only this helper: the remaining rows are skipped, but the calling test goes
    // on.
    ASSERT_TRUE(result.ok()) << row.from << " -> " << row.to << ": " << eval_error_display(result.error());
    // The tolerance is relative above 1 and a flat 1e-9 below it, so small expected values are not
    // held to an impossibly tight bound.
    EXPECT_NEAR(*result, row.expected, 1e-9 * std::max(1.0, std::abs(row.expected)))
        << row.from << " -> " << row.to;
  }
}

// A point is 1/72 inch, so 12 pt is 1/6 of 96 px, or 16 px. The viewport units are hundredths of
// 1920 by 1080 px. The last row shows that letter case does not matter.
TEST(CssUnits, HaveTheirDefaultSizes) {
  expect_resolves(fresh(), {
                               {96, "px", "cm", 2.54},
                               {12, "pt", "px", 16},
                               {1, "vw", "px", 19.2},
                               {1, "vh", "px", 10.8},
                               {1, "em", "px", 16},
                               {1, "REM", "Px", 16},
                           });
}

TEST(CssUnits, TakeTheirSizesFromTheSheet) {
  Evaluator ev = fresh();
  scope_set(ev, "ppi", Value::number(300));
  expect_resolves(ev, {{300, "px", "in", 1}});
  // A size of zero or less is ignored, so the defaults of 96 px to the inch and 16 px to the em
  // apply again.
  scope_set(ev, "ppi", Value::number(0));
  scope_set(ev, "font_size", Value::number(-2));
  expect_resolves(ev, {{96, "px", "in", 1}, {1, "em", "px", 16}});

  Evaluator from_settings = fresh();
  from_settings.settings.custom_rates["base_ppi"] = 192;
  expect_resolves(from_settings, {{192, "px", "in", 1}});
}

TEST(CssUnits, MeetOnlyLengths) {
  Evaluator ev = fresh();
  auto to_mass = scope_resolve(ev, 10, "px", "kg");
  ASSERT_FALSE(to_mass.ok());
  EXPECT_EQ(eval_error_display(to_mass.error()), "Cannot convert 'px' (Length) to 'kg' (Mass)");
  auto to_nothing = scope_resolve(ev, 10, "px", "blorp");
  ASSERT_FALSE(to_nothing.ok());
  EXPECT_EQ(eval_error_display(to_nothing.error()), "Unknown unit: 'blorp'");
}

TEST(CustomRates, TakePrecedenceForTheCurrencyTheyName) {
  Evaluator ev = fresh();
  ev.settings.custom_rates["eur"] = 1.25;  // US dollars per euro
  // Forward, 10 * 1.25 = 12.5; back, 12.5 / 1.25 = 10. The key "eur" also serves "EUR", and "$"
  // reads as US dollars.
  expect_resolves(ev, {{10, "EUR", "usd", 12.5}, {12.5, "$", "eur", 10}});
}

TEST(Scope, TakingAVariableUnbindsIt) {
  Evaluator ev = fresh();
  EXPECT_FALSE(scope_take_variable(ev, "nothing"));
  // Names match without regard to case, accented letters included: three spellings here reach one
  // variable, and taking it by one unbinds it for the others.
  scope_set(ev, "Été", Value::number(1));
  ASSERT_TRUE(scope_get(ev, "ÉTÉ"));
  auto taken = scope_take_variable(ev, "été");
  ASSERT_TRUE(taken);
  EXPECT_TRUE(value_eq(*taken, Value::number(1)));
  EXPECT_FALSE(scope_get(ev, "Été"));
}

}  // namespace
}  // namespace kiv
