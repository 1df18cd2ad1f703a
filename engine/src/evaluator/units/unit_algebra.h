#pragma once

// Products and quotients of units, and conversions between compound units, in the context of a
// sheet (its CSS sizes and exchange rates).

#include <gmpxx.h>

#include <optional>
#include <string_view>

#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/operators/exact_amounts.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// An amount in the unit `left` times `right` raised to `right_power` (1 for a product, -1 for a
// quotient; an empty `left` is a plain number). The same unit above and below the line cancels;
// units of one kind meet in the unit written first, the amount scaled to it ("km*m" is km²). The
// result is a plain number when no unit is left, the one unit that is left, the table's unit of the
// dimension when it is the same size ("mph*h" is mi), or the product as text ("L/km", "h/km").
// The amount keeps its value past a double's range.
EvalResult multiply_units(const Evaluator& ev, const ExactAmount& product, std::string_view left,
                          std::string_view right, int right_power);

// A quantity's amount in the unit `target`, with its exact form where the amount and the
// conversion (factors of the table, a temperature's line, currency rates) are exact.
Result<ExactAmount> exact_amount_in_unit(const Evaluator& ev, const Value::Quantity& q,
                                         std::string_view target);

// The exact amount of a quantity in the unit `target`, where the amount and the conversion are
// exact; none otherwise.
std::optional<mpq_class> exact_amount_in_unit_of(const Evaluator& ev, const Value::Quantity& q,
                                                 std::string_view target);

// The amount converted between two unit texts of which at least one is a product or quotient
// ("m*m" to "ft²"): the two must have the same dimension. None when neither text is compound.
std::optional<Result<double>> convert_compound_units(const Evaluator& ev, double amount,
                                                     std::string_view source, std::string_view target);

// The exact ratio of two unit texts of one dimension whose every word is a unit of the table sized
// by a written number ("km/min" over "m/s" is 50/3); none where a word is sized by a double (a
// currency, an angle, a screen size) or the dimensions differ.
std::optional<mpq_class> compound_exact_ratio(const Evaluator& ev, std::string_view source,
                                              std::string_view target);

}  // namespace kiv
