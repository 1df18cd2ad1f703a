/*
 * Builds the scaffolding for table-driven operator tests: short builders make operand values,
 * Expected holds either a value or an error's display text, and matches compares that with an
 * EvalResult. expect_binary ties these together by running each BinaryCase through apply_binary_op
 * with one Evaluator made from the given settings. The same settings format both sides of a
 * failure message, so a table for another mode must pass its settings in. Everything is inline
 * because more than one test source includes this header.
 */
#pragma once

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "kiv/engine/core/display/value_display.h"
#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/core/units/units.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/operators/operators.h"
#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/stream.h"
#include "kiv/engine/model/value.h"

namespace kiv::operator_tests {

// ---- Operand builders ----

inline Value num(double x) {
  return Value::number(x);
}
inline Value big(long n) {
  return Value::integer(mpz_class(n));
}
// Takes decimal text because the number may not fit in a long, such as 18446744073709551614.
// mpz_class throws on text that is not a base-10 integer.
inline Value big_decimal(const char* decimal) {
  return Value::integer(mpz_class(decimal, 10));
}
inline Value pow_of(unsigned long base, unsigned long exponent) {
  mpz_class n;
  mpz_ui_pow_ui(n.get_mpz_t(), base, exponent);
  return Value::integer(n);
}
// canonicalize reduces the ratio and moves the sign to the numerator, so rat(6, -4) holds -3/2;
// GMP needs this form to compare rationals correctly. The kind stays BigRational even when the
// denominator reduces to 1, so a whole expected result must be written with big. den must not be
// 0.
inline Value rat(long num, long den) {
  mpq_class q{mpz_class(num), mpz_class(den)};
  q.canonicalize();
  return Value::BigRational{q};
}
inline Value qty(double amount, std::string unit) {
  return Value::Quantity{std::move(unit), amount};
}
inline Value pct(double p) {
  return Value::Percentage{p};
}
inline Value frac(int64_t n, int64_t d) {
  return Value::Fraction{n, d};
}
inline Value cplx(double re, double im) {
  return Value::Complex{re, im};
}
inline Value text(std::string s) {
  return Value::text(std::move(s));
}
inline Value boolean(bool b) {
  return Value::boolean(b);
}
inline Value based(long n, IntegerForm form) {
  return Value::BasedInteger{mpz_class(n), form};
}
inline Value numbers(std::initializer_list<double> xs, std::optional<std::string> unit = std::nullopt) {
  return make_stream_value(Stream::Numeric{std::vector<double>(xs), std::move(unit)});
}
inline Value values_stream(std::vector<Value> items) {
  return make_stream_value(Stream::Values{std::move(items)});
}
inline Value matrix(uint64_t rows, uint64_t cols, std::vector<double> entries) {
  return Value::Matrix{std::move(entries), rows, cols};
}
inline Value coin(bool heads) {
  return Value::CoinFlip{heads};
}

// ---- Expected outcomes ----

// A value of exactly this kind and content, or an error whose display text is exactly this.
struct Expected {
  std::optional<Value> value;
  std::string error;
  Expected(Value v) : value(std::move(v)) {}
  // Lets a table row hold a bare payload such as Value::BigRational{q}: going through Value to
  // Expected would take two user-defined conversions, which C++ does not chain implicitly. Value
  // itself is excluded and goes to the constructor above.
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, Value> && std::is_constructible_v<Value, T&&>)
      Expected(T&& payload)
      : value(Value(std::forward<T>(payload))) {}
  static Expected failure(std::string display) {
    // There is no default constructor, so this starts from an empty Value and then clears it; an
    // unset value is what tells matches to compare error text.
    Expected e{Value()};
    e.value.reset();
    e.error = std::move(display);
    return e;
  }
};
// An error shown exactly so ("Cannot divide by zero", "Mathematical overflow occurred", …).
inline Expected fails(std::string display) {
  return Expected::failure(std::move(display));
}
// A message error, shown after "Evaluation error: ".
inline Expected says(const std::string& message) {
  return Expected::failure("Evaluation error: " + message);
}

// The kind name comes first so that a mismatch in kind alone shows up even when both values print
// the same digits.
inline std::string describe(const EvalResult& got, const EngineConfig& settings) {
  if (!got.ok()) return "error \"" + eval_error_display(got.error()) + "\"";
  return std::string(value_kind_name(got->kind())) + " \"" + format_value(*got, settings) + "\"";
}

inline ::testing::AssertionResult matches(const EvalResult& got, const Expected& want,
                                          const EngineConfig& settings) {
  bool same = false;
  if (want.value) {
    // ok() is tested first because the value can be read only on success. The kinds must agree as
    // well, so a double 30 does not pass for an integer 30.
    same = got.ok() && got->kind() == want.value->kind() && value_eq(*got, *want.value);
  } else {
    same = !got.ok() && eval_error_display(got.error()) == want.error;
  }
  if (same) return ::testing::AssertionSuccess();
  const std::string wanted =
      want.value ? describe(EvalResult(*want.value), settings) : "error \"" + want.error + "\"";
  return ::testing::AssertionFailure() << "got " << describe(got, settings) << ", want " << wanted;
}

// ---- Tables ----

struct BinaryCase {
  std::string what;
  Value left;
  BinaryOp op;
  Value right;
  Expected want;
};

inline EngineConfig default_settings() {
  return engine_config_default();
}
inline EngineConfig width(uint8_t bits) {
  EngineConfig c = engine_config_default();
  c.bitwise_width = bits;
  return c;
}
// With exact_mode off, 7 + 10% gives the double 7.7 where the default gives 77/10.
inline EngineConfig decimals_mode() {
  EngineConfig c = engine_config_default();
  c.exact_mode = false;
  return c;
}

inline Evaluator evaluator_with(EngineConfig settings) {
  return evaluator_new(std::move(settings), engine_unit_registry());
}

inline void expect_binary(const std::vector<BinaryCase>& cases,
                          const EngineConfig& settings = default_settings()) {
  const Evaluator ev = evaluator_with(settings);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The operands are copied because the table is const. EXPECT_TRUE lets the remaining rows run
    // after a failure, and the trace above names the failing row.
    EXPECT_TRUE(matches(apply_binary_op(Value(c.left), c.op, Value(c.right), ev), c.want, settings));
  }
}

}  // namespace kiv::operator_tests
