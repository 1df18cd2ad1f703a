#pragma once

#include <cstdint>

namespace kiv {

// The codes the keyword normaliser gives recognised words; carried by keyword tokens. The lexer's
// keyword table assigns the rest.
enum class KeywordCode : uint8_t {
  Total = 6,  // "total", "subtotal"
  Sum = 7,
  Average = 8,
  Prev = 9,
  GrandTotal = 43,  // "grand total", "grand_total"
  Min = 44,
  Max = 45,
  Median = 46,
  Count = 47,
  None = 255,
};

}  // namespace kiv
