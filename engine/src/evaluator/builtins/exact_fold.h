#pragma once

#include <gmpxx.h>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// Exact folds: where every value a sum, mean, median or extreme reads is exact, the result is
// exact too, and a float among them makes the whole fold a float fold.

// The exact value of an argument: an integer (in any base, or a whole double up to 2^53, which
// holds it exactly) or a rational; none for any other float or kind.
std::optional<mpq_class> fold_exact_argument(const Value& value);

// The same for an element of a stream, where a whole Number also counts: ranges hold their
// integers as doubles.
std::optional<mpq_class> fold_exact_element(const Value& value);

// The exact values met so far, while every one of them was exact.
class ExactValues {
 public:
  // Adds a value's exact form; none ends the exact fold for good.
  void add(std::optional<mpq_class> value);
  bool exact() const { return exact_; }
  const std::vector<mpq_class>& values() const { return values_; }
  std::vector<mpq_class> take() && { return std::move(values_); }

 private:
  bool exact_ = true;
  std::vector<mpq_class> values_;
};

// The running exact sum, while every value added was exact.
class ExactSum {
 public:
  // Adds a value's exact form; none ends the exact sum for good. A sum past the size limit of exact
  // results is the overflow error.
  Result<std::monostate> add(std::optional<mpq_class> value);
  bool exact() const { return exact_; }
  const mpq_class& sum() const { return sum_; }

 private:
  bool exact_ = true;
  mpq_class sum_;
};

// The exact sum of whole numbers held as doubles, each below 2^63 in magnitude, without an exact
// value per element; none when any is not such a number. Ranges of whole numbers are summed so.
std::optional<mpz_class> whole_doubles_sum(const std::vector<double>& values);

// The sum of exact values; the overflow error past the size limit.
Result<mpq_class> exact_total(const std::vector<mpq_class>& values);

// An exact result as a value: an integer or a rational.
Value exact_result(mpq_class q);

// A mean or median: as exact_result, but a fraction that a double holds exactly is shown as that
// number ("1.5"), as plain means always were.
Value exact_mean_result(mpq_class q);

// The median of exact values (not empty): the middle one, or the mean of the two middle ones.
mpq_class exact_median(std::vector<mpq_class> values);

}  // namespace kiv
