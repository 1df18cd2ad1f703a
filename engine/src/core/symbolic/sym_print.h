#pragma once

#include <string>

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/model/sym_expr.h"

namespace kiv {

// Precedence levels of the place where a printed operand goes: 0 at the top and inside call
// parentheses, 1 operands of a sum, 2 the right of a difference, factors and numerators, 3
// denominators and exponents, 4 bases and negated operands. Only the parentheses that binding needs
// are written, and every text reads back as the same value.

// Plain ASCII text ("2 * x^2 + 1"); Floats written by format_number under the settings.
std::string sym_display(const SymExpr& expr, unsigned level, const EngineConfig& settings);

// Compact Unicode text ("2x + 1", "√2/2", "(3+4i)/5", "π").
std::string sym_pretty(const SymExpr& expr, unsigned level);

// The numeric reading: "≈ 1.4142", "3 + 4i", "7"; the ASCII text when there is no number value.
std::string sym_value_text(const SymExpr& expr, const EngineConfig& settings);

}  // namespace kiv
