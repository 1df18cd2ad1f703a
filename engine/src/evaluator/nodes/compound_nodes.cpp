#include "kiv/engine/evaluator/nodes/compound_nodes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kiv/engine/core/matrix/matrix.h"
#include "kiv/engine/core/matrix/matrix_exact.h"
#include "kiv/engine/core/matrix/matrix_numbers.h"
#include "kiv/engine/core/symbolic/sym_ball.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/nodes/constant_tree.h"
#include "kiv/engine/evaluator/nodes/eval_nodes.h"
#include "kiv/engine/evaluator/operators/kept_number.h"
#include "kiv/engine/evaluator/operators/matrices.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/stream.h"

namespace kiv {
namespace {

bool is_positive_whole(double x) {
  return x > 0 && std::trunc(x) == x;
}

// A checked index as an unsigned count; values past the 64-bit range saturate.
uint64_t to_index(double x) {
  if (x >= 18446744073709551615.0) return UINT64_MAX;
  return static_cast<uint64_t>(x);
}

// The index, its numeric view, or the message for a value without one.
Result<double> index_view(const Expr& index, Evaluator& ev, const char* not_a_number) {
  KIV_TRY(Value value, eval_expr(index, ev));
  std::optional<double> x = value_as_f64(value);
  if (!x) return EvalError::message(not_a_number);
  return *x;
}

// Element `position` (row-major, from 0) of a matrix once its index was checked: exact when the
// matrix keeps its elements exactly, and the float with all it keeps when the matrix keeps that.
EvalResult matrix_element_value(const Matrix& m, Result<double> checked, uint64_t position) {
  if (!checked) return std::move(checked).error();
  if (m.exact) return exact_from_rational((*m.exact)[position]);
  if (const mpq_class* q = kept_exact_form(m, position)) return exact_from_rational(*q);
  if (matrix_keeps_numbers(m)) return Value(matrix_entry_number(m, position));
  return Value::number(*checked);
}

EvalResult index_matrix(const Matrix& m, const std::vector<Expr>& indices, Evaluator& ev) {
  if (indices.size() == 1) {
    KIV_TRY(double i, index_view(indices[0], ev, "Matrix index must be a number"));
    if (!is_positive_whole(i)) return EvalError::message("Matrix index must be a positive 1-based integer");
    return matrix_element_value(m, matrix_element(m, to_index(i)), to_index(i) - 1);
  }
  if (indices.size() == 2) {
    KIV_TRY(double row, index_view(indices[0], ev, "Matrix row index must be a number"));
    KIV_TRY(double col, index_view(indices[1], ev, "Matrix column index must be a number"));
    if (!is_positive_whole(row) || !is_positive_whole(col)) {
      return EvalError::message("Matrix row and column indices must be positive 1-based integers");
    }
    return matrix_element_value(m, matrix_get(m, to_index(row), to_index(col)),
                                (to_index(row) - 1) * m.cols + (to_index(col) - 1));
  }
  return EvalError::message("Matrix index expects 1 or 2 indices, got " + std::to_string(indices.size()));
}

EvalResult index_stream(const Stream& stream, const std::vector<Expr>& indices, Evaluator& ev) {
  if (indices.size() != 1) {
    return EvalError::message("Stream index expects 1 index, got " + std::to_string(indices.size()));
  }
  KIV_TRY(double i, index_view(indices[0], ev, "Stream index must be a number"));
  if (!is_positive_whole(i)) return EvalError::message("Stream index must be a positive 1-based integer");
  const uint64_t index = to_index(i);
  const uint64_t length = stream_len(stream);
  if (index - 1 < length) {
    if (std::optional<Value> element = stream_element(stream, index - 1)) return std::move(*element);
  }
  return EvalError::message("Stream index out of bounds: " + std::to_string(index) +
                            " for stream of length " + std::to_string(length));
}

// The position of `name` among `names` from the cursor on, moving the cursor past a match.
struct TextIndex {
  bool found = false;
  size_t position = 0;
};
TextIndex find_text_index(const std::vector<std::string>& names, size_t& cursor, const std::string& name) {
  const size_t start = cursor;
  for (size_t i = start; i < names.size(); ++i) {
    if (names[i] == name) {
      cursor = i + 1;
      return {true, i - start};
    }
  }
  return {false, names.size() - start};
}

EvalResult stream_field(const Stream& stream, const std::string& name) {
  if (stream.is<Stream::Numeric>()) {
    return EvalError::message("Cannot access property '" + name + "' on non-record stream");
  }
  if (const auto* values = stream.get_if<Stream::Values>()) {
    std::vector<Value> column;
    column.reserve(values->items.size());
    for (const Value& item : values->items) {
      const auto* record = item.get_if<Value::Record>();
      const Value* field = record ? record->find(name) : nullptr;
      column.push_back(field ? *field : Value(Value::Empty{}));
    }
    return values_to_stream(std::move(column));
  }
  const auto& records = stream.as<Stream::Records>();
  size_t cursor = 0;
  const TextIndex found = find_text_index(records.names, cursor, name);
  if (!found.found) return EvalError::message("Field '" + name + "' not found in record stream");
  return make_stream_value(Stream::Numeric{records.columns[found.position], records.units[found.position]});
}

// A matrix element as a float that keeps what its value holds; an unsure float whose element is a
// constant tree (sin(π/22)·10^16) computed again from the tree, as a line of it is, so that it keeps
// the digits its double steps lost.
Value::Number kept_matrix_element(const Value& value, const Expr& element, const Evaluator& ev, double x) {
  const auto* number = value.get_if<Value::Number>();
  if (number && number->inexact() && !number->is_wide()) {
    if (const std::optional<SymExpr> tree = constant_tree_of(element, ev)) {
      if (std::optional<Value::Number> kept = sym_ball_number(*tree)) return *kept;
    }
  }
  const std::optional<Value::Number> kept = kept_number(value);
  return kept ? *kept : Value::Number{x};
}

}  // namespace

EvalResult eval_matrix_literal(const Expr::MatrixLiteral& node, Evaluator& ev) {
  // A literal past the size limit is refused by its shape before its elements are evaluated: a
  // list of 100,000 elements would otherwise spend the line's step budget on them first.
  size_t widest = 0;
  for (const auto& row : node.rows) widest = std::max(widest, row.size());
  if (std::optional<EvalError> refusal = matrix_shape_refusal(node.rows.size(), widest))
    return std::move(*refusal);
  std::vector<std::vector<double>> rows;
  rows.reserve(node.rows.size());
  // The elements exactly, while every one is an exact number.
  std::vector<mpq_class> exact;
  bool all_exact = true;
  // The elements as floats with all they keep, from the first float on (the exact ones before it
  // are taken in then), while one of them keeps more than its double.
  KeptEntries kept;
  bool keeps = false;
  for (const auto& row : node.rows) {
    std::vector<double> numbers;
    numbers.reserve(row.size());
    for (const Expr& element : row) {
      KIV_TRY(Value value, eval_expr(element, ev));
      if (value.is<Value::Quantity>()) return matrix_unit_refusal();
      std::optional<double> x = value_as_f64(value);
      if (!x) return EvalError::message("Matrix elements must evaluate to numbers");
      numbers.push_back(*x);
      const bool exact_entry = is_exact_number(value);
      if (all_exact && !exact_entry) {
        for (const mpq_class& q : exact) {
          kept.push_exact(q);
          keeps = keeps || keeps_more_than_double(kept.back());
        }
      }
      all_exact = all_exact && exact_entry;
      if (all_exact) {
        exact.push_back(exact_to_rational(value));
        continue;
      }
      // An exact entry beside floats keeps its value: a big whole number exactly, a fraction as
      // itself beside a ball around it (1/3), not its double taken as exact.
      if (exact_entry) {
        kept.push_exact(exact_to_rational(value));
      } else {
        kept.push(kept_matrix_element(value, element, ev, *x));
      }
      keeps = keeps || keeps_more_than_double(kept.back());
    }
    rows.push_back(std::move(numbers));
  }
  const uint64_t row_count = rows.size();
  const uint64_t col_count = rows.empty() ? 0 : rows.front().size();
  // Exact elements beyond the doubles are kept too ([2^1100]); the float matrix checks the shape.
  const bool rectangular =
      std::all_of(rows.begin(), rows.end(), [&](const auto& r) { return r.size() == col_count; });
  if (all_exact && rectangular) {
    if (std::optional<Result<Matrix>> kept = matrix_from_exact(row_count, col_count, std::move(exact))) {
      KIV_TRY(Matrix exact_matrix, std::move(*kept));
      return Value(std::move(exact_matrix));
    }
  }
  if (keeps && rectangular) {
    KIV_TRY(Matrix kept_matrix, std::move(kept).matrix(row_count, col_count));
    return Value(std::move(kept_matrix));
  }
  KIV_TRY(Matrix m, matrix_from_rows(std::move(rows)));
  return Value(std::move(m));
}

EvalResult eval_index(const Expr::Index& node, Evaluator& ev) {
  KIV_TRY(Value target, eval_expr(child_of(node.target), ev));
  if (const auto* m = target.get_if<Value::Matrix>()) return index_matrix(*m, node.indices, ev);
  if (const auto* stream = target.get_if<Value::Stream>()) {
    return index_stream(stream_of(*stream), node.indices, ev);
  }
  return EvalError::message("Indexing is only supported on matrices, vectors, and streams");
}

EvalResult eval_field(const Expr::Field& node, Evaluator& ev) {
  KIV_TRY(Value target, eval_expr(child_of(node.target), ev));
  if (const auto* record = target.get_if<Value::Record>()) {
    if (const Value* field = record->find(node.name)) return *field;
    return EvalError::message("Field '" + node.name + "' not found in record");
  }
  if (const auto* stream = target.get_if<Value::Stream>()) return stream_field(stream_of(*stream), node.name);
  return EvalError::message("Cannot access property '" + node.name + "' on value");
}

EvalResult eval_record_literal(const Expr::RecordLiteral& node, Evaluator& ev) {
  Value::Record record;
  record.fields.reserve(node.fields.size());
  for (const RecordLiteralField& entry : node.fields) {
    KIV_TRY(Value value, eval_expr(entry.value, ev));
    record.set(entry.key, std::move(value));
  }
  return Value(std::move(record));
}

}  // namespace kiv
