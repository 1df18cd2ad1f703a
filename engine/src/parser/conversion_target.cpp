#include <array>
#include <string>
#include <string_view>

#include "kiv/engine/core/time/time_zones.h"
#include "kiv/engine/core/units/units.h"
#include "kiv/engine/lexer/code_points.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/expression_parser.h"
#include "kiv/engine/parser/slash_words.h"

// The words after "in" and "to": a conversion target or a time-zone name.

namespace kiv {

namespace {

struct TargetKeyword {
  KeywordCode keyword;
  std::string_view target;
};

constexpr std::array kTargetKeywords = {
    TargetKeyword{KeywordCode::In, "in"},  // the unit inch
    TargetKeyword{KeywordCode::Percent, "%"}, TargetKeyword{KeywordCode::Hex, "hex"},
    TargetKeyword{KeywordCode::Bin, "bin"},   TargetKeyword{KeywordCode::Oct, "oct"},
    TargetKeyword{KeywordCode::Dec, "dec"},   TargetKeyword{KeywordCode::Sci, "sci"},
    TargetKeyword{KeywordCode::Date, "date"}, TargetKeyword{KeywordCode::Timestamp, "timestamp"},
    TargetKeyword{KeywordCode::Uint, "uint"},
};

struct ConversionWord {
  std::string_view word;  // lower case
  std::string_view target;
};

// Finnish writes the currency a sum is wanted in as one word, the currency's essive plural.
constexpr std::array kConversionWords = {
    ConversionWord{"euroina", "EUR"},
    ConversionWord{"dollareina", "USD"},
};

std::optional<std::string> target_of(const Token& token) {
  if (const auto* currency = token.kind.get_if<TokenKind::Currency>()) {
    std::string sign;
    append_utf8(sign, currency->sign);
    return sign;
  }
  if (const std::string* word = word_text(token)) return *word;
  if (is_operator(token, U'%')) return std::string("%");
  const auto* keyword = token.kind.get_if<TokenKind::Keyword>();
  if (!keyword) return std::nullopt;
  for (const TargetKeyword& row : kTargetKeywords) {
    if (row.keyword == keyword->code) return std::string(row.target);
  }
  return unit_word(token);
}

}  // namespace

std::optional<std::string> conversion_word_target(const Parser& p) {
  const auto* word = p.current().kind.get_if<TokenKind::Identifier>();
  if (!word) return std::nullopt;
  // The short table first: most words are in no row, and then the sheet's names are not asked.
  std::string scratch;
  const std::string_view lowered = unicode_lower_view(word->name, scratch);
  for (const ConversionWord& row : kConversionWords) {
    if (row.word != lowered) continue;
    if (p.known_name && p.known_name(word->name)) return std::nullopt;  // a bound name is the name
    return std::string(row.target);
  }
  return std::nullopt;
}

std::optional<std::string> unit_word(const Token& token) {
  if (const std::string* word = word_text(token)) return *word;
  // A keyword that is also a unit's name is that unit here: "1 hour in min", "100 usd in sar".
  if (token.kind.is<TokenKind::Keyword>() && find_unit(engine_unit_registry(), token.text) != nullptr) {
    return token.text;
  }
  return std::nullopt;
}

namespace {

// The text a token adds to a zone name: a word, or a keyword as written, since a zone's name may
// also be a word of a sheet language ("ist", India's zone, is German for "is").
const std::string* zone_word(const Token& token) {
  if (const std::string* word = word_text(token)) return word;
  if (token.kind.is<TokenKind::Keyword>()) return &token.text;
  return nullptr;
}

// A zone name of `count` words from the current token, or nothing. The names are those of the zone
// table, abbreviations and cities, in any letter case and with the spaces or underscores between a
// city's words left out or not ("New York", "new_york", "NEWYORK"); names of the time-zone database
// ("Asia/Tokyo") are none.
std::optional<std::string> zone_of_words(const Parser& p, size_t count) {
  std::string joined;
  for (size_t i = 0; i < count; ++i) {
    if (!p.has(i)) return std::nullopt;
    const Token& token = p.peek(i);
    // A unit word alone is never a zone: "5 min in s" converts to seconds.
    if (count == 1 && token.kind.is<TokenKind::Unit>()) return std::nullopt;
    const std::string* word = zone_word(token);
    if (!word) return std::nullopt;
    if (i > 0) joined += ' ';
    joined += *word;
  }
  if (!parse_time_zone(joined)) return std::nullopt;
  return joined;
}

// "UTC+8", "GMT-5", "UTC+5:30": a zone written as an offset, its three tokens side by side with
// no space between them ("utc + 8" is arithmetic). The text as written, or nothing.
std::optional<std::string> offset_zone_of_tokens(const Parser& p) {
  if (!p.has(2) || !p.current().kind.is<TokenKind::Identifier>()) return std::nullopt;
  const Token& name = p.current();
  const Token& sign = p.peek(1);
  const Token& amount = p.peek(2);
  if (!is_operator(sign, U'+') && !is_operator(sign, U'-')) return std::nullopt;
  if (!amount.kind.is<TokenKind::Number>() && !amount.kind.is<TokenKind::Time>()) return std::nullopt;
  if (sign.start != name.end || amount.start != sign.end) return std::nullopt;
  std::string joined = name.text + sign.text + amount.text;
  if (!parse_time_zone(joined)) return std::nullopt;
  return joined;
}

}  // namespace

Result<std::string> parse_conversion_target(Parser& p) {
  while (is_keyword(p.current(), KeywordCode::A)) p.consume();  // "in a percent"
  std::optional<std::string> target = target_of(p.current());
  if (!target) return EvalError::syntax("Expected target unit name, symbol, or base after 'in' / 'to'");
  // "in W", "in M": a one-letter word in the case that names no unit of the table ("W" is no week).
  if (p.current().kind.is<TokenKind::Identifier>() && !unit_letter_case_fits(*target) &&
      find_unit(engine_unit_registry(), *target) != nullptr) {
    return EvalError::UnknownUnit{*target};
  }
  // "in m/s^2", "in cm^2/s": a power written against the unit is part of it, as after the amount.
  if (std::optional<GluedPower> power = glued_power(p, p.current())) {
    *target += "^" + std::to_string(power->value);
    take_word_and_power(p, *power);
    take_units_after_power(p, *target);
    return std::move(*target);
  }
  p.consume();
  return std::move(*target);
}

std::optional<EvalError> unknown_zone_after_time(const Parser& p) {
  std::string words;
  for (size_t count = 1; count <= 3 && p.peek(count - 1).kind.is<TokenKind::Identifier>(); ++count) {
    if (count > 1) words += ' ';
    words += p.peek(count - 1).text;
    const Token& next = p.peek(count);
    const bool converted = is_keyword(next, KeywordCode::In) || is_keyword(next, KeywordCode::To);
    if (count == 1 && converted) return unknown_source_zone(words);
    const bool ends_words = converted || is_eof(next) || next.kind.is<TokenKind::Comment>() ||
                            next.kind.is<TokenKind::Operator>();
    if (ends_words && names_place_outside_table(words)) return unknown_source_zone(words);
  }
  return std::nullopt;
}

std::optional<std::string> parse_zone_words(Parser& p) {
  if (std::optional<std::string> zone = offset_zone_of_tokens(p)) {
    for (size_t i = 0; i < 3; ++i) p.consume();
    return zone;
  }
  for (size_t count = 3; count >= 1; --count) {
    if (std::optional<std::string> zone = zone_of_words(p, count)) {
      for (size_t i = 0; i < count; ++i) p.consume();
      return zone;
    }
  }
  return std::nullopt;
}

}  // namespace kiv
