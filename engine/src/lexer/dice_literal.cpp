#include <cstdint>
#include <limits>

#include "kiv/engine/lexer/char_classes.h"
#include "kiv/engine/lexer/tokenizer_state.h"

namespace kiv {

namespace {

// The ASCII digits from `i` on, moving `i` past them; absent when the run is empty or its value
// does not fit in 32 bits.
std::optional<uint32_t> scan_u32_digits(const Tokenizer& t, size_t& i) {
  const size_t from = i;
  uint64_t value = 0;
  bool overflow = false;
  for (; is_ascii_digit(t.at(i)); ++i) {
    value = value * 10 + (t.at(i) - U'0');
    if (value > std::numeric_limits<uint32_t>::max()) {
      overflow = true;
      value = 0;
    }
  }
  if (i == from || overflow) return std::nullopt;
  return static_cast<uint32_t>(value);
}

}  // namespace

bool scan_dice(Tokenizer& t) {
  const size_t start = t.pos;
  size_t i = start;
  std::optional<uint32_t> count;
  if (is_ascii_digit(t.at(i))) {
    count = scan_u32_digits(t, i);
    if (!count) return false;
  }
  if (t.at(i) != U'd' && t.at(i) != U'D') return false;
  ++i;
  std::optional<uint32_t> sides;
  if (t.at(i) == U'%') {
    sides = 100;
    ++i;
  } else {
    sides = scan_u32_digits(t, i);
  }
  if (!sides || *sides == 0 || classify_word_char(t.at(i))) return false;
  t.pos = i;
  t.add_token_between(start, i, TokenKind::Dice{count, *sides});
  return true;
}

}  // namespace kiv
