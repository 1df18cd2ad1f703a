#include "kiv/engine/evaluator/units/unit_algebra.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/units/compound_units.h"
#include "kiv/engine/core/units/unit_table.h"
#include "kiv/engine/evaluator/operators/float_arithmetic.h"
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
};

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
    return term;
  }
  UnitCategory category = term.unit ? term.unit->category : UnitCategory::Currency;
  if (category == UnitCategory::Currency) {
    CurrencyUsdValue usd = currency_usd_value(ev, term.word);
    if (!usd.found) return term;  // a word that is no unit of any kind
    term.size = usd.usd;
  } else {
    term.size = dimension_factor(*term.unit);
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

// amount · (size of `from` in units of `to`)^exponent, past a double's range too.
Result<Value::Number> scale_amount(Value::Number amount, double from, double to, int exponent) {
  KIV_TRY(const double ratio, checked_div(from, to));
  for (int i = 0; i < std::abs(exponent); ++i) {
    KIV_TRY(amount,
            tracked_float_step(exponent > 0 ? BinaryOp::Mul : BinaryOp::Div, amount, Value::Number{ratio}));
  }
  return amount;
}

// Collects the powers of each unit; a unit of a kind met before is converted into the earlier one.
Result<Value::Number> merge_unit_terms(std::vector<UnitTerm>& terms, Value::Number amount) {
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
      KIV_TRY(amount, scale_amount(amount, term.size, into->size, term.exponent));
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

EvalResult multiply_units(const Evaluator& ev, Value::Number amount, std::string_view left,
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

  KIV_TRY(amount, merge_unit_terms(terms, amount));
  if (terms.empty()) return Value(amount);
  const std::optional<TermsMeasure> measure = measure_terms(terms);
  // Units that leave no dimension are a plain number: mph*h/mi.
  if (measure && measure->dimension.is_none()) {
    KIV_TRY(const Value::Number number,
            tracked_float_step(BinaryOp::Mul, amount, Value::Number{measure->size}));
    return Value(number);
  }
  if (terms.size() == 1 && terms.front().exponent == 1) {
    return Value(Value::Quantity::of(std::move(terms.front().word), amount));
  }
  std::string text = unit_powers_text(powers_of(terms));
  // A unit of the table of the same size (to rounding) names it; the amount stands as it is. The
  // text itself comes first: cm³ rather than mL.
  if (const UnitDef* row = table_unit_for(ev, terms, measure)) {
    const UnitDef* written = find_unit(ev.unit_registry(), text);
    if (!written || !same_size(dimension_factor(*written), dimension_factor(*row))) text = row->symbol;
  }
  return Value(Value::Quantity::of(std::move(text), amount));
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
          scale_amount(Value::Number{amount}, from_measure->size, to_measure->size, 1));
  // A double past its range is no value here; scope_resolve_number converts such an amount wide.
  if (std::isinf(scaled.value)) return Result<double>(EvalError::Overflow{});
  return scaled.value;
}

}  // namespace kiv
