/*
 * Reads the options that follow a dice roll into one DiceOptions. A loop takes options until a
 * token starts none, trying the keyword forms before short words such as "kh3". An option that is
 * read consumes its tokens, which is what moves the loop on, and a repeated option overwrites the
 * earlier count.
 */
#include <string>

#include "kiv/engine/parser/literal_parsers.h"
#include "kiv/engine/parser/token_ops.h"

namespace kiv {

namespace {

// "drop lowest 2", "keep highest": the count after the word, 1 when none is written or it is 0.
uint64_t read_option_count(Parser& p, KeywordCode qualifier) {
  p.consume();
  match_keyword(p, qualifier);
  uint64_t count = 1;
  if (const auto* number = p.current().kind.get_if<TokenKind::Number>()) {
    count = saturating_count(number->value);
    p.consume();
  }
  return count == 0 ? 1 : count;
}

// "kh3", "k3", "dl1": letters, then an optional count. False, consuming nothing, for any other word.
bool read_short_option(Parser& p, DiceOptions& options) {
  const auto* word = p.current().kind.get_if<TokenKind::Identifier>();
  if (!word) return false;
  std::string lower = ascii_lower(word->name);
  // "kh3" splits at index 2 into "kh" and "3". With no digit the whole word becomes the letters,
  // and the count stays 1.
  size_t digits_at = lower.find_first_of("0123456789");
  std::string letters = lower.substr(0, digits_at);
  std::string rest = digits_at == std::string::npos ? std::string() : lower.substr(digits_at);
  if (!rest.empty() && rest.front() == '+') rest.erase(0, 1);
  uint64_t count = 1;
  if (!rest.empty()) {
    mpz_class value;
    // Letters after the digits, as in "k3x", leave "3x" here, so the word is no option.
    if (rest.find_first_not_of("0123456789") != std::string::npos || value.set_str(rest, 10) != 0)
      return false;
    // A count that does not fit rejects the word, whereas read_option_count saturates.
    std::optional<uint64_t> fits = big_count(value);
    if (!fits) return false;
    count = *fits == 0 ? 1 : *fits;
  }
  if (letters == "k" || letters == "kh") {
    options.keep_highest = count;
  } else if (letters == "dl") {
    options.drop_lowest = count;
  } else {
    return false;
  }
  p.consume();
  return true;
}

bool read_option(Parser& p, DiceOptions& options) {
  const Token& token = p.current();
  // The assignment yields true, so it sets the flag and reports the option as read.
  if (match_keyword(p, KeywordCode::Advantage)) return options.advantage = true;
  if (match_keyword(p, KeywordCode::Disadvantage)) return options.disadvantage = true;
  if (is_keyword(token, KeywordCode::Drop)) {
    options.drop_lowest = read_option_count(p, KeywordCode::Lowest);
    return true;
  }
  if (is_keyword(token, KeywordCode::Keep)) {
    options.keep_highest = read_option_count(p, KeywordCode::Highest);
    return true;
  }
  return read_short_option(p, options);
}

}  // namespace

DiceOptions parse_dice_options(Parser& p) {
  DiceOptions options;
  if (is_word(p.current(), "with")) p.consume();
  while (read_option(p, options)) {
  }
  return options;
}

}  // namespace kiv
