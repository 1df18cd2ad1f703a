/*
 * Checks normalize_keyword, which maps a word in one of many languages to a KeywordCode, and
 * keyword_code_name, which turns a code back into text. Most tests are lists of words with the
 * code each must give, run through expect_codes. Together they fix what counts as a match: letter
 * case is ignored, but accents, spaces and punctuation are significant, and a word outside the
 * table gives None instead of an error.
 */
#include <gtest/gtest.h>

#include <string>

#include "kiv/engine/lexer/keyword_table.h"

namespace kiv {
namespace {

struct KeywordCase {
  std::string word;
  KeywordCode code;
};

// All cases share one expectation, so the failure message carries the word to tell them apart. A
// mismatch does not stop the loop, and one run reports each wrong word.
void expect_codes(const std::vector<KeywordCase>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(normalize_keyword(c.word), c.code) << "word: " << c.word;
  }
}

// A keyword may hold a space, an apostrophe or a hyphen ("i dag", "aujourd'hui", "el-youm"), so
// the caller has to pass such a phrase as one string. The last row is a word that gives None.
TEST(KeywordTable, OneOperationReadsTheSameInEverySheetLanguage) {
  expect_codes({
      {"plus", KeywordCode::Plus},         {"más", KeywordCode::Plus},
      {"mas", KeywordCode::Plus},          {"плюс", KeywordCode::Plus},
      {"加", KeywordCode::Plus},           {"زائد", KeywordCode::Plus},
      {"บวก", KeywordCode::Plus},          {"プラス", KeywordCode::Plus},
      {"cộng", KeywordCode::Plus},         {"today", KeywordCode::Today},
      {"heute", KeywordCode::Today},       {"今天", KeywordCode::Today},
      {"aujourd'hui", KeywordCode::Today}, {"el-youm", KeywordCode::Today},
      {"i dag", KeywordCode::Today},       {"durch", KeywordCode::Divided},
      {"podzielić", KeywordCode::Divided}, {"割る", KeywordCode::Divided},
      {"zufällig", KeywordCode::Random},   {"ngẫu nhiên", KeywordCode::Random},
      {"随机", KeywordCode::Random},       {"würfeln", KeywordCode::Roll},
      {"掷骰", KeywordCode::Roll},         {"münze", KeywordCode::Coin},
      {"之间", KeywordCode::Between},      {"pomiędzy", KeywordCode::Between},
      {"เปอร์เซ็นต์", KeywordCode::Percent},  {"yhteensä", KeywordCode::Total},
      {"итого", KeywordCode::Total},       {"總計", KeywordCode::None},
  });
}

// Folding changes case only. "ÉS" becomes "és", which does not match although "es" is a keyword,
// and "ORËL" in Latin letters gives None where the Cyrillic "ОРЁЛ" gives Heads.
TEST(KeywordTable, LetterCaseIsFoldedWithFullUnicodeLowerCasing) {
  expect_codes({
      {"Plus", KeywordCode::Plus},
      {"PLUS", KeywordCode::Plus},
      {"MAÑANA", KeywordCode::Tomorrow},
      {"ПЛЮС", KeywordCode::Plus},
      {"ORËL", KeywordCode::None},
      {"ОРЁЛ", KeywordCode::Heads},
      {"Total", KeywordCode::Total},
      {"ÉS", KeywordCode::None},
      {"DÉCIMAL", KeywordCode::Dec},
      {"HÔM NAY", KeywordCode::Today},
      {"ŚREDNIA", KeywordCode::Average},
  });
}

// Nothing is trimmed or collapsed: a space at either end or a doubled space inside breaks the
// match. A hyphen does not stand in for the space or underscore of "grand total".
TEST(KeywordTable, OnlyWholeWordsMatch) {
  expect_codes({
      {"plusieurs", KeywordCode::None},
      {"plu", KeywordCode::None},
      {" plus", KeywordCode::None},
      {"plus ", KeywordCode::None},
      {"", KeywordCode::None},
      {"orel", KeywordCode::None},
      {"sub  total", KeywordCode::None},
      {"grand-total", KeywordCode::None},
  });
}

// The spellings of subtotal share the code of total, so code that sees only the KeywordCode cannot
// tell them apart; grand total keeps a code of its own. Spellings with and without an accent, such
// as "mañana" and "manana", meet in one code too.
TEST(KeywordTable, SiblingWordsFoldIntoOneCode) {
  expect_codes({
      {"total", KeywordCode::Total},
      {"subtotal", KeywordCode::Total},
      {"sub_total", KeywordCode::Total},
      {"sub total", KeywordCode::Total},
      {"grand total", KeywordCode::GrandTotal},
      {"grand_total", KeywordCode::GrandTotal},
      {"grandtotal", KeywordCode::GrandTotal},
      {"ans", KeywordCode::Prev},
      {"last", KeywordCode::Prev},
      {"binary", KeywordCode::Bin},
      {"decimal", KeywordCode::Dec},
      {"scientific", KeywordCode::Sci},
      {"mañana", KeywordCode::Tomorrow},
      {"manana", KeywordCode::Tomorrow},
      {"орел", KeywordCode::Heads},
      {"орёл", KeywordCode::Heads},
  });
}

// A new short keyword takes its spelling away from units and names. "x" and "km" are listed to
// show that they stay free, while "min", "in" and "a" are taken.
TEST(KeywordTable, ShortWordsThatLookLikeUnitsOrNamesAreKeywords) {
  expect_codes({
      {"min", KeywordCode::Min},
      {"in", KeywordCode::In},
      {"a", KeywordCode::A},
      {"as", KeywordCode::As},
      {"de", KeywordCode::Of},
      {"es", KeywordCode::Is},
      {"pile", KeywordCode::Tails},
      {"d'", KeywordCode::Of},
      {"dl", KeywordCode::Drop},
      {"kh", KeywordCode::Keep},
      {"dis", KeywordCode::Disadvantage},
      {"sar", KeywordCode::Sar},
      {"x", KeywordCode::None},
      {"km", KeywordCode::None},
  });
}

TEST(KeywordTable, OverlongWordsAreNoKeyword) {
  // The Thai word below has 11 code points of three bytes each, 33 bytes in UTF-8, so 34 letters
  // is the first length beyond it.
  EXPECT_EQ(normalize_keyword(std::string(34, 'a')), KeywordCode::None);
  EXPECT_EQ(normalize_keyword(std::string(100000, 'A')), KeywordCode::None);
  // The longest word of the table still matches.
  EXPECT_EQ(normalize_keyword("เปอร์เซ็นต์"), KeywordCode::Percent);
}

// The names follow the spelling of the enumerators, capitals included, as in GrandTotal and
// Plot3d.
TEST(KeywordCodeNames, NamesAreSpelledAsMessagesPrintThem) {
  EXPECT_EQ(keyword_code_name(KeywordCode::Of), "Of");
  EXPECT_EQ(keyword_code_name(KeywordCode::And), "And");
  EXPECT_EQ(keyword_code_name(KeywordCode::To), "To");
  EXPECT_EQ(keyword_code_name(KeywordCode::GrandTotal), "GrandTotal");
  EXPECT_EQ(keyword_code_name(KeywordCode::Plot3d), "Plot3d");
  EXPECT_EQ(keyword_code_name(KeywordCode::Uint), "Uint");
  EXPECT_EQ(keyword_code_name(KeywordCode::Randint), "Randint");
  EXPECT_EQ(keyword_code_name(KeywordCode::Prior), "Prior");
  EXPECT_EQ(keyword_code_name(KeywordCode::None), "None");
  // A number without a keyword is named "None", the same text as the real None code, so the name
  // alone does not tell the two apart.
  EXPECT_EQ(keyword_code_name(static_cast<KeywordCode>(76)), "None");
}

}  // namespace
}  // namespace kiv
