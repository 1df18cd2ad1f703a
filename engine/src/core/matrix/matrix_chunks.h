#pragma once

// Making, copying and walking the elements of a large matrix in chunks, with a check of the cancel
// mark before each chunk: a superseded evaluation never spends more than one chunk in such work
// before it stops. A chunk is 128 KiB: touching fresh pages is the slow part of making a large
// matrix, and on a busy machine one chunk of them can take milliseconds.

#include <cstddef>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "kiv/engine/model/cancel_mark.h"
#include "kiv/engine/model/eval_error.h"

namespace kiv {

inline constexpr size_t kMatrixElementsPerCancelCheck = 16384;

// Calls body(begin, end) for consecutive chunks of [0, count), checking the cancel mark before
// each. body returns nothing, or a Result whose error ends the walk.
template <class Body>
Result<std::monostate> for_each_element_chunk(size_t count, Body body) {
  for (size_t begin = 0; begin < count; begin += kMatrixElementsPerCancelCheck) {
    if (auto go_on = cancel_check(); !go_on.ok()) return go_on.error();
    const size_t end =
        count - begin > kMatrixElementsPerCancelCheck ? begin + kMatrixElementsPerCancelCheck : count;
    if constexpr (std::is_void_v<decltype(body(begin, end))>) {
      body(begin, end);
    } else {
      if (auto done = body(begin, end); !done.ok()) return std::move(done).error();
    }
  }
  return std::monostate{};
}

// `count` copies of `value`; the memory is first touched chunk by chunk.
inline Result<std::vector<double>> filled_elements(size_t count, double value) {
  std::vector<double> data;
  data.reserve(count);
  KIV_TRY(std::monostate done, for_each_element_chunk(count, [&](size_t begin, size_t end) {
            data.insert(data.end(), end - begin, value);
          }));
  (void)done;
  return data;
}

// A copy of `count` elements from `source`.
inline Result<std::vector<double>> copied_elements(const double* source, size_t count) {
  std::vector<double> data;
  data.reserve(count);
  KIV_TRY(std::monostate done, for_each_element_chunk(count, [&](size_t begin, size_t end) {
            data.insert(data.end(), source + begin, source + end);
          }));
  (void)done;
  return data;
}

// `count` elements, each the next result of draw() (a double or a Result<double>), in order.
template <class Draw>
Result<std::vector<double>> drawn_elements(size_t count, Draw draw) {
  std::vector<double> data;
  data.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    if (i % kMatrixElementsPerCancelCheck == 0 && evaluation_cancelled()) return cancelled_error();
    if constexpr (std::is_same_v<decltype(draw()), double>) {
      data.push_back(draw());
    } else {
      const Result<double> x = draw();
      if (!x.ok()) return x.error();
      data.push_back(x.value());
    }
  }
  return data;
}

}  // namespace kiv
