#include <algorithm>
#include <initializer_list>

#include "kiv/engine/lexer/char_classes.h"
#include "kiv/engine/lexer/keyword_table.h"
#include "kiv/engine/lexer/tokenizer_state.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {

namespace {

struct JoinRow {
  std::string_view prefix;
  std::initializer_list<std::string_view> partners;
};

// Two-word units and totals: the prefix, then the words it joins with after blanks.
const JoinRow kJoinRows[] = {
    {"sq", {"m", "ft", "yd", "in", "mi", "km", "cm", "mm"}},
    {"square", {"m",     "ft",     "yd",     "in",     "mi",        "km",        "cm",    "mm",
                "foot",  "feet",   "yard",   "inch",   "mile",      "meter",     "metre", "yards",
                "miles", "meters", "metres", "inches", "kilometer", "kilometers"}},
    {"cu", {"m", "ft", "yd", "in", "cm", "mm"}},
    {"cubic",
     {"m", "ft", "yd", "in", "cm", "mm", "foot", "feet", "yard", "inch", "meter", "metre", "yards", "meters",
      "metres", "inches"}},
    {"fl", {"oz"}},
    {"sub", {"total"}},
    {"grand", {"total"}},
};

// No prefix or partner is longer; longer words are not lower-cased just to be compared.
constexpr size_t kLongestJoinWord = 16;

const JoinRow* find_join_row(std::string_view lowered) {
  if (lowered.size() > kLongestJoinWord) return nullptr;
  for (const auto& row : kJoinRows) {
    if (row.prefix == lowered) return &row;
  }
  return nullptr;
}

bool joins_with(const JoinRow& row, std::string_view word) {
  if (word.size() > kLongestJoinWord) return false;
  const std::string lower = unicode_lower(word);
  return std::find(row.partners.begin(), row.partners.end(), lower) != row.partners.end();
}

// Word characters from `i` on; with `allow_slash` a "/" between a word and an ASCII letter stays
// inside the word, so km/h and m/s are one word.
size_t word_end(const Tokenizer& t, size_t i, bool allow_slash) {
  const size_t start = i;
  for (;;) {
    const char32_t c = t.at(i);
    if (classify_word_char(c)) {
      ++i;
    } else if (allow_slash && c == U'/' && i > start && is_ascii_letter(t.at(i + 1))) {
      ++i;
    } else {
      return i;
    }
  }
}

// After a join prefix and one or more blanks (U+0020 only), a listed second word joins the first:
// "square feet", "grand total". On a join the position moves past the second word.
std::optional<std::string> try_join(Tokenizer& t, const std::string& first, std::string_view lowered) {
  const JoinRow* row = find_join_row(lowered);
  if (row == nullptr || t.at(t.pos) != U' ') return std::nullopt;
  size_t second_start = t.pos;
  while (t.at(second_start) == U' ') ++second_start;
  const size_t second_end = word_end(t, second_start, false);
  if (second_end == second_start) return std::nullopt;
  std::string second = t.text_between(second_start, second_end);
  if (!joins_with(*row, second)) return std::nullopt;
  t.pos = second_end;
  return first + " " + second;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool is_extra_unit_word(const Tokenizer& t, std::string_view word) {
  return std::any_of(t.extra_unit_words.begin(), t.extra_unit_words.end(),
                     [&](const std::string& extra) { return equals_ignoring_ascii_case(extra, word); });
}

// A price per unit, "EUR/L" or "usd/kg": a currency over a unit of the table that is no currency.
bool is_currency_rate_word(const Tokenizer& t, const std::string& word, const std::string& lowered) {
  const size_t slash = lowered.find('/');
  if (slash == std::string::npos || lowered.find('/', slash + 1) != std::string::npos) return false;
  if (!unit_letter_case_fits(std::string_view(word).substr(word.find('/') + 1))) return false;
  const UnitDef* per = find_unit_lowered(t.units, lowered.substr(slash + 1));
  if (per == nullptr || per->category == UnitCategory::Currency) return false;
  const UnitDef* money = find_unit_lowered(t.units, lowered.substr(0, slash));
  if (money != nullptr) return money->category == UnitCategory::Currency;
  return is_extra_unit_word(t, std::string_view(word).substr(0, word.find('/')));
}

// Keywords of every language first, so they never become names or units; then units, then names.
// Keywords and units are matched by the word lower-cased, which the caller has at hand.
TokenKind classify_word(const Tokenizer& t, const std::string& word, const std::string& lowered) {
  const KeywordCode code = keyword_of_lowered(lowered);
  if (code != KeywordCode::None) return TokenKind::Keyword{code};
  if ((unit_letter_case_fits(word) && find_unit_lowered(t.units, lowered)) || is_extra_unit_word(t, word))
    return TokenKind::Unit{word};
  if (is_currency_rate_word(t, word, lowered)) return TokenKind::Unit{word};
  // "US$" is the dollar of the table's "$" written with its country's letters.
  if (lowered == "us$" && find_unit_lowered(t.units, "usd")) return TokenKind::Unit{"USD"};
  return TokenKind::Identifier{word};
}

TokenKind classify_word(const Tokenizer& t, const std::string& word) {
  return classify_word(t, word, unicode_lower(word));
}

// Where a word ends once trailing "²" and "³" are left out, or `end` when there are none or
// nothing would be left of the word.
size_t end_before_superscripts(const Tokenizer& t, size_t start, size_t end) {
  size_t cut = end;
  while (cut > start && is_superscript_power(t.at(cut - 1))) --cut;
  return cut == start ? end : cut;
}

// Where a word ends when "²" or "³" stands inside it with letters after it: right after that run,
// so that "x²m" reads "x²" and then "m", as "x² m" does. A word that is a unit or a keyword as a
// whole keeps its letters ("m²/s").
size_t end_before_inner_power(const Tokenizer& t, size_t start, size_t end) {
  size_t run = start + 1;
  while (run < end && !is_superscript_power(t.at(run))) ++run;
  if (run >= end) return end;
  size_t after = run;
  while (after < end && is_superscript_power(t.at(after))) ++after;
  if (after == end || !classify_word_char(t.at(after))) return end;  // "m²/s" is one slash word
  if (!classify_word(t, t.text_between(start, end)).is<TokenKind::Identifier>()) return end;
  return after;
}

// Dollars of other countries are written with their letters glued to the sign ("C$", "A$", "R$",
// "US$"): a "$" right after a word of up to three ASCII letters belongs to the word, unless the
// word is a keyword that the table does not join so ("10 USD in$" converts).
constexpr size_t kLongestDollarPrefix = 3;

size_t end_with_dollar_sign(const Tokenizer& t, size_t start, size_t end) {
  if (t.at(end) != U'$' || end - start > kLongestDollarPrefix) return end;
  std::string lowered;
  for (size_t i = start; i < end; ++i) {
    const char32_t c = t.at(i);
    if (!is_ascii_letter(c)) return end;
    lowered.push_back(static_cast<char>(c | 0x20));
  }
  const bool keyword = keyword_of_lowered(lowered) != KeywordCode::None;
  if (keyword && find_unit_lowered(t.units, lowered + "$") == nullptr) return end;
  return end + 1;
}

// The word starts right after a "." that follows a name or a closing bracket ("r.m", "{h: 2}.h"):
// it names a field, and a "/" or a superscript after it is the line's own ("r.h/r.s", "r.m²").
bool names_field(const Tokenizer& t, size_t start) {
  if (start < 2 || t.at(start - 1) != U'.') return false;
  const char32_t before = t.at(start - 2);
  return classify_word_char(before) || before == U')' || before == U']' || before == U'}';
}

}  // namespace

void scan_word(Tokenizer& t) {
  const size_t start = t.pos;
  t.saw_word = true;
  if (names_field(t, start)) {
    t.pos = end_before_superscripts(t, start, word_end(t, start, false));
    std::string field = t.text_between(start, t.pos);
    TokenKind kind = classify_word(t, field);
    t.add_token(std::move(field), std::move(kind), start, t.pos);
    return;
  }
  t.pos = end_before_inner_power(t, start, end_with_dollar_sign(t, start, word_end(t, start, true)));
  std::string word = t.text_between(start, t.pos);
  bool as_written = true;  // the word is the line's text up to `pos`, so its span ends there
  std::string lowered = unicode_lower(word);
  if (auto joined = try_join(t, word, lowered)) {
    word = std::move(*joined);
    lowered = unicode_lower(word);
    as_written = false;
  }
  TokenKind kind = classify_word(t, word, lowered);
  // "m²" is a unit of the table, but in "x²", "s²", "kg²" and "max²" the superscript is the power of
  // the name, unit or keyword before it, as "^2" is: it becomes a token of its own. A slash word is
  // left alone ("m/s²"): its power is its last part's, which the word's reading takes care of.
  const size_t cut = end_before_superscripts(t, start, t.pos);
  if (kind.is<TokenKind::Identifier>() && cut < t.pos) {
    std::string name = t.text_between(start, cut);
    TokenKind name_kind = classify_word(t, name);
    const bool unit_word = name_kind.is<TokenKind::Unit>() && name.find('/') == std::string::npos;
    // A keyword's spelling takes the power as a name does ("max²" with max bound, "a²").
    if (name_kind.is<TokenKind::Identifier>() || unit_word || name_kind.is<TokenKind::Keyword>()) {
      t.pos = cut;
      word = std::move(name);
      kind = std::move(name_kind);
      as_written = true;
    }
  }
  if (as_written) {
    t.add_token(std::move(word), std::move(kind), start, t.pos);
  } else {
    t.add_token(std::move(word), std::move(kind), start);
  }
}

}  // namespace kiv
