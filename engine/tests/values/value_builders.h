/*
 * Builds test values in one call each, so that a table row can state its operands in place, and
 * offers same_value, an assertion that describes a mismatch. The exact builders work on GMP
 * numbers: big and pow2 make integers for integer and based, and ratio makes fractions for
 * rational.
 */
#pragma once

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "kiv/engine/core/text/number_text.h"
#include "kiv/engine/model/stream.h"
#include "kiv/engine/model/value.h"

namespace kiv::testing_values {

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The text must be a whole number in base 10; GMP throws std::invalid_argument for anything else.
inline mpz_class big(const char* decimal) {
  return mpz_class(decimal, 10);
}
inline mpz_class pow2(unsigned long exponent) {
  // The 1 becomes an mpz_class before the shift, so the exponent may exceed the width of a long.
  return mpz_class(1) << exponent;
}
inline mpq_class ratio(long num, unsigned long den) {
  mpq_class q{mpz_class(num), mpz_class(den)};
  // GMP compares rationals correctly only in lowest terms, so 2/4 must become 1/2 here. den must
  // not be zero.
  q.canonicalize();
  return q;
}

inline Value integer(const mpz_class& n) {
  return Value::integer(n);
}
inline Value rational(const mpq_class& q) {
  return Value::BigRational{q};
}
inline Value quantity(double amount, std::string unit) {
  return Value::Quantity{std::move(unit), amount};
}
inline Value percent(double x) {
  return Value::Percentage{x};
}
inline Value based(const mpz_class& n, IntegerForm form) {
  return Value::BasedInteger{n, form};
}

inline Value record(std::initializer_list<std::pair<const char*, Value>> fields) {
  Value::Record out;
  for (const auto& [name, value] : fields) out.set(name, value);
  return out;
}

inline Value numbers_stream(std::initializer_list<double> xs,
                            std::optional<std::string> unit = std::nullopt) {
  return make_stream_value(Stream::Numeric{std::vector<double>(xs), std::move(unit)});
}

// The value must hold a stream.
inline const Stream& stream_in(const Value& value) {
  return stream_of(value.as<Value::Stream>());
}

// Kind and content: a failing row shows both kinds and, for plain numbers, both numbers.
inline ::testing::AssertionResult same_value(const Value& got, const Value& want) {
  // value_eq alone is too lenient here: it calls the number 3 and the big integer 3 equal, so the
  // kinds are compared as well.
  if (got.kind() == want.kind() && value_eq(got, want)) return ::testing::AssertionSuccess();
  auto describe = [](const Value& v) {
    std::string text(value_kind_name(v.kind()));
    if (const auto* n = v.get_if<Value::Number>()) text += " " + shortest_double_text(n->value());
    if (const auto* n = v.get_if<Value::BigInteger>()) text += " " + n->value().get_str();
    if (const auto* q = v.get_if<Value::BigRational>()) text += " " + q->value().get_str();
    return text;
  };
  return ::testing::AssertionFailure() << "got " << describe(got) << ", want " << describe(want);
}

}  // namespace kiv::testing_values
