#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiv {

// The random results of one dice line.
struct RollState {
  std::string expression;
  std::vector<uint32_t> rolls;  // in the order rolled
  std::vector<uint32_t> kept;
  std::vector<uint32_t> dropped;
  double total = 0;
  uint32_t count = 0;
  uint32_t sides = 0;
  bool critical = false;
  bool fumble = false;
  bool operator==(const RollState&) const = default;
};

}  // namespace kiv
