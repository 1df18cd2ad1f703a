#pragma once

#include <cstdint>

namespace kiv {

// Division rounded toward minus infinity, and its remainder (the sign of `b`): what days and seconds
// before 1970 need, where C++'s truncating division would land on the wrong day. `b` is not zero.
constexpr int64_t floor_div(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

constexpr int64_t floor_mod(int64_t a, int64_t b) {
  return a - floor_div(a, b) * b;
}

}  // namespace kiv
