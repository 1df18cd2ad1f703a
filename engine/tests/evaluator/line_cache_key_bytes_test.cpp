// The key of a line is SipHash-1-3 over one stream of bytes, however the bytes are handed to the
// hasher: short lines are laid out and hashed at once, long ones piece by piece.

#include <gtest/gtest.h>

#include <string>

#include "kiv/engine/evaluator/sheet/line_cache.h"
#include "kiv/engine/evaluator/sheet/siphash.h"

namespace kiv {
namespace {

uint64_t key_fed_byte_by_byte(std::string_view text, std::string_view signature, bool exact_mode) {
  SipHasher<1, 3> hasher(0, 0);
  for (char c : text) hasher.write_byte(static_cast<uint8_t>(c));
  hasher.write_byte(0xFF);
  for (char c : signature) hasher.write_byte(static_cast<uint8_t>(c));
  hasher.write_byte(0xFF);
  hasher.write_byte(exact_mode ? 1 : 0);
  return hasher.finish();
}

TEST(LineCacheKeyBytes, EveryLengthGivesTheKeyOfItsByteStream) {
  const std::string signatures[] = {"|", "|1", "|0101", "eur,gbp|10", std::string(40, '0').insert(0, "|")};
  std::string text;
  for (size_t length = 0; length <= 300; ++length) {
    for (const std::string& signature : signatures) {
      for (bool exact_mode : {true, false}) {
        EXPECT_EQ(line_cache_key(text, signature, exact_mode),
                  key_fed_byte_by_byte(text, signature, exact_mode))
            << "length " << length << ", signature " << signature;
      }
    }
    text += static_cast<char>("12 + x*é/%"[length % 10]);
  }
}

}  // namespace
}  // namespace kiv
