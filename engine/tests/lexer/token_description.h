/*
 * Turns a token list into one line of text, so that a test can compare kinds, payloads, texts and
 * spans with a single string. describe_tokens walks the list and joins what describe_token gives;
 * that wraps the payload text from describe_kind with the token's own text and its start and end.
 * The small helpers before them fix how numbers, dates and characters are written, so a change in
 * one of them changes the strings the tests must expect.
 */
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kiv/engine/core/text/number_text.h"
#include "kiv/engine/lexer/code_points.h"
#include "kiv/engine/lexer/token.h"

namespace kiv::testing {

// Needs n below 100: 7 gives "07" and 59 gives "59", but at 100 the first digit would run past '9'
// to ':'.
inline std::string two_digits(unsigned n) {
  return std::string(1, char('0' + n / 10)) + char('0' + n % 10);
}

// Days count from 1970-01-01, so 0 gives "1970-01-01" and 19000 gives "2022-01-08". The year is
// written without padding.
inline std::string date_text(int32_t days) {
  using namespace std::chrono;
  const year_month_day date{sys_days{std::chrono::days{days}}};
  return std::to_string(int(date.year())) + "-" + two_digits(unsigned(date.month())) + "-" +
         two_digits(unsigned(date.day()));
}

// Whole numbers in full ("1000000", not "1e+06"); others in their shortest form.
inline std::string number_text(double value) {
  // The bound is 2^53, up to which a double holds whole numbers without gaps. Testing for finite
  // first keeps infinity and NaN away from the integer cast, which is undefined for them.
  if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) <= 9007199254740992.0) {
    return std::to_string(static_cast<int64_t>(value));
  }
  return shortest_double_text(value);
}

inline std::string character(char32_t c) {
  return encode_utf8(std::u32string(1, c));
}

// "Kind(payload)": the kind's name and its payload in a readable form.
inline std::string describe_kind(const TokenKind& kind) {
  struct Visitor {
    std::string operator()(const TokenKind::Number& k) { return "Number(" + number_text(k.value) + ")"; }
    std::string operator()(const TokenKind::BigNumber& k) { return "BigNumber(" + k.value.get_str() + ")"; }
    std::string operator()(const TokenKind::Currency& k) { return "Currency(" + character(k.sign) + ")"; }
    std::string operator()(const TokenKind::Identifier& k) { return "Identifier(" + k.name + ")"; }
    std::string operator()(const TokenKind::Keyword& k) {
      return "Keyword(" + std::string(keyword_code_name(k.code)) + ")";
    }
    std::string operator()(const TokenKind::Unit& k) { return "Unit(" + k.name + ")"; }
    std::string operator()(const TokenKind::Operator& k) { return "Operator(" + character(k.op) + ")"; }
    std::string operator()(const TokenKind::OperatorText& k) { return "OperatorText(" + k.op + ")"; }
    std::string operator()(const TokenKind::Punctuation& k) {
      return "Punctuation(" + character(k.mark) + ")";
    }
    std::string operator()(const TokenKind::Comment& k) { return "Comment(" + k.text + ")"; }
    std::string operator()(const TokenKind::Note& k) { return "Note(" + k.text + ")"; }
    std::string operator()(const TokenKind::Date& k) { return "Date(" + date_text(k.days) + ")"; }
    std::string operator()(const TokenKind::Time& k) {
      return "Time(" + two_digits(k.hour) + ":" + two_digits(k.minute) + ":" + two_digits(k.second) + ")";
    }
    std::string operator()(const TokenKind::Text& k) { return "Text(" + k.content + ")"; }
    // A missing count leaves nothing before the "d", which keeps "d20" and "1d20" apart.
    std::string operator()(const TokenKind::Dice& k) {
      return "Dice(" + (k.count ? std::to_string(*k.count) : std::string()) + "d" + std::to_string(k.sides) +
             ")";
    }
    std::string operator()(const TokenKind::Eof&) { return "Eof"; }
  };
  // std::visit needs an overload for each alternative, so a new kind without one here does not
  // compile.
  return std::visit(Visitor{}, kind.data());
}

// "Kind(payload) 'text' start-end".
inline std::string describe_token(const Token& token) {
  return describe_kind(token.kind) + " '" + token.text + "' " + std::to_string(token.start) + "-" +
         std::to_string(token.end);
}

// Every token but the final Eof, joined by " | ".
inline std::string describe_tokens(const std::vector<Token>& tokens) {
  std::string out;
  // Adding to i instead of subtracting from size() keeps an empty list from wrapping around; it
  // gives an empty string.
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (!out.empty()) out += " | ";
    out += describe_token(tokens[i]);
  }
  return out;
}

}  // namespace kiv::testing
