#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"
#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

struct Evaluator;

// One call of a built-in: the name as typed, the arguments as written (not yet evaluated) and the
// caller's context, on which every argument is evaluated.
struct BuiltinCall {
  std::string_view name;
  const std::vector<Expr>& args;
  Evaluator& ev;

  // Set once an argument evaluates to an inexact float or amount (Value::Number::inexact), with the
  // most digits any of them lost: a float result computed from them is inexact too.
  mutable bool read_inexact_float = false;
  mutable uint8_t most_lost_digits = 0;

  size_t count() const { return args.size(); }
  // Evaluates one argument on the caller's context; its error is the caller's to return unchanged.
  EvalResult arg(size_t index) const;
  const EngineConfig& settings() const;
};

// A count or index argument of the factorial and combinatorial built-ins: an exact integer from 0 up
// to the largest unsigned 64-bit value.
Result<uint64_t> unsigned_int_arg(const Value& value, std::string_view name);

// The number a rule written for plain numbers reads: a Number as it is, and an exact integer
// (written in any base) or rational by its numeric view, since a typed 3 or 2.5 is exact. None for
// every other kind.
std::optional<double> plain_number(const Value& value);

// plain_number, and also a symbolic value with a real value (pi, √2), which counts as that number
// where a rule takes plain numbers and has no symbolic rule of its own.
std::optional<double> real_number(const Value& value);

// The complex number a value names: a plain number lifted, a complex value as it is, a symbolic
// value evaluated (its error returned). None for every other kind.
std::optional<Result<Complex>> complex_view(const Value& z);

// The complex number of a value with no real view: a complex value, or a symbolic one that
// evaluates to one ("i", "-2i", "1 + i"). None for a real value, which takes the real rule, and for
// a symbolic value with a free name, which no rule takes.
std::optional<Complex> complex_argument(const Value& x);

// A whole bound of a random draw as an exact integer: an exact integer of any size, or a whole
// finite Number; none otherwise.
std::optional<mpz_class> whole_bound(const Value& v);

// Whether a whole bound must be drawn exactly: an exact integer beyond 2^53 is no longer a double
// (2^53 + 3 would round to 2^53 + 4), and a whole Number past the 64-bit range is drawn exactly too.
bool past_exact_doubles(const Value& v, const mpz_class& n);

// Whether a Number is whole; exact-first rules take the exact path only for those.
bool is_integral_number(const Value& value);

// The two readings of the angle setting: the trigonometric functions read radians only for "rad",
// the complex-number functions read degrees only for "deg" (both without regard to ASCII case).
bool angle_unit_is_radians(const EngineConfig& settings);
bool angle_unit_is_degrees(const EngineConfig& settings);

inline constexpr double kDegreesPerRadian = 57.29577951308232;
inline constexpr double kRadiansPerDegree = 0.017453292519943295;
inline constexpr double kPi = 3.141592653589793;

// A complex result as a value, or its error.
inline EvalResult complex_value(Result<Complex> z) {
  KIV_TRY(Complex c, std::move(z));
  return Value(c);
}

}  // namespace kiv
