/*
 * Copies a value, taking the entries of a large matrix in chunks so that a raised cancel mark can
 * end the work between them.
 */
#include "kiv/engine/model/value_copy.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "kiv/engine/model/cancel_mark.h"

namespace kiv {
namespace {

// Elements copied between two checks of the cancel mark: 128 KiB of fresh pages.
constexpr size_t kElementsPerCopyCheck = 16384;

}  // namespace

Result<Value> copy_value_checked(const Value& value) {
  const auto* matrix = value.get_if<Value::Matrix>();
  if (!matrix || matrix->entries.size() <= kElementsPerCopyCheck) return value;
  const std::vector<double>& source = matrix->entries;
  std::vector<double> copy;
  copy.reserve(source.size());
  for (size_t begin = 0; begin < source.size(); begin += kElementsPerCopyCheck) {
    // 40000 entries make chunks of 16384, 16384 and 7232, so three checks; stopping here drops the
    // partial copy.
    if (evaluation_cancelled()) return cancelled_error();
    const size_t end = std::min(source.size(), begin + kElementsPerCopyCheck);
    copy.insert(copy.end(), source.begin() + static_cast<std::ptrdiff_t>(begin),
                source.begin() + static_cast<std::ptrdiff_t>(end));
  }
  // Only the entries are duplicated: exact and numbers are shared pointers, so passing them on
  // costs the same at any size.
  return Value(Value::Matrix{std::move(copy), matrix->rows, matrix->cols, matrix->exact, matrix->numbers});
}

}  // namespace kiv
