#pragma once

#include <cstdint>
#include <string_view>

namespace kiv {

// The codes the keyword normaliser gives recognised words; carried by keyword tokens. The numbers
// are fixed: the parser, the printers and the aggregates compare by them. Ans, Binary, Decimal and
// Scientific are never produced (their words fold into Prev, Bin, Dec and Sci) but keep their
// places so that every later code keeps its number.
enum class KeywordCode : uint8_t {
  Of = 0,
  In = 1,
  To = 2,
  As = 3,
  A = 4,
  Percent = 5,
  Total = 6,  // "total", "subtotal"
  Sum = 7,
  Average = 8,
  Prev = 9,
  Ans = 10,
  Line = 11,
  Today = 12,
  Now = 13,
  Tomorrow = 14,
  Yesterday = 15,
  And = 16,
  Or = 17,
  Xor = 18,
  Not = 19,
  Shl = 20,
  Shr = 21,
  Nand = 22,
  Nor = 23,
  Xnor = 24,
  Rol = 25,
  Ror = 26,
  Sar = 27,
  Plus = 28,
  Minus = 29,
  Times = 30,
  Divided = 31,
  Divide = 32,
  Per = 33,
  Each = 34,
  Hex = 35,
  Bin = 36,
  Binary = 37,
  Oct = 38,
  Dec = 39,
  Decimal = 40,
  Sci = 41,
  Scientific = 42,
  GrandTotal = 43,  // "grand total", "grand_total"
  Min = 44,
  Max = 45,
  Median = 46,
  Count = 47,
  Is = 48,
  What = 49,
  Between = 50,
  From = 51,
  Date = 52,
  Timestamp = 53,
  Uint = 54,
  Random = 55,
  Randint = 56,
  Plot = 57,
  Plot3d = 58,
  Roll = 59,
  Flip = 60,
  Coin = 61,
  Heads = 62,
  Tails = 63,
  Advantage = 64,
  Disadvantage = 65,
  Drop = 66,
  Keep = 67,
  Lowest = 68,
  Highest = 69,
  When = 70,
  Otherwise = 71,
  Then = 72,
  Over = 73,
  Until = 74,
  Prior = 75,
  None = 255,
};

// The code's name as messages print it ("And", "GrandTotal", "Plot3d"); lower-cased it is the
// parameter name of a keyword written as a parameter. "None" for 255 and for unnamed numbers.
std::string_view keyword_code_name(KeywordCode code);

}  // namespace kiv
