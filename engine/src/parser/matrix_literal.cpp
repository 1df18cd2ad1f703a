/*
 * Turns the tokens after a matrix's opening '[' into one tree node holding rows of element trees.
 * The first token picks the reader: another '[' means bracketed rows, anything else flat rows
 * split by ';'. Both readers gather elements and the greatest element depth in one shared result,
 * and the first error ends the whole literal. Row lengths are not compared here, so "[1, 2; 3]"
 * gives rows of two and one.
 */
#include <vector>

#include "kiv/engine/parser/expression_parser.h"
#include "kiv/engine/parser/literal_parsers.h"
#include "kiv/engine/parser/token_ops.h"

namespace kiv {

namespace {

using Row = std::vector<Expr>;

struct Rows {
  std::vector<Row> rows;
  uint32_t depth = 0;  // of the deepest element
};

// Reads one element into `row`; the element's error, if any.
std::optional<EvalError> add_element(Parser& p, Row& row, Rows& all) {
  ParseResult element = parse_conversion(p);
  if (!element) return std::move(element).error();
  all.depth = std::max(all.depth, element->depth);
  row.push_back(std::move(element->expr()));
  return std::nullopt;
}

// "[[1, 2], [3, 4]]": rows in brackets, separated by ',', ';' or nothing.
Result<Rows> read_nested_rows(Parser& p) {
  Rows all;
  while (is_punct(p.current(), U'[')) {
    // Held while the row's elements are read and released at the end of each pass, so sibling rows
    // don't add up.
    DepthGuard guard = enter_nesting(p);  // a row's bracket nests like any other
    if (!guard.ok()) return nested_too_deeply();
    p.consume();
    Row row;
    if (!is_punct(p.current(), U']')) {
      // A comma here demands another element, whereas the flat form accepts "[1, 2,]".
      do {
        if (auto error = add_element(p, row, all)) return std::move(*error);
      } while (match_punct(p, U','));
    }
    if (!match_punct(p, U']')) return EvalError::syntax("Missing closing ']' in matrix row");
    all.rows.push_back(std::move(row));
    if (!match_punct(p, U',')) match_punct(p, U';');
  }
  if (!match_punct(p, U']')) return EvalError::syntax("Missing closing ']' in nested matrix literal");
  return all;
}

// "[1, 2; 3, 4]", "[1 2; 3 4]": elements separated by commas or space, rows by ';'.
Result<Rows> read_flat_rows(Parser& p) {
  Rows all;
  while (!p.at_end() && !is_punct(p.current(), U']')) {
    Row row;
    while (!p.at_end() && !is_punct(p.current(), U']') && !is_punct(p.current(), U';')) {
      if (auto error = add_element(p, row, all)) return std::move(*error);
      match_punct(p, U',');
    }
    // Empty rows are dropped, so "[1;; 2]" has two rows; the nested form keeps "[]" as a row.
    if (!row.empty()) all.rows.push_back(std::move(row));
    match_punct(p, U';');
  }
  if (!match_punct(p, U']')) return EvalError::syntax("Missing closing ']' in matrix literal");
  return all;
}

}  // namespace

ParseResult parse_matrix_literal(Parser& p) {
  if (match_punct(p, U']')) return leaf(Expr::MatrixLiteral{});
  Result<Rows> rows = is_punct(p.current(), U'[') ? read_nested_rows(p) : read_flat_rows(p);
  if (!rows) return std::move(rows).error();
  // Leaves count one, so "[1, 2]" has depth 2.
  return Parsed{Expr::MatrixLiteral{std::move(rows->rows)}, rows->depth + 1};
}

}  // namespace kiv
