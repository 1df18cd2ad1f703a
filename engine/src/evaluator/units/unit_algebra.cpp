#include "kiv/engine/evaluator/units/unit_algebra.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "kiv/engine/core/math/amount_balls.h"
#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/math/short_decimal.h"
#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/units/compound_units.h"
#include "kiv/engine/core/units/exact_factor.h"
#include "kiv/engine/core/units/unit_table.h"
#include "kiv/engine/evaluator/operators/exact_amounts.h"
#include "kiv/engine/evaluator/operators/float_arithmetic.h"
#include "kiv/engine/evaluator/units/screen_sizes.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {
namespace {

// Two sizes closer than this, relative to the size, are one unit.
constexpr double kSameSize = 1e-9;

bool same_size(double a, double b) {
  return std::fabs(a - b) <= kSameSize * std::fabs(b);
}

// One word of a compound unit as the sheet knows it.
struct UnitTerm {
  std::string word;
  int exponent = 1;
  const UnitDef* unit = nullptr;           // its row in the table, if any
  std::optional<UnitDimension> dimension;  // none for temperatures and words nobody knows
  std::optional<UnitCategory> kind;        // the terms of one kind meet in one unit
  double size = 1;                         // in the units of its dimension
  const UnitDef* exactly_sized = nullptr;  // its row where the row's written factor sizes it exactly
  std::optional<mpq_class> screen_size;    // a screen size's metres exactly, where its context is known so
};

// Whether a unit of the table is sized by a number the table writes: not the angles (whose factors
// hold π), temperatures and currencies, sized by doubles; screen sizes are sized by the sheet.
bool table_exact_size_known(const UnitDef& unit) {
  return unit.category != UnitCategory::Angle && unit.category != UnitCategory::Temperature &&
         unit.category != UnitCategory::Currency;
}

// The exact size of such a unit in the units of its dimension; the table counts volumes in litres.
mpq_class table_exact_size(const UnitDef& unit) {
  const mpq_class factor = exact_factor(unit.factor);
  return unit.category == UnitCategory::Volume ? mpq_class(factor / 1000) : factor;
}

const UnitDimension& length_dimension() {
  static const UnitDimension length = *category_dimension(UnitCategory::Length);
  return length;
}

// CSS sizes and exchange rates come from the sheet; every other size from the table.
UnitTerm describe_unit_word(const Evaluator& ev, std::string word, int exponent) {
  UnitTerm term;
  term.word = std::move(word);
  term.exponent = exponent;
  term.unit = find_unit(ev.unit_registry(), term.word);
  if (CssUnitFactor css = css_unit_factor(ev, term.word); css.is_css) {
    term.dimension = length_dimension();
    term.kind = UnitCategory::Length;
    term.size = css.metres_per_unit;
    term.screen_size = css_exact_factor(ev, term.word);
    return term;
  }
  UnitCategory category = term.unit ? term.unit->category : UnitCategory::Currency;
  if (category == UnitCategory::Currency) {
    CurrencyUsdValue usd = currency_usd_value(ev, term.word);
    if (!usd.found) return term;  // a word that is no unit of any kind
    term.size = usd.usd;
  } else {
    term.size = dimension_factor(*term.unit);
    if (table_exact_size_known(*term.unit)) term.exactly_sized = term.unit;
  }
  term.dimension = category_dimension(category);
  if (term.dimension) term.kind = category;
  return term;
}

// The terms of a unit text, with the table's compound units taken apart ("km/h" is km over h).
std::optional<std::vector<UnitTerm>> unit_terms(const Evaluator& ev, std::string_view text, int power) {
  std::optional<std::vector<UnitPower>> powers = read_unit_powers(ev.unit_registry(), text);
  if (!powers) return std::nullopt;
  std::vector<UnitTerm> terms;
  for (UnitPower& p : *powers) {
    const UnitDef* unit = find_unit(ev.unit_registry(), p.word);
    std::optional<std::vector<UnitPower>> parts;
    if (unit && !css_unit_factor(ev, p.word).is_css) parts = table_unit_parts(ev.unit_registry(), *unit);
    if (!parts) {
      terms.push_back(describe_unit_word(ev, std::move(p.word), p.exponent * power));
      continue;
    }
    for (UnitPower& part : *parts) {
      terms.push_back(describe_unit_word(ev, std::move(part.word), part.exponent * p.exponent * power));
    }
  }
  return terms;
}

bool same_unit(const UnitTerm& a, const UnitTerm& b) {
  if (a.unit && b.unit) return a.unit == b.unit;
  return unicode_lower(a.word) == unicode_lower(b.word);
}

// Past this a double no longer holds every whole number.
constexpr double kUnitWholeDoubleLimit = 0x1p53;

// Whether an amount scaled by a factor goes by balls: it is one, or a whole number past a double's
// digits, whose double product would drop its last ones.
bool scales_as_ball(const Value::Number& amount) {
  return needs_ball(amount) || amount.is_wide() ||
         (is_integral(amount.value()) && !(std::fabs(amount.value()) < kUnitWholeDoubleLimit));
}

// amount · factor, where `exact` is the factor exactly if known. A plain amount and a factor that
// are short decimals make their decimal product; else the step goes by the exact factor, or by
// the double within a unit of its last place where the double was rounded on its way.
Result<Value::Number> scaled_by(const Value::Number& amount, double factor,
                                const std::optional<mpq_class>& exact, bool rounded) {
  if (!scales_as_ball(amount) && !rounded) {
    if (const std::optional<double> r = short_product(amount.value(), factor)) return Value::Number{*r};
  }
  if (exact) return ball_on_line(amount, *exact);
  const double ulp = std::nextafter(std::fabs(factor), INFINITY) - std::fabs(factor);
  return ball_step(WideOp::Mul, amount, rounded ? Value::Number::unsure(factor, ulp) : Value::Number{factor});
}

// The size of the product of the terms' powers exactly, where every term has an exact size; the
// exact sizes are found only where a ball needs them.
std::optional<mpq_class> exact_size_of(const std::vector<const UnitTerm*>& terms,
                                       const std::vector<int>& powers) {
  mpq_class size = 1;
  for (size_t t = 0; t < terms.size(); ++t) {
    const UnitTerm& term = *terms[t];
    if (!term.exactly_sized && !term.screen_size) return std::nullopt;
    const mpq_class one = term.exactly_sized ? table_exact_size(*term.exactly_sized) : *term.screen_size;
    if (sgn(one) == 0) return std::nullopt;
    for (int i = 0; i < std::abs(powers[t]); ++i)
      size = powers[t] > 0 ? mpq_class(size * one) : mpq_class(size / one);
  }
  return size;
}

// amount · (from / to)^exponent, past a double's range too. `exact_ratio` gives from / to exactly
// where it is known, asked only for a ball.
template <typename ExactRatio>
Result<Value::Number> scale_amount(Value::Number amount, double from, double to, int exponent,
                                   ExactRatio exact_ratio) {
  if (!scales_as_ball(amount)) {
    // A short decimal scaled by sizes that are short decimals is the decimal result (2.1 m · km is
    // 0.0021 km²); any other goes by the ratio's ball below.
    std::optional<double> scaled = amount.value();
    for (int i = 0; scaled && i < std::abs(exponent); ++i)
      scaled = exponent > 0 ? short_conversion(*scaled, from, to) : short_conversion(*scaled, to, from);
    if (scaled) return Value::Number{*scaled};
  }
  if (const std::optional<mpq_class> ratio = exact_ratio()) {
    mpq_class power = 1;
    for (int i = 0; i < std::abs(exponent); ++i)
      power = exponent > 0 ? mpq_class(power * *ratio) : mpq_class(power / *ratio);
    return ball_on_line(amount, power);
  }
  // A ball by the double of the ratio as it multiplies, within a unit of its last place where the
  // division rounded: its product with the divisor misses the dividend.
  const double above = exponent > 0 ? from : to, below = exponent > 0 ? to : from;
  KIV_TRY(const double factor, checked_div(above, below));
  const bool rounded = std::fma(factor, below, -above) != 0;
  for (int i = 0; i < std::abs(exponent); ++i) {
    KIV_TRY(amount, scaled_by(amount, factor, std::nullopt, rounded));
  }
  return amount;
}

// Collects the powers of each unit; a unit of a kind met before is converted into the earlier one.
// The exact ratio of powers of sizes an amount is scaled by, where every one is known; none once
// one is not.
struct ExactScale {
  mpq_class ratio = 1;
  bool known = true;
};

Result<Value::Number> merge_unit_terms(std::vector<UnitTerm>& terms, Value::Number amount,
                                       ExactScale& scale) {
  std::vector<UnitTerm> merged;
  for (UnitTerm& term : terms) {
    UnitTerm* into = nullptr;
    for (UnitTerm& earlier : merged) {
      if (same_unit(earlier, term)) {
        into = &earlier;
        break;
      }
    }
    for (size_t i = 0; !into && i < merged.size(); ++i) {
      if (term.kind && merged[i].kind == term.kind) into = &merged[i];
    }
    if (!into) {
      merged.push_back(std::move(term));
      continue;
    }
    if (!same_unit(*into, term)) {
      KIV_TRY(amount, scale_amount(amount, term.size, into->size, term.exponent, [&] {
                return exact_size_of({&term, into}, {1, -1});
              }));
      if (scale.known) {
        const std::optional<mpq_class> ratio = exact_size_of({&term, into}, {1, -1});
        scale.known = ratio.has_value();
        for (int i = 0; ratio && i < std::abs(term.exponent); ++i)
          scale.ratio = term.exponent > 0 ? mpq_class(scale.ratio * *ratio) : mpq_class(scale.ratio / *ratio);
      }
    }
    into->exponent += term.exponent;
  }
  std::erase_if(merged, [](const UnitTerm& t) { return t.exponent == 0; });
  terms = std::move(merged);
  return amount;
}

struct TermsMeasure {
  UnitDimension dimension;
  double size = 1;
};

// The dimension and size of the product of the terms; none when a term is no unit of a dimension.
std::optional<TermsMeasure> measure_terms(const std::vector<UnitTerm>& terms) {
  TermsMeasure measure;
  for (const UnitTerm& term : terms) {
    if (!term.dimension) return std::nullopt;
    measure.dimension.add(*term.dimension, term.exponent);
    measure.size *= std::pow(term.size, term.exponent);
  }
  return measure;
}

// The size of the product of the terms exactly, where every term has one.
std::optional<mpq_class> exact_measure_size(const std::vector<UnitTerm>& terms) {
  std::vector<const UnitTerm*> each;
  std::vector<int> powers;
  for (const UnitTerm& term : terms) {
    each.push_back(&term);
    powers.push_back(term.exponent);
  }
  return exact_size_of(each, powers);
}

// The ratio of two products of terms exactly, where every term has an exact size.
std::optional<mpq_class> exact_measure_ratio(const std::vector<UnitTerm>& from,
                                             const std::vector<UnitTerm>& to) {
  const std::optional<mpq_class> above = exact_measure_size(from);
  const std::optional<mpq_class> below = exact_measure_size(to);
  if (!above || !below || sgn(*below) == 0) return std::nullopt;
  return mpq_class(*above / *below);
}

// A unit of the table with this dimension and size, leaving out the screen units (sized by the
// sheet) and currencies (sized by rates).
const UnitDef* table_unit_of_size(const Evaluator& ev, const TermsMeasure& measure) {
  for (const UnitDef& row : unit_table()) {
    if (row.category == UnitCategory::Currency || category_dimension(row.category) != measure.dimension)
      continue;
    if (css_unit_factor(ev, row.symbol).is_css) continue;
    if (same_size(dimension_factor(row), measure.size)) return &row;
  }
  return nullptr;
}

// A quotient that measures one of these is that measure, however it is written.
bool reads_as_one_measure(const TermsMeasure& measure) {
  std::optional<UnitCategory> category = category_of_dimension(measure.dimension);
  return category && category != UnitCategory::Area && category != UnitCategory::Volume;
}

// A product of several units reads as one unit of the table when it is one: "m*m" is m², "mph*h"
// is mi. A quotient does when it is a length, a time, a speed, …: "km/hours" is km/h, "mi/mph" is
// hr; "L/km" stays as written.
const UnitDef* table_unit_for(const Evaluator& ev, const std::vector<UnitTerm>& terms,
                              const std::optional<TermsMeasure>& measure) {
  if (!measure) return nullptr;
  const bool product =
      std::all_of(terms.begin(), terms.end(), [](const UnitTerm& t) { return t.exponent > 0; });
  if (!product && !reads_as_one_measure(*measure)) return nullptr;
  return table_unit_of_size(ev, *measure);
}

std::vector<UnitPower> powers_of(const std::vector<UnitTerm>& terms) {
  std::vector<UnitPower> powers;
  powers.reserve(terms.size());
  for (const UnitTerm& term : terms) powers.push_back({term.word, term.exponent});
  return powers;
}

bool is_single_word(const std::vector<UnitPower>& powers) {
  return powers.size() == 1 && powers.front().exponent == 1;
}

// The category word a conversion error shows for a unit text.
std::string category_word_of(const std::vector<UnitTerm>& terms, const std::optional<TermsMeasure>& measure) {
  if (terms.size() == 1 && terms.front().exponent == 1 && terms.front().unit) {
    return std::string(unit_category_word(terms.front().unit->category));
  }
  if (measure) {
    if (std::optional<UnitCategory> category = category_of_dimension(measure->dimension)) {
      return std::string(unit_category_word(*category));
    }
  }
  return "Compound";
}

// The first word of the terms that no sheet knows as a unit, if any.
const UnitTerm* unknown_word(const std::vector<UnitTerm>& terms) {
  for (const UnitTerm& term : terms) {
    if (!term.unit && !term.dimension) return &term;
  }
  return nullptr;
}

}  // namespace

EvalResult multiply_units(const Evaluator& ev, const ExactAmount& product, std::string_view left,
                          std::string_view right, int right_power) {
  std::vector<UnitTerm> terms;
  if (!left.empty()) {
    std::optional<std::vector<UnitTerm>> read = unit_terms(ev, left, 1);
    if (!read) read = std::vector<UnitTerm>{describe_unit_word(ev, std::string(left), 1)};
    terms = std::move(*read);
  }
  std::optional<std::vector<UnitTerm>> other = unit_terms(ev, right, right_power);
  if (!other) other = std::vector<UnitTerm>{describe_unit_word(ev, std::string(right), right_power)};
  for (UnitTerm& term : *other) terms.push_back(std::move(term));

  ExactScale scale;
  KIV_TRY(Value::Number amount, merge_unit_terms(terms, product.number, scale));
  // The exact amount, asked only for a ball.
  const auto exact_amount = [&](const Value::Number& result, const std::optional<mpq_class>& size) {
    if (!result.inexact() || !scale.known || !size) return ExactAmount{result};
    const std::optional<mpq_class> exact = exact_amount_of(product.number, product.exact.get());
    if (!exact) return ExactAmount{result};
    return ExactAmount{result, kept_exact_form(result, mpq_class(*exact * scale.ratio * *size))};
  };
  if (terms.empty()) return Value(plain_number_of_amount(exact_amount(amount, mpq_class(1))));
  const std::optional<TermsMeasure> measure = measure_terms(terms);
  // Units that leave no dimension are a plain number: mph*h/mi.
  if (measure && measure->dimension.is_none()) {
    const std::optional<mpq_class> size = exact_measure_size(terms);
    KIV_TRY(const Value::Number number, scaled_by(amount, measure->size, size, true));
    return Value(plain_number_of_amount(exact_amount(number, size)));
  }
  if (terms.size() == 1 && terms.front().exponent == 1) {
    return Value(quantity_of_amount(std::move(terms.front().word), exact_amount(amount, mpq_class(1))));
  }
  std::string text = unit_powers_text(powers_of(terms));
  // A unit of the table of the same size (to rounding) names it; the amount stands as it is. The
  // text itself comes first: cm³ rather than mL.
  if (const UnitDef* row = table_unit_for(ev, terms, measure)) {
    const UnitDef* written = find_unit(ev.unit_registry(), text);
    if (!written || !same_size(dimension_factor(*written), dimension_factor(*row))) text = row->symbol;
  }
  return Value(quantity_of_amount(std::move(text), exact_amount(amount, mpq_class(1))));
}

std::optional<Result<double>> convert_compound_units(const Evaluator& ev, double amount,
                                                     std::string_view source, std::string_view target) {
  std::optional<std::vector<UnitPower>> from_powers = read_unit_powers(ev.unit_registry(), source);
  std::optional<std::vector<UnitPower>> to_powers = read_unit_powers(ev.unit_registry(), target);
  if (!from_powers || !to_powers) return std::nullopt;
  if (is_single_word(*from_powers) && is_single_word(*to_powers)) return std::nullopt;
  std::vector<UnitTerm> from = *unit_terms(ev, source, 1);
  std::vector<UnitTerm> to = *unit_terms(ev, target, 1);
  if (const UnitTerm* unknown = unknown_word(from))
    return Result<double>(EvalError::UnknownUnit{unknown->word});
  if (const UnitTerm* unknown = unknown_word(to))
    return Result<double>(EvalError::UnknownUnit{unknown->word});
  const std::optional<TermsMeasure> from_measure = measure_terms(from);
  const std::optional<TermsMeasure> to_measure = measure_terms(to);
  if (!from_measure || !to_measure || from_measure->dimension != to_measure->dimension) {
    return Result<double>(EvalError::Conversion{std::string(source), std::string(target),
                                                category_word_of(from, from_measure),
                                                category_word_of(to, to_measure)});
  }
  KIV_TRY(const Value::Number scaled,
          scale_amount(Value::Number{amount}, from_measure->size, to_measure->size, 1,
                       [&] { return exact_measure_ratio(from, to); }));
  // A double past its range is no value here; scope_resolve_number converts such an amount wide.
  if (std::isinf(scaled.value())) return Result<double>(EvalError::Overflow{});
  return scaled.value();
}

std::optional<mpq_class> compound_exact_ratio(const Evaluator& ev, std::string_view source,
                                              std::string_view target) {
  std::optional<std::vector<UnitTerm>> from = unit_terms(ev, source, 1);
  std::optional<std::vector<UnitTerm>> to = unit_terms(ev, target, 1);
  if (!from || !to) return std::nullopt;
  const std::optional<TermsMeasure> from_measure = measure_terms(*from);
  const std::optional<TermsMeasure> to_measure = measure_terms(*to);
  if (!from_measure || !to_measure || from_measure->dimension != to_measure->dimension) return std::nullopt;
  return exact_measure_ratio(*from, *to);
}

}  // namespace kiv
