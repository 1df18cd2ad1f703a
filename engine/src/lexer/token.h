#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "kiv/engine/lexer/keyword_code.h"

namespace kiv {

// The kind of a token with its payload. The order of the kinds is a contract: the index keys the
// highlight category word the application colours by, and the parser compares kinds by it.
class TokenKind {
 public:
  struct Number {
    double value = 0;
  };
  struct BigNumber {
    mpz_class value;
  };  // only for integers above 2^53
  struct Currency {
    char32_t sign = 0;
  };
  struct Identifier {
    std::string name;
  };  // as written
  struct Keyword {
    KeywordCode code = KeywordCode::None;
  };
  struct Unit {
    std::string name;
  };  // as written
  struct Operator {
    char32_t op = 0;
  };
  struct OperatorText {
    std::string op;
  };  // "<<" "<=" ">>" ">=" "==" "!=" ".."
  struct Punctuation {
    char32_t mark = 0;
  };
  struct Comment {
    std::string text;
  };  // from the marker on, marker included
  struct Note {
    std::string text;
  };  // one character no other rule takes
  struct Date {
    int32_t days = 0;
  };  // days since 1970-01-01, as a date value holds it
  struct Time {
    uint32_t hour = 0, minute = 0, second = 0;  // always a valid clock time
  };
  struct Text {
    std::string content;
  };  // after escapes, without quotes
  struct Dice {
    std::optional<uint32_t> count;  // absent for "d20", present for "1d20"
    uint32_t sides = 1;             // at least 1
  };
  struct Eof {};

  enum class Tag : uint8_t {
    Number,
    BigNumber,
    Currency,
    Identifier,
    Keyword,
    Unit,
    Operator,
    OperatorText,
    Punctuation,
    Comment,
    Note,
    Date,
    Time,
    Text,
    Dice,
    Eof,
  };

  using Data = std::variant<Number, BigNumber, Currency, Identifier, Keyword, Unit, Operator, OperatorText,
                            Punctuation, Comment, Note, Date, Time, Text, Dice, Eof>;

  TokenKind() : data_(Eof{}) {}
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, TokenKind> && std::is_constructible_v<Data, T&&>)
      TokenKind(T&& payload)
      : data_(std::forward<T>(payload)) {}

  Tag tag() const { return static_cast<Tag>(data_.index()); }
  template <class T>
  bool is() const {
    return std::holds_alternative<T>(data_);
  }
  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&data_);
  }
  template <class T>
  T* get_if() {
    return std::get_if<T>(&data_);
  }
  template <class T>
  const T& as() const {
    return std::get<T>(data_);
  }
  const Data& data() const { return data_; }

 private:
  Data data_;
};

// Same kind and equal payloads; a token's text and position play no part. Numbers compare as
// IEEE floats (NaN equals nothing), texts byte for byte, so "Rate" and "rate" differ while two
// keywords of one code are equal whatever their words.
bool token_kind_eq(const TokenKind& a, const TokenKind& b);
inline bool operator==(const TokenKind& a, const TokenKind& b) {
  return token_kind_eq(a, b);
}

// The highlight category word of a kind ("number", "keyword", "string", "eof", ...): one of the
// fourteen words the application knows.
std::string_view token_category_word(TokenKind::Tag tag);
inline std::string_view token_category_word(const TokenKind& kind) {
  return token_category_word(kind.tag());
}

// One token of a line. Positions count Unicode code points of the raw line; `end` is exclusive and
// normally `start` plus the code points of `text` (a number ends where its source ends, an am/pm
// time where its am/pm word ends).
struct Token {
  std::string text;
  TokenKind kind;
  uint64_t start = 0;
  uint64_t end = 0;
};

}  // namespace kiv
