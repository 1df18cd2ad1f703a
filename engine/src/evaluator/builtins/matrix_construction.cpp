// The built-ins that create matrices and read their shape.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "kiv/engine/core/matrix/matrix.h"
#include "kiv/engine/core/matrix/matrix_chunks.h"
#include "kiv/engine/core/matrix/matrix_exact.h"
#include "kiv/engine/core/matrix/moved_entries.h"
#include "kiv/engine/core/random/random.h"
#include "kiv/engine/core/symbolic/print_numbers.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/builtins/matrix_arguments.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

std::string named(std::string_view name, const std::string& rest) {
  return std::string(name) + rest;
}

// rows and cols as the first two arguments: both evaluated, then checked in order.
struct Shape {
  uint64_t rows = 0, cols = 0;
};
// `first` is the position of rows: reshape passes 1 because its source matrix comes before the
// shape. Since both are evaluated before either is checked, a failing cols expression is reported
// ahead of a bad rows value.
Result<Shape> shape_args(const BuiltinCall& call, std::string_view name, size_t first = 0) {
  KIV_TRY(Value rows, call.arg(first));
  KIV_TRY(Value cols, call.arg(first + 1));
  KIV_TRY(uint64_t r, matrix_dimension_arg(rows, name));
  KIV_TRY(uint64_t c, matrix_dimension_arg(cols, name));
  return Shape{r, c};
}

// One argument n gives n x n; two give rows x cols.
Result<Shape> square_or_shape(const BuiltinCall& call, std::string_view name) {
  // Any count but 2 is read as a lone size, so callers must settle the argument count before they
  // call this.
  if (call.count() == 2) return shape_args(call, name);
  KIV_TRY(Value n, call.arg(0));
  KIV_TRY(uint64_t size, matrix_dimension_arg(n, name));
  return Shape{size, size};
}

// The numeric views of the arguments from `first` on, and their exact values while every one is
// exact; the first without a numeric view fails with `message`.
struct NumericArgs {
  std::vector<double> numbers;
  std::vector<mpq_class> exact;
  // Once false it stays false, and `exact` then holds only the values before the first inexact
  // one. Read `exact` only while this is true.
  bool all_exact = true;
};
Result<NumericArgs> numeric_args(const BuiltinCall& call, size_t first, const char* message) {
  NumericArgs args;
  // The subtraction is unsigned, so `first` must not exceed the argument count: matrix passes 2
  // with at least four arguments, diag passes 0.
  args.numbers.reserve(call.count() - first);
  for (size_t i = first; i < call.count(); ++i) {
    KIV_TRY(Value value, call.arg(i));
    std::optional<double> x = value_as_f64(value);
    if (!x) return EvalError::message(message);
    args.numbers.push_back(*x);
    // The flag is updated before the push, so an exact, an inexact and another exact argument
    // leave three numbers but one exact value.
    args.all_exact = args.all_exact && is_exact_number(value);
    if (args.all_exact) args.exact.push_back(exact_to_rational(value));
  }
  return args;
}

// The matrix of the arguments' values: exact when every one is, and few enough to keep exact.
EvalResult matrix_of_args(uint64_t rows, uint64_t cols, NumericArgs args) {
  if (args.all_exact) {
    // No result here means the values are not kept exactly, and the doubles below take over; a
    // result that is present may still be an error, and is returned as it is. Only `exact` is
    // moved from, so `numbers` is still whole for the fallback.
    if (std::optional<Result<Matrix>> exact = matrix_from_exact(rows, cols, std::move(args.exact)))
      return matrix_value(std::move(*exact));
  }
  return matrix_value(matrix_from_data(rows, cols, std::move(args.numbers)));
}

// The 1 x 1 matrix of a number; exact for an exact one.
EvalResult single_matrix(const Value& number, double x) {
  if (is_exact_number(number)) {
    if (std::optional<Result<Matrix>> exact = matrix_from_exact(1, 1, {exact_to_rational(number)}))
      return matrix_value(std::move(*exact));
  }
  return matrix_value(matrix_from_data(1, 1, {x}));
}

// Element i of a result keeps element i of its source, in the same row-major order.
std::optional<size_t> same_place(size_t i) {
  return i;
}

// The matrix's entries, all they keep with them, in another shape.
EvalResult reshaped(const Matrix& m, Shape shape) {
  // move_entries gets two things: the function that builds the new matrix, and the map from a
  // position in the result to its position in the source, by which the kept values follow their
  // doubles.
  return matrix_value(move_entries(
      m, [shape](const Matrix& source) { return matrix_reshape(source, shape.rows, shape.cols); },
      same_place));
}

// A fill with a numeric view is repeated in every entry; only a fill without one is tried as a
// matrix to reshape.
EvalResult matrix_with_fill(const BuiltinCall& call, Shape shape) {
  KIV_TRY(Value fill, call.arg(2));
  if (std::optional<double> x = value_as_f64(fill)) {
    const uint64_t count = shape.rows * shape.cols;
    // Both dimensions may be as large as kMaxMatrixDimension, so the limit is tested before a
    // vector of `count` rationals is built. Past the limit, or with no entries, the fill goes in
    // as a double.
    if (is_exact_number(fill) && count > 0 && count <= kMaxExactMatrixElements) {
      const mpq_class exact = exact_to_rational(fill);
      if (std::optional<Result<Matrix>> m =
              matrix_from_exact(shape.rows, shape.cols, std::vector<mpq_class>(count, exact)))
        return matrix_value(std::move(*m));
    }
    return matrix_value(matrix_filled(shape.rows, shape.cols, *x));
  }
  if (const auto* m = fill.get_if<Value::Matrix>()) return reshaped(*m, shape);
  return EvalError::message("matrix(r, c, fill) expects fill value or vector to reshape");
}

// Reached with four or more arguments, so at least two elements are given. The number of elements
// is compared with the shape before any element is evaluated: matrix(2, 2, 1, 2, 3) stops with 4
// expected and 3 given.
EvalResult matrix_with_elements(const BuiltinCall& call, Shape shape) {
  const uint64_t given = call.count() - 2;
  if (shape.rows * shape.cols != given) {
    return EvalError::message("matrix(" + std::to_string(shape.rows) + ", " + std::to_string(shape.cols) +
                              ", ...) expects " + std::to_string(shape.rows * shape.cols) +
                              " element values, got " + std::to_string(given));
  }
  KIV_TRY(NumericArgs elements, numeric_args(call, 2, "matrix elements must be numbers"));
  return matrix_of_args(shape.rows, shape.cols, std::move(elements));
}

// Rounds to four decimals, halves away from zero: 0.123456 becomes 1234.56, then 1235, then
// 0.1235.
double four_places(double x) {
  return std::round(x * 10000) / 10000;
}

// A random matrix of `shape`, its elements drawn in row-major order. A shape over the limit or
// without elements gives what zeros() gives for it, before anything is drawn.
template <class Draw>
EvalResult random_matrix(Shape shape, Draw draw) {
  if (shape.rows == 0 || shape.cols == 0 || shape.rows > kMaxMatrixDimension ||
      shape.cols > kMaxMatrixDimension)
    return matrix_value(matrix_zeros(shape.rows, shape.cols));
  // `draw` may give a plain double, as the unit draw does, or a Result<double>, as the draw
  // between fractional bounds does.
  KIV_TRY(std::vector<double> data, drawn_elements(shape.rows * shape.cols, draw));
  return matrix_value(matrix_from_data(shape.rows, shape.cols, std::move(data)));
}

EvalResult random_unit_matrix(Shape shape) {
  return random_matrix(shape, [] { return four_places(random_unit()); });
}

// Whole bounds past the doubles draw every element from the exact range, as random does; other
// whole bounds draw whole doubles, which the matrix keeps as exact whole numbers.
EvalResult random_bounded_matrix(Shape shape, const Value& min_value, double min, const Value& max_value,
                                 double max) {
  const std::optional<mpz_class> low = whole_bound(min_value);
  const std::optional<mpz_class> high = whole_bound(max_value);
  const uint64_t count = shape.rows * shape.cols;
  // The exact path needs both bounds whole, at least one of them past the exact doubles, and a
  // count within the limit for exact matrices. Every other case goes on to the draws of doubles
  // below.
  if (low && high && (past_exact_doubles(min_value, *low) || past_exact_doubles(max_value, *high)) &&
      count > 0 && count <= kMaxExactMatrixElements) {
    // The bounds may come in either order: 10 and 3 give lo 3 and hi 10. These are references into
    // `low` and `high`, which must outlive the loop.
    const mpz_class& lo = *low < *high ? *low : *high;
    const mpz_class& hi = *low < *high ? *high : *low;
    std::vector<mpq_class> drawn;
    drawn.reserve(count);
    for (uint64_t i = 0; i < count; ++i) drawn.emplace_back(random_bigint_inclusive(lo, hi));
    // If the matrix cannot be kept exact, the numbers drawn so far are dropped and the elements
    // are drawn again as doubles.
    if (std::optional<Result<Matrix>> m = matrix_from_exact(shape.rows, shape.cols, std::move(drawn)))
      return matrix_value(std::move(*m));
  }
  // An infinite or NaN bound is not whole here, because infinity minus infinity is NaN and
  // compares unequal to 0.
  const bool whole = min - std::trunc(min) == 0 && max - std::trunc(max) == 0;
  if (whole) {
    KIV_TRY(Value drawn, random_matrix(shape, [min, max] { return random_whole_between(min, max); }));
    if (auto* m = drawn.get_if<Value::Matrix>()) return Value(with_whole_exact_entries(std::move(*m)));
    return drawn;
  }
  // The return type is spelled out because the lambda has two kinds of return: the error that
  // KIV_TRY passes on and the rounded double.
  return random_matrix(shape, [min, max]() -> Result<double> {
    KIV_TRY(double drawn, random_between(min, max));
    return four_places(drawn);
  });
}

}  // namespace

// The checks run from kind to sign and wholeness to size, and each has its own message. Zero is
// accepted, so callers must cope with a shape without elements.
Result<uint64_t> matrix_dimension_arg(const Value& value, std::string_view name) {
  std::optional<double> x = value_as_f64(value);
  if (!x) return EvalError::message(named(name, " expects dimension number"));
  // The negated equality also catches NaN and infinity, whose difference from their truncation is
  // NaN. 3 leaves 0 and passes, 2.5 leaves 0.5 and fails.
  if (*x < 0 || !(*x - std::trunc(*x) == 0)) {
    return EvalError::message(
        named(name, " dimension must be a non-negative integer, got " + plain_float_text(*x)));
  }
  // Comes before the cast, which is undefined for a double outside the range of uint64_t.
  if (*x > static_cast<double>(kMaxMatrixDimension)) {
    return EvalError::message(named(name, " dimension " + plain_float_text(*x) +
                                              " exceeds maximum supported dimension of " +
                                              std::to_string(kMaxMatrixDimension)));
  }
  return static_cast<uint64_t>(*x);
}

Result<uint64_t> check_index_arg(const Value& value, std::string_view name) {
  std::optional<double> x = value_as_f64(value);
  if (!x) return EvalError::message(named(name, " index must be a number"));
  // Written as a negated comparison so that NaN fails along with 0 and negative numbers; infinity
  // fails the second test.
  if (!(*x > 0) || !(*x - std::trunc(*x) == 0)) {
    return EvalError::message(
        named(name, " index must be a positive 1-based integer, got " + plain_float_text(*x)));
  }
  // As a double this literal is 2^64, the first value the cast cannot hold. Indexes from there on
  // become UINT64_MAX; every smaller one that got here casts exactly.
  if (*x >= 18446744073709551615.0) return UINT64_MAX;
  return static_cast<uint64_t>(*x);
}

EvalResult matrix_value(Result<Matrix> m) {
  if (!m) return std::move(m).error();
  return Value(std::move(m).value());
}

namespace {

// Zeros, ones and the identity are exact matrices.
EvalResult whole_matrix_value(Result<Matrix> m) {
  if (!m) return std::move(m).error();
  return Value(with_whole_exact_entries(std::move(m).value()));
}

// The diagonal matrix of a vector, or the diagonal of a square matrix, with all its entries keep
// beside their doubles.
EvalResult exact_diag(const Matrix& m) {
  const auto diagonal = [](const Matrix& source) { return matrix_diag(source); };
  if (m.rows == 1 || m.cols == 1) {
    const size_t n = static_cast<size_t>(m.entries.size());
    return matrix_value(move_entries(m, diagonal, [n](size_t i) -> std::optional<size_t> {
      // Position i of the n x n result lies in row i / n and column i % n, and off the diagonal it
      // has no source entry. With n = 3, position 4 is row 1, column 1 and takes source entry 1,
      // while position 5 is row 1, column 2 and takes none.
      if (i / n != i % n) return std::nullopt;
      return i / n;
    }));
  }
  const size_t n = static_cast<size_t>(m.cols);
  // Entry i of the diagonal lies in row i, column i of the source: with 3 columns these are
  // entries 0, 4 and 8.
  return matrix_value(
      move_entries(m, diagonal, [n](size_t i) -> std::optional<size_t> { return i * n + i; }));
}

}  // namespace

// The argument count selects the meaning. One argument is a matrix, returned unchanged, or a
// number made into a 1 x 1 matrix. From two on, the first two are the shape: matrix(2, 3) is a 2 x
// 3 matrix of zeros, not a row holding 2 and 3. A third argument alone is a fill, and more list
// the elements.
EvalResult builtin_matrix(const BuiltinCall& call) {
  if (call.count() == 0) return EvalError::message("matrix() expects at least 1 argument");
  if (call.count() == 1) {
    KIV_TRY(Value only, call.arg(0));
    if (only.is<Value::Matrix>()) return only;
    if (std::optional<double> x = matrix_scalar(only)) return single_matrix(only, *x);
    return EvalError::message("matrix() expects a matrix or numbers");
  }
  KIV_TRY(Shape shape, shape_args(call, "matrix"));
  if (call.count() == 2) return whole_matrix_value(matrix_zeros(shape.rows, shape.cols));
  if (call.count() == 3) return matrix_with_fill(call, shape);
  return matrix_with_elements(call, shape);
}

EvalResult builtin_zeros(const BuiltinCall& call) {
  if (call.count() < 1 || call.count() > 2) return EvalError::message("zeros expects 1 or 2 arguments");
  KIV_TRY(Shape shape, square_or_shape(call, "zeros"));
  return whole_matrix_value(matrix_zeros(shape.rows, shape.cols));
}

EvalResult builtin_ones(const BuiltinCall& call) {
  if (call.count() < 1 || call.count() > 2) return EvalError::message("ones expects 1 or 2 arguments");
  KIV_TRY(Shape shape, square_or_shape(call, "ones"));
  return whole_matrix_value(matrix_ones(shape.rows, shape.cols));
}

EvalResult builtin_identity(const BuiltinCall& call) {
  KIV_TRY(Value n, call.arg(0));
  KIV_TRY(uint64_t size, matrix_dimension_arg(n, "identity"));
  return whole_matrix_value(matrix_identity(size));
}

// Several numbers are first gathered into a 1 x k row and then take the same path as a vector
// argument, so diag(1, 2, 3) equals diag of the row 1, 2, 3.
EvalResult builtin_diag(const BuiltinCall& call) {
  if (call.count() == 0) return EvalError::message("diag expects at least 1 argument");
  if (call.count() == 1) {
    KIV_TRY(Value only, call.arg(0));
    if (const auto* m = only.get_if<Value::Matrix>()) return exact_diag(*m);
    if (std::optional<double> x = matrix_scalar(only)) return single_matrix(only, *x);
    return EvalError::message("diag expects a vector or square matrix");
  }
  KIV_TRY(NumericArgs elements, numeric_args(call, 0, "diag elements must be numbers"));
  // Read before `elements` is moved from in the next statement.
  const uint64_t k = elements.numbers.size();
  KIV_TRY(Value row, matrix_of_args(1, k, std::move(elements)));
  return exact_diag(row.as<Value::Matrix>());
}

EvalResult builtin_randmatrix(const BuiltinCall& call) {
  const size_t n = call.count();
  // Three arguments are refused because a min needs its max.
  if (n != 1 && n != 2 && n != 4) {
    return EvalError::message("randmatrix expects 1, 2, or 4 arguments (rows, cols, [min, max])");
  }
  if (n == 1) {
    KIV_TRY(Shape shape, square_or_shape(call, "randmatrix"));
    return random_unit_matrix(shape);
  }
  KIV_TRY(Shape shape, shape_args(call, "randmatrix"));
  if (n == 2) return random_unit_matrix(shape);
  // Unlike the shape, min is evaluated and checked before max is evaluated, so a bad min hides an
  // error in max.
  KIV_TRY(Value min_value, call.arg(2));
  std::optional<double> min = value_as_f64(min_value);
  if (!min) return EvalError::message("randmatrix expects min bound");
  KIV_TRY(Value max_value, call.arg(3));
  std::optional<double> max = value_as_f64(max_value);
  if (!max) return EvalError::message("randmatrix expects max bound");
  // Each bound is passed twice: the value serves the exact range, the double serves the ordinary
  // draws.
  return random_bounded_matrix(shape, min_value, *min, max_value, *max);
}

// The shape is checked before the kind of the source, so a bad dimension is reported first even
// when the source is not a matrix.
EvalResult builtin_reshape(const BuiltinCall& call) {
  KIV_TRY(Value source, call.arg(0));
  KIV_TRY(Shape shape, shape_args(call, "reshape", 1));
  const auto* m = source.get_if<Value::Matrix>();
  if (!m) return EvalError::message("reshape expects a matrix as first argument");
  return reshaped(*m, shape);
}

EvalResult builtin_flatten(const BuiltinCall& call) {
  KIV_TRY(Value only, call.arg(0));
  if (const auto* m = only.get_if<Value::Matrix>()) {
    return matrix_value(move_entries(
        *m, [](const Matrix& source) { return matrix_flatten(source); }, same_place));
  }
  // A number flattens to a 1 x 1 matrix, in line with rows and cols, which give 1 for it.
  if (std::optional<double> x = matrix_scalar(only)) return single_matrix(only, *x);
  return EvalError::message("flatten expects a matrix");
}

EvalResult builtin_rows(const BuiltinCall& call) {
  KIV_TRY(Value only, call.arg(0));
  if (const auto* m = only.get_if<Value::Matrix>()) return Value::number(static_cast<double>(m->rows));
  if (matrix_scalar(only)) return Value::number(1);
  return EvalError::message("rows expects a matrix");
}

EvalResult builtin_cols(const BuiltinCall& call) {
  KIV_TRY(Value only, call.arg(0));
  if (const auto* m = only.get_if<Value::Matrix>()) return Value::number(static_cast<double>(m->cols));
  if (matrix_scalar(only)) return Value::number(1);
  return EvalError::message("cols expects a matrix");
}

EvalResult builtin_dim(const BuiltinCall& call) {
  KIV_TRY(Value only, call.arg(0));
  if (const auto* m = only.get_if<Value::Matrix>()) {
    // A row of two entries, rows before cols: a 2 x 3 matrix gives 2 and 3.
    return matrix_value(matrix_from_data(1, 2, {static_cast<double>(m->rows), static_cast<double>(m->cols)}));
  }
  if (matrix_scalar(only)) return matrix_value(matrix_from_data(1, 2, {1, 1}));
  return EvalError::message("dim expects a matrix");
}

EvalResult builtin_row(const BuiltinCall& call) {
  KIV_TRY(Value source, call.arg(0));
  KIV_TRY(Value index_value, call.arg(1));
  KIV_TRY(uint64_t index, check_index_arg(index_value, "row"));
  const auto* m = source.get_if<Value::Matrix>();
  if (!m) return EvalError::message("row() expects a matrix");
  // check_index_arg lets through nothing below 1, so index - 1 does not wrap. With 3 columns, row
  // 2 starts at entry 3 and takes entries 3, 4 and 5. matrix_row still gets the 1-based index.
  const size_t start = static_cast<size_t>((index - 1) * m->cols);
  return matrix_value(move_entries(
      *m, [index](const Matrix& source) { return matrix_row(source, index); },
      [start](size_t i) -> std::optional<size_t> { return start + i; }));
}

EvalResult builtin_col(const BuiltinCall& call) {
  KIV_TRY(Value source, call.arg(0));
  KIV_TRY(Value index_value, call.arg(1));
  KIV_TRY(uint64_t index, check_index_arg(index_value, "col"));
  const auto* m = source.get_if<Value::Matrix>();
  if (!m) return EvalError::message("col() expects a matrix");
  const size_t cols = static_cast<size_t>(m->cols);
  const size_t at = static_cast<size_t>(index - 1);
  // A column steps through the row-major entries by the row length: with 3 columns, column 2 has
  // `at` 1 and takes entries 1, 4, 7 and so on.
  return matrix_value(move_entries(
      *m, [index](const Matrix& source) { return matrix_column(source, index); },
      [cols, at](size_t i) -> std::optional<size_t> { return i * cols + at; }));
}

}  // namespace kiv
