#pragma once

#include <gmpxx.h>

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "kiv/codec/records.h"
#include "kiv/engine/model/box.h"
#include "kiv/engine/model/boxed_variant.h"
#include "kiv/engine/model/float_ball.h"
#include "kiv/engine/model/fraction.h"
#include "kiv/engine/model/roll_state.h"
#include "kiv/engine/model/sym_expr.h"

namespace kiv {

class Stream;
class Value;
struct RecordField;

// The activity kinds, numbered as on the wire.
using wire::ActivityKind;

// The written form of a BasedInteger.
enum class IntegerForm : uint8_t {
  Hex = 0,
  Binary = 1,
  Octal = 2,
  Decimal = 3,
  UnsignedDecimal = 4,
  Scientific = 5
};

// The kinds of Value, in the order of the union.
enum class ValueKind : uint8_t {
  Number,
  BigInteger,
  BigRational,
  Quantity,
  Percentage,
  Bool,
  Date,
  DateTime,
  ZonedTime,
  BasedInteger,
  Scientific,
  Function,
  FormattedText,
  Plot,
  Plot3d,
  Matrix,
  Complex,
  Fraction,
  Symbolic,
  Text,
  Slider,
  Toggle,
  Stepper,
  Choice,
  Rating,
  Color,
  DiceRoll,
  CoinFlip,
  Activity,
  Stream,
  Record,
  Empty,
};

// The one type in which the engine holds the result of any expression. A Value owns all of its
// payload; only a stream is shared, by reference count, between copies.
class Value : public PayloadReaders<Value> {
 public:
  // Every float is a ball: a midpoint and the radius of how unsure it is (float_ball.h).
  using Number = FloatBall;
  // An exact integer. Held in a machine word whenever its magnitude fits in 63 bits, else by a
  // shared, never-changed GMP integer: one form per number, so readers may rely on it (a big form
  // is never a number that fits). -2^63 is held big, as the fraction routines have no magnitude for it.
  class BigInteger {
   public:
    // Any signed machine integer; an unsigned one goes through GMP, which reads it whole.
    template <std::signed_integral T>
    explicit BigInteger(T value) : BigInteger(static_cast<int64_t>(value), Small{}) {}
    explicit BigInteger(mpz_class value);
    // Copied, never emptied: a moved-from integer still holds its value.
    BigInteger(const BigInteger&) = default;
    BigInteger& operator=(const BigInteger&) = default;
    // The value in a machine word; none when it is held big.
    std::optional<int64_t> small() const {
      if (big_) return std::nullopt;
      return small_;
    }
    // The value as a GMP integer, made afresh when it is held in a machine word.
    mpz_class value() const;
    // The shared GMP integer, read in place; null when the value is held in a machine word.
    const mpz_class* big() const { return big_.get(); }
    int sign() const;

   private:
    struct Small {};
    BigInteger(int64_t value, Small);

    int64_t small_ = 0;
    std::shared_ptr<const mpz_class> big_;
  };
  // In lowest terms with a positive denominator. Held as a machine-word fraction whenever both parts
  // fit (as for BigInteger: one form per number), else by a shared, never-changed GMP ratio, so
  // moving and copying a value never makes GMP allocate.
  class BigRational {
   public:
    // `value` canonical as GMP keeps it.
    explicit BigRational(mpq_class value);
    // `parts` in lowest terms with a positive denominator.
    explicit BigRational(Fraction parts);
    // Copied, never emptied: a moved-from ratio still holds its value.
    BigRational(const BigRational&) = default;
    BigRational& operator=(const BigRational&) = default;
    // The numerator and denominator in machine words; none when the ratio is held big.
    std::optional<Fraction> small() const {
      if (big_) return std::nullopt;
      return small_;
    }
    // The value as a GMP ratio, made afresh when it is held in machine words.
    mpq_class value() const;
    // The shared GMP ratio, read in place; null when the value is held in machine words.
    const mpq_class* big() const { return big_.get(); }
    int sign() const;

   private:
    Fraction small_;
    std::shared_ptr<const mpq_class> big_;
  };
  struct Quantity {
    std::string unit;
    // The amount as a float with all it knows: exp(36.428) km - 6614231431412456 km is 0.654… km.
    Number amount = {};
    // The exact amount where every input was exact and its float is a ball about it (1/3 km, a
    // decimal longer than a double holds); null where the float is the amount itself or unsure.
    // Boxed: few amounts fill it, and every value stays small.
    Box<mpq_class> exact = nullptr;
    Number number() const { return amount; }
    static Quantity of(std::string unit, const Number& amount, Box<mpq_class> exact = nullptr) {
      return Quantity{std::move(unit), amount, std::move(exact)};
    }
    // Equal units and amounts, as numbers are equal by value alone.
    bool operator==(const Quantity& other) const {
      return unit == other.unit && same_midpoint(amount, other.amount);
    }
  };
  struct Percentage {
    // As written: 15 for 15 %, as a float with all it knows.
    Number value = {};
    // The exact number before the percent sign where it is known ("7.3%" holds 73/10), so that
    // exact arithmetic with the share stays exact; null for one computed from floats.
    std::shared_ptr<const mpq_class> exact = nullptr;
    Number number() const { return value; }
    static Percentage of(const Number& value) { return Percentage{value, nullptr}; }
    bool operator==(const Percentage& other) const { return same_midpoint(value, other.value); }
  };
  struct Bool {
    bool value = false;
    bool operator==(const Bool&) const = default;
  };
  struct Date {
    int32_t days = 0;
    bool operator==(const Date&) const = default;
  };  // days since 1970-01-01
  struct DateTime {
    int32_t utc_days = 0;      // UTC calendar date, days since 1970-01-01
    uint32_t utc_seconds = 0;  // UTC time of day
    uint32_t nanos = 0;
    int32_t offset_seconds = 0;  // east positive, less than a day in magnitude
    // The zone or city the date-time was written in ("Tokyo"), kept through arithmetic and shown
    // after the time; "UTC" (not shown) for one written without a zone, on UTC's clock; empty for
    // the local clock ("now"), which follows the local zone.
    std::string zone = {};
  };
  struct ZonedTime {
    std::string label;  // the zone as written; "UTC" when none was given
    uint32_t hour = 0, minute = 0, second = 0;
    int32_t offset_minutes = 0;
    bool operator==(const ZonedTime&) const = default;
  };
  struct BasedInteger {
    mpz_class value;
    IntegerForm form = IntegerForm::Decimal;
    bool operator==(const BasedInteger&) const = default;
  };
  struct Scientific {
    double value = 0;
    // The value past a double's exponent range, as a Number holds one.
    Number::Wide wide = {};
    Number number() const { return wide.fraction != 0 ? Number::of_wide(wide) : Number(value); }
    bool operator==(const Scientific&) const = default;
  };
  struct Function {
    std::string name;
    std::vector<std::string> params;
    bool operator==(const Function&) const = default;
  };
  struct FormattedText {
    std::string text;
    bool operator==(const FormattedText&) const = default;
  };
  // Plots and activities are held in the records that carry them to the application.
  using Plot = wire::PlotDataDto;
  using Plot3d = wire::Plot3dDataDto;
  struct Matrix {
    std::vector<double> entries;  // row-major
    uint64_t rows = 0, cols = 0;
    // The entries exactly, row-major, when every one is known exactly (integers and fractions
    // written or computed exactly); `entries` then holds their nearest doubles. Shared, never changed.
    std::shared_ptr<const std::vector<mpq_class>> exact = nullptr;
    // An exact entry beside kept floats that no float holds (1/3 or 0.1 beside exp(1)): its
    // row-major position and its value; the kept floats hold a narrow ball around it.
    struct ExactEntry {
      uint64_t at = 0;
      mpq_class value;
    };
    // The entries as floats with all a Number keeps, and those exact entries by ascending position,
    // in one block: every value of a sheet is as large as its largest kind, so a matrix holds one
    // pointer for both.
    struct KeptNumbers : std::vector<Number> {
      explicit KeptNumbers(std::vector<Number> floats, std::vector<ExactEntry> exact = {})
          : std::vector<Number>(std::move(floats)), exact_entries(std::move(exact)) {}
      std::vector<ExactEntry> exact_entries;
    };
    // The kept floats, row-major, when one of them keeps more than its double: a size past a double's
    // range, the part of its value the double leaves out, or that it is unsure (exp(-1000) * [1, 2],
    // eig of a float matrix); `entries` then holds their doubles. Null for a matrix whose every
    // entry is its double. Shared, never changed.
    std::shared_ptr<const KeptNumbers> numbers = nullptr;
    // Equal shapes and entries; the exact entries too when both matrices have them, and the sizes
    // past a double's range when both keep them.
    bool operator==(const Matrix& other) const;
  };
  using Complex = ::kiv::Complex;
  using Fraction = ::kiv::Fraction;
  using Symbolic = SymExpr;
  struct Text {
    std::string text;
    bool operator==(const Text&) const = default;
  };
  struct Slider {
    std::string label;
    double min = 0, max = 0, step = 0, value = 0;
    bool operator==(const Slider&) const = default;
  };
  struct Toggle {
    std::string label;
    std::optional<std::string> caption;
    bool value = false;
    bool operator==(const Toggle&) const = default;
  };
  struct Stepper {
    std::string label;
    double min = 0, max = 0, step = 0, value = 0;
    bool operator==(const Stepper&) const = default;
  };
  struct Choice {
    std::string label;
    std::vector<std::string> options;
    std::string selected;
    bool operator==(const Choice&) const = default;
  };
  struct Rating {
    std::string label;
    uint32_t max = 0, value = 0;
    bool operator==(const Rating&) const = default;
  };
  struct Color {
    std::string label;
    std::string hex;
    bool operator==(const Color&) const = default;
  };
  using DiceRoll = RollState;
  struct CoinFlip {
    bool heads = false;
    bool operator==(const CoinFlip&) const = default;
  };
  using Activity = wire::ActivitySnapshotDto;
  struct Stream {
    std::shared_ptr<const ::kiv::Stream> box;
  };
  // Fields kept sorted by name, so nothing depends on the order in which they were set.
  struct Record {
    std::vector<RecordField> fields;
    const Value* find(std::string_view name) const;
    Value* find(std::string_view name);
    void set(std::string name, Value value);
  };
  struct Empty {
    bool operator==(const Empty&) const = default;
  };

  // The large kinds, which few lines hold, are kept behind a pointer of their own, so that every
  // value stays small: values are moved and copied, and tree nodes hold literal ones, far more often
  // than any of these is made. Readers never see the box: is, get_if, as and visit unwrap it.
  using Data =
      std::variant<Number, BigInteger, BigRational, Quantity, Percentage, Bool, Date, DateTime, ZonedTime,
                   BasedInteger, Scientific, Function, FormattedText, Box<Plot>, Box<Plot3d>, Matrix, Complex,
                   Fraction, Symbolic, Text, Slider, Box<Toggle>, Stepper, Box<Choice>, Rating, Color,
                   Box<DiceRoll>, CoinFlip, Box<Activity>, Stream, Record, Empty>;

  // Whether a kind's payload is held boxed.
  template <class T>
  static constexpr bool kBoxed = kHeldBoxed<T, Data>;

  Value() : data_(Empty{}) {}
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, Value> && !kBoxed<std::remove_cvref_t<T>> &&
           std::is_constructible_v<Data, T&&>) Value(T&& payload)
      : data_(std::forward<T>(payload)) {}
  template <class T>
  requires(kBoxed<std::remove_cvref_t<T>>) Value(T&& payload)
      : data_(Box<std::remove_cvref_t<T>>(std::forward<T>(payload))) {}

  // Defined once, in value.cpp: the variant has thirty-two kinds, and every source that copies or
  // releases a value would otherwise compile all of them again.
  Value(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value();

  static Value number(double x) { return Number{x}; }
  static Value text(std::string s) { return Text{std::move(s)}; }
  static Value boolean(bool b) { return Bool{b}; }
  static Value integer(mpz_class n) { return BigInteger{std::move(n)}; }
  template <std::signed_integral T>
  static Value integer(T n) {
    return BigInteger{n};
  }

  ValueKind kind() const { return static_cast<ValueKind>(data_.index()); }

 private:
  friend class PayloadReaders<Value>;

  Data data_;
};

struct RecordField {
  std::string name;
  Value value;
};

// Exact, structural equality; see the kinds' rules in value.cpp. No tolerance anywhere.
bool value_eq(const Value& a, const Value& b);

// The truth of a value in conditions.
bool value_truthy(const Value& value);

// The name of a kind, for messages and test output ("Number", "BigInteger", …).
std::string_view value_kind_name(ValueKind kind);

// A BigInteger or a BigRational.
inline bool is_exact_number(const Value& value) {
  return value.is<Value::BigInteger>() || value.is<Value::BigRational>();
}

// A computed double as a Number, or the error of computing it.
inline EvalResult number_or_error(Result<double> r) {
  if (!r.ok()) return std::move(r).error();
  return Value::number(*r);
}

}  // namespace kiv
