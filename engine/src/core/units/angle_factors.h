#pragma once

#include <gmpxx.h>

#include <optional>
#include <string_view>

#include "kiv/engine/model/value.h"

namespace kiv {

// An angle unit of the table as an exact multiple of π^power radians: the degree is 1/180 of π, the
// gradian 1/200 of π, the milliradian 1/1000 of π^0. Amounts go between such units by the exact
// ratio, so that 50 grad is 45° to the bit and a turn is 2π rad to every bit a ball holds.
struct AngleFactor {
  mpq_class multiple;
  int pi_power = 0;
};

// The factor of the unit the table names `unit_name` ("degree", "turn"); none for any other.
std::optional<AngleFactor> angle_factor(std::string_view unit_name);

// An amount in the unit of `from` in the unit of `to`: exact where the ratio is rational and the
// amount and its image are exact binary fractions, else a ball at the amount's bits and at least
// 128 around it. An amount without a value (NaN) is its error.
Result<Value::Number> angle_in_unit(const Value::Number& amount, const AngleFactor& from,
                                    const AngleFactor& to);

}  // namespace kiv
