/*
 * Answers two separate questions without keeping state: whether an expression calls a given
 * function, and which aggregate a keyword code stands for. The first is a recursive descent in
 * which expr_calls_function handles one node and hands pairs and lists of children to either_calls
 * and any_calls, which call it back and stop at the first match. Node kinds the switch does not
 * name end the descent with false. The second is a scan of a fixed table.
 */
#include <array>
#include <string_view>

#include "kiv/engine/lexer/keyword_code.h"
#include "kiv/engine/parser/ast/expr_source.h"

// Whether a function body calls itself, and which aggregate a keyword names.

namespace kiv {
namespace {

// Does not depend on the locale, unlike std::tolower, and accepts negative char values. Bytes
// outside A to Z, including those of UTF-8 letters, come back unchanged.
char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The length check comes first because the loop indexes both names by the size of the first. "Fib"
// and "fIB" match.
bool same_name_ascii_folded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// An empty list holds no call and gives false.
bool any_calls(const std::vector<Expr>& items, std::string_view name) {
  for (const Expr& item : items) {
    if (expr_calls_function(item, name)) return true;
  }
  return false;
}

bool either_calls(const Expr& first, const Expr& second, std::string_view name) {
  return expr_calls_function(first, name) || expr_calls_function(second, name);
}

struct AggregateKeyword {
  KeywordCode keyword;
  AggregateKind kind;
};

// One row per keyword that names an aggregate; "total" and "subtotal" share their code.
constexpr std::array<AggregateKeyword, 8> kAggregateKeywords = {{
    {KeywordCode::Total, AggregateKind::Sum},
    {KeywordCode::Sum, AggregateKind::Sum},
    {KeywordCode::GrandTotal, AggregateKind::GrandTotal},
    {KeywordCode::Average, AggregateKind::Average},
    {KeywordCode::Min, AggregateKind::Min},
    {KeywordCode::Max, AggregateKind::Max},
    {KeywordCode::Median, AggregateKind::Median},
    {KeywordCode::Count, AggregateKind::Count},
}};

}  // namespace

bool expr_calls_function(const Expr& expr, std::string_view name) {
  switch (expr.kind()) {
    // The call's own name decides and the descent ends here: searching for "f" finds f(x) but not
    // g(f(x)).
    case Expr::Kind::Call: return same_name_ascii_folded(expr.as<Expr::Call>().name, name);
    case Expr::Kind::Binary: {
      const auto& n = expr.as<Expr::Binary>();
      return either_calls(*n.left, *n.right, name);
    }
    case Expr::Kind::PercentOf: {
      const auto& n = expr.as<Expr::PercentOf>();
      return either_calls(*n.percent, *n.base, name);
    }
    case Expr::Kind::AsPercentOf: {
      const auto& n = expr.as<Expr::AsPercentOf>();
      return either_calls(*n.part, *n.whole, name);
    }
    case Expr::Kind::PercentChange: {
      const auto& n = expr.as<Expr::PercentChange>();
      return either_calls(*n.from, *n.to, name);
    }
    case Expr::Kind::Equation: {
      const auto& n = expr.as<Expr::Equation>();
      return either_calls(*n.left, *n.right, name);
    }
    case Expr::Kind::Between: {
      const auto& n = expr.as<Expr::Between>();
      return either_calls(*n.from, *n.to, name);
    }
    case Expr::Kind::Unary: return expr_calls_function(*expr.as<Expr::Unary>().operand, name);
    case Expr::Kind::Timestamp: return expr_calls_function(*expr.as<Expr::Timestamp>().operand, name);
    case Expr::Kind::DateOf: return expr_calls_function(*expr.as<Expr::DateOf>().operand, name);
    case Expr::Kind::ConvertUnit: return expr_calls_function(*expr.as<Expr::ConvertUnit>().operand, name);
    case Expr::Kind::ConvertFormat: return expr_calls_function(*expr.as<Expr::ConvertFormat>().operand, name);
    case Expr::Kind::Assign: return expr_calls_function(*expr.as<Expr::Assign>().value, name);
    case Expr::Kind::Plot: return expr_calls_function(*expr.as<Expr::Plot>().expression, name);
    case Expr::Kind::Plot3d: return expr_calls_function(*expr.as<Expr::Plot3d>().expression, name);
    case Expr::Kind::MatrixLiteral:
      for (const auto& row : expr.as<Expr::MatrixLiteral>().rows) {
        if (any_calls(row, name)) return true;
      }
      return false;
    // Both the indexed value and the index list count, so m[f(1)] is found through its index.
    case Expr::Kind::Index: {
      const auto& n = expr.as<Expr::Index>();
      return expr_calls_function(*n.target, name) || any_calls(n.indices, name);
    }
    default: return false;  // statement forms, literals and names are not searched
  }
}

// The result is the number of an AggregateKind, and Sum is 0. Callers must therefore compare with
// kNoAggregateKind and not test for zero.
uint8_t aggregate_kind_from_keyword(uint8_t keyword_code) {
  for (const AggregateKeyword& row : kAggregateKeywords) {
    if (static_cast<uint8_t>(row.keyword) == keyword_code) return static_cast<uint8_t>(row.kind);
  }
  return kNoAggregateKind;
}

}  // namespace kiv
