#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kiv/engine/model/value.h"
#include "kiv/engine/parser/ast/expr.h"

// What the source-text and plain-text printers share.

namespace kiv {

// The source text of a literal value. Numbers keep their exact value: a double in its shortest
// round-trip form, an exact rational as "(n/d)"; other kinds as the default display shows them,
// without thousands separators.
std::string literal_source_text(const Value& value);

// The operator as the plain-text printer writes it: " + ", " xor ", and "^" without spaces.
std::string_view plain_operator_text(BinaryOp op);

// How tightly a printed node holds together, from the loosest to the tightest.
enum Strength : uint8_t {
  kStatementForm = 0,  // word forms such as "x in m", "a when c otherwise b", "a = b"
  // 1 to 4: the binary operators by operator_precedence
  kPrefixed = 5,  // "-x", "~x"
  kAtom = 6,      // names, calls, numbers and every text that is one operand on its own
};

struct Binding {
  uint8_t strength = kAtom;
  std::optional<BinaryOp> op;  // the operator that joins the text, when there is one
};

// The binding of the text an expression prints as.
Binding binding_of(const Expr& expr);

// Whether an operand of `op` must be grouped so that the parser reads the same tree back.
bool left_operand_needs_parentheses(BinaryOp op, const Binding& left);
bool right_operand_needs_parentheses(BinaryOp op, const Binding& right);

}  // namespace kiv
