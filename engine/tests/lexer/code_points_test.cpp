#include <gtest/gtest.h>

#include <string>

#include "kiv/engine/lexer/code_points.h"

namespace kiv {
namespace {

// ASCII is taken eight bytes at a time: a code point beyond ASCII, a bad byte or the end of the
// text at every place around the block edges decodes as it does anywhere else.
TEST(DecodeUtf8, AnAsciiStartOfAnyLengthIsFollowedByWhatComesAfterIt) {
  struct Follower {
    std::string bytes;
    std::u32string code_points;
  };
  const Follower followers[] = {
      {"", U""},
      {"\xC3\xA9", U"\u00E9"},              // é
      {"\xE2\x82\xAC", U"\u20AC"},          // €
      {"\xF0\x9F\x98\x80", U"\U0001F600"},  // an emoji
      {"\xFF", U"\uFFFD"},                  // no UTF-8 byte
      {"\xC3", U"\uFFFD"},                  // a sequence cut short by the end
  };
  for (size_t ascii_length = 0; ascii_length <= 20; ++ascii_length) {
    std::string ascii;
    std::u32string ascii_code_points;
    for (size_t i = 0; i < ascii_length; ++i) {
      ascii.push_back(static_cast<char>('!' + i * 3));
      ascii_code_points.push_back(static_cast<char32_t>('!' + i * 3));
    }
    for (const Follower& follower : followers) {
      for (const std::string tail : {"", "x", "0123456789"}) {
        const std::string text = ascii + follower.bytes + tail;
        const std::u32string expected =
            ascii_code_points + follower.code_points + std::u32string(tail.begin(), tail.end());
        EXPECT_EQ(decode_utf8(text), expected) << text;
        EXPECT_EQ(code_point_count(text), expected.size()) << text;
        std::u32string written(text.size(), U'\0');
        const DecodedCount count = decode_utf8_to(text, written.data());
        EXPECT_EQ(count.code_points, expected.size()) << text;
        EXPECT_EQ(count.ascii, follower.bytes.empty()) << text;
      }
    }
  }
}

}  // namespace
}  // namespace kiv
