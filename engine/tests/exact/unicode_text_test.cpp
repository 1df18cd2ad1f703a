#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <cstdint>
#include <string>

#include "kiv/engine/model/unicode.h"

namespace kiv {
namespace {

TEST(UnicodeLower, LowersWithFullCaseMappingOfTheRootLocale) {
  const std::pair<std::string, std::string> rows[] = {
      {"HeLLo World 42", "hello world 42"},
      {"", ""},
      {"İ", "i\u0307"},  // dotted capital I keeps its dot as a combining mark
      {"I", "i"},        // no Turkish dotless i in the root locale
      {"ΣΑΣ", "σας"},    // final sigma at the end of the word
      {"ÄÖÜ KM²", "äöü km²"},
      {"ǅ", "ǆ"},  // title-case digraph
      {"ÅNGSTRÖM", "ångström"},
      {"東京", "東京"},
  };
  for (const auto& [text, expected] : rows) EXPECT_EQ(unicode_lower(text), expected) << text;
}

TEST(UnicodeTrim, RemovesUnicodeWhiteSpaceAtBothEnds) {
  const std::pair<std::string, std::string> rows[] = {
      {"  x  ", "x"},
      {"\t\n x y \r", "x y"},
      {"\u00a0x\u00a0", "x"},    // no-break space
      {"\u3000km\u3000", "km"},  // ideographic space
      {"\u2028x\u2009", "x"},    // line separator, thin space
      {"", ""},
      {" \u00a0\u3000 ", ""},
      {"a \u00a0 b", "a \u00a0 b"},  // inner spaces stay
      {"\u200bx", "\u200bx"},        // a zero-width space is not white space
      {"\xff x", "\xff x"},          // broken UTF-8 stops the trim
      {"x \xff", "x \xff"},
  };
  for (const auto& [text, expected] : rows) EXPECT_EQ(unicode_trim(text), expected) << text;
}

TEST(UnicodeSpace, FollowsTheWhiteSpaceProperty) {
  EXPECT_TRUE(is_unicode_space(U' '));
  EXPECT_TRUE(is_unicode_space(U'\u00a0'));
  EXPECT_TRUE(is_unicode_space(U'\u3000'));
  EXPECT_TRUE(is_unicode_space(U'\u2028'));
  EXPECT_FALSE(is_unicode_space(U'\u200b'));
  EXPECT_FALSE(is_unicode_space(U'x'));
}

// The ASCII answer is a bit test of its own; it must agree with the property everywhere.
TEST(UnicodeSpace, AgreesWithTheWhiteSpacePropertyOnEveryCharacterUpToTheIdeographicSpace) {
  for (char32_t c = 0; c <= 0x3000; ++c) {
    const bool white_space = u_isUWhiteSpace(static_cast<UChar32>(c)) != 0;
    EXPECT_EQ(is_unicode_space(c), white_space) << static_cast<uint32_t>(c);
    if (c < 0x80) {
      EXPECT_EQ(is_ascii_space(c), white_space) << static_cast<uint32_t>(c);
    }
  }
  EXPECT_FALSE(is_ascii_space(U' ' + 64));  // past the bits of the test
  EXPECT_FALSE(is_ascii_space(U'\t' + 64));
}

}  // namespace
}  // namespace kiv
