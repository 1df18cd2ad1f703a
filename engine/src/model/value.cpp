#include "kiv/engine/model/value.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/overloaded.h"
#include "kiv/engine/model/stream.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {

// A sheet holds a value per line and more: each kind's rare fields live behind one pointer, so
// that no kind makes every value larger.
static_assert(sizeof(Value) <= 80, "a kind of value grew every value");

bool Value::Matrix::operator==(const Matrix& other) const {
  if (rows != other.rows || cols != other.cols || entries != other.entries) return false;
  if (numbers && other.numbers && numbers != other.numbers) {
    for (size_t i = 0; i < numbers->size(); ++i) {
      if (!same_midpoint((*numbers)[i], (*other.numbers)[i])) return false;
    }
  }
  return !exact || !other.exact || exact == other.exact || *exact == *other.exact;
}

namespace {

constexpr int64_t kWordMin = std::numeric_limits<int64_t>::min();

// Whether a GMP integer has a machine-word form: a magnitude of at most 2^63 - 1.
bool fits_small(const mpz_class& n) {
  return n.fits_slong_p() && n.get_si() != kWordMin;
}

int sign_of(int64_t n) {
  return (n > 0) - (n < 0);
}

}  // namespace

// GMP's signed long carries the 64-bit values on this platform.
static_assert(sizeof(long) == sizeof(int64_t));

Value::BigInteger::BigInteger(int64_t value, Small) : small_(value) {
  if (value == kWordMin) big_ = std::make_shared<const mpz_class>(static_cast<long>(value));
}

Value::BigInteger::BigInteger(mpz_class value) {
  if (fits_small(value)) {
    small_ = value.get_si();
  } else {
    big_ = std::make_shared<const mpz_class>(std::move(value));
  }
}

mpz_class Value::BigInteger::value() const {
  if (big_) return *big_;
  return mpz_class(static_cast<long>(small_));
}

int Value::BigInteger::sign() const {
  if (big_) return sgn(*big_);
  return sign_of(small_);
}

Value::BigRational::BigRational(mpq_class value) {
  if (fits_small(value.get_num()) && fits_small(value.get_den())) {
    small_ = Fraction{value.get_num().get_si(), value.get_den().get_si()};
  } else {
    big_ = std::make_shared<const mpq_class>(std::move(value));
  }
}

Value::BigRational::BigRational(Fraction parts) : small_(parts) {
  if (parts.numerator == kWordMin || parts.denominator == kWordMin) {
    small_ = Fraction{};
    mpq_class q;
    mpz_set_si(q.get_num_mpz_t(), parts.numerator);
    mpz_set_si(q.get_den_mpz_t(), parts.denominator);
    big_ = std::make_shared<const mpq_class>(std::move(q));
  }
}

mpq_class Value::BigRational::value() const {
  if (big_) return *big_;
  mpq_class q;
  mpz_set_si(q.get_num_mpz_t(), small_.numerator);
  mpz_set_si(q.get_den_mpz_t(), small_.denominator);
  return q;
}

int Value::BigRational::sign() const {
  if (big_) return sgn(*big_);
  return sign_of(small_.numerator);
}

Value::Value(const Value& other) = default;
Value::Value(Value&& other) noexcept = default;
Value& Value::operator=(const Value& other) = default;
Value& Value::operator=(Value&& other) noexcept = default;
Value::~Value() = default;

namespace {

// Names in the order of ValueKind, one row per kind.
constexpr std::array<std::string_view, 32> kKindNames = {
    "Number",    "BigInteger",   "BigRational", "Quantity", "Percentage",    "Bool",   "Date",    "DateTime",
    "ZonedTime", "BasedInteger", "Scientific",  "Function", "FormattedText", "Plot",   "Plot3d",  "Matrix",
    "Complex",   "Fraction",     "Symbolic",    "Text",     "Slider",        "Toggle", "Stepper", "Choice",
    "Rating",    "Color",        "DiceRoll",    "CoinFlip", "Activity",      "Stream", "Record",  "Empty",
};
static_assert(kKindNames.size() == std::variant_size_v<Value::Data>);

bool field_before(const RecordField& field, std::string_view name) {
  return field.name < name;
}

// The cross-kind numeric pairs: a plain number against an exact integer or rational, and exact
// integers against rationals. Answers none when the pair is not one of them.
std::optional<bool> numeric_pair_eq(const Value& a, const Value& b) {
  const auto* x = a.get_if<Value::Number>();
  if (x) {
    // A float past a double's range has no double to compare by: it equals no exact number here.
    if (x->is_wide() && (b.is<Value::BigInteger>() || b.is<Value::BigRational>())) return false;
    if (const auto* n = b.get_if<Value::BigInteger>()) return bigint_to_double(*n) == x->value();
    if (const auto* q = b.get_if<Value::BigRational>()) return bigrat_to_double(*q) == x->value();
    return std::nullopt;
  }
  if (const auto* n = a.get_if<Value::BigInteger>()) {
    if (const auto* q = b.get_if<Value::BigRational>()) {
      // One form per number: a ratio n/1 is held small exactly when the integer n is.
      const auto small_ratio = q->small();
      const auto small_integer = n->small();
      if (small_ratio || small_integer) {
        return small_ratio && small_integer && small_ratio->denominator == 1 &&
               small_ratio->numerator == *small_integer;
      }
      const mpq_class& ratio = *q->big();
      return bigrat_is_integer(ratio) && ratio.get_num() == *n->big();
    }
    return std::nullopt;
  }
  return std::nullopt;
}

bool record_eq(const Value::Record& a, const Value::Record& b) {
  if (a.fields.size() != b.fields.size()) return false;
  for (const auto& field : a.fields) {
    const Value* other = b.find(field.name);
    if (!other || !value_eq(field.value, *other)) return false;
  }
  return true;
}

// Same-kind equality, field by field. Every double is compared exactly, so NaN is never equal here;
// only a plain number makes NaN equal to NaN.
bool fields_eq(const Value::Number& x, const Value::Number& y) {
  if (x.is_wide() || y.is_wide()) return same_midpoint(x, y);
  return x.value() == y.value() || (std::isnan(x.value()) && std::isnan(y.value()));
}
// By value: a machine-word and a GMP form never hold the same number, and GMP forms are shared.
bool fields_eq(const Value::BigInteger& x, const Value::BigInteger& y) {
  return exact_eq(x, y);
}
bool fields_eq(const Value::BigRational& x, const Value::BigRational& y) {
  return exact_eq(x, y);
}
// The same instant, whatever offset each was written with.
bool fields_eq(const Value::DateTime& x, const Value::DateTime& y) {
  return x.utc_days == y.utc_days && x.utc_seconds == y.utc_seconds && x.nanos == y.nanos;
}
// Node by node, without recursing once per level of the tree.
bool fields_eq(const SymExpr& x, const SymExpr& y) {
  return symbolic_node_eq(x, y);
}
// By content, not by identity.
bool fields_eq(const Value::Stream& x, const Value::Stream& y) {
  return stream_eq(stream_of(x), stream_of(y));
}
// Fields matched by name, their values by value_eq.
bool fields_eq(const Value::Record& x, const Value::Record& y) {
  return record_eq(x, y);
}
// Every other kind: each field compared as it is.
template <class T>
bool fields_eq(const T& x, const T& y) {
  return x == y;
}

// Both values hold the same kind.
bool same_kind_eq(const Value& a, const Value& b) {
  return a.visit([&b](const auto& x) { return fields_eq(x, b.as<std::decay_t<decltype(x)>>()); });
}

bool is_false_word(std::string_view text) {
  const std::string word = unicode_lower(unicode_trim(text));
  return word.empty() || word == "0" || word == "no" || word == "off" || word == "false";
}

bool nonzero(double x) {
  return x != 0 && !std::isnan(x);
}

}  // namespace

const Value* Value::Record::find(std::string_view name) const {
  auto it = std::lower_bound(fields.begin(), fields.end(), name, field_before);
  return it != fields.end() && it->name == name ? &it->value : nullptr;
}

Value* Value::Record::find(std::string_view name) {
  auto it = std::lower_bound(fields.begin(), fields.end(), name, field_before);
  return it != fields.end() && it->name == name ? &it->value : nullptr;
}

void Value::Record::set(std::string name, Value value) {
  auto it = std::lower_bound(fields.begin(), fields.end(), name, field_before);
  if (it != fields.end() && it->name == name) {
    it->value = std::move(value);
    return;
  }
  fields.insert(it, RecordField{std::move(name), std::move(value)});
}

bool value_eq(const Value& a, const Value& b) {
  if (auto pair = numeric_pair_eq(a, b)) return *pair;
  if (auto pair = numeric_pair_eq(b, a)) return *pair;
  if (a.kind() != b.kind()) return false;
  return same_kind_eq(a, b);
}

bool value_truthy(const Value& value) {
  return value.visit(Overloaded{
      [](const Value::Number& v) { return v.is_wide() || nonzero(v.value()); },
      [](const Value::Percentage& v) { return nonzero(v.value.value()); },
      [](const Value::Quantity& v) { return nonzero(v.amount.value()); },
      [](const Value::BigInteger& v) { return v.sign() != 0; },
      [](const Value::BigRational& v) { return v.sign() != 0; },
      [](const Value::Bool& v) { return v.value; },
      [](const Value::CoinFlip& v) { return v.heads; },
      [](const Value::Toggle& v) { return v.value; },
      [](const Value::Text& v) { return !is_false_word(v.text); },
      [](const Value::FormattedText& v) { return !is_false_word(v.text); },
      [](const Value::Stream& v) { return !stream_is_empty(stream_of(v)); },
      [](const Value::Empty&) { return false; },
      // Every other kind is true whatever it holds: a zero based integer, a zero complex, ...
      [](const auto&) { return true; },
  });
}

std::string_view value_kind_name(ValueKind kind) {
  return kKindNames.at(static_cast<size_t>(kind));
}

}  // namespace kiv
