#include "kiv/engine/parser/filler_words.h"

#include <array>

#include "kiv/engine/core/units/units.h"
#include "kiv/engine/lexer/code_points.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/binary_operators.h"
#include "kiv/engine/parser/slash_words.h"
#include "kiv/engine/parser/token_ops.h"

namespace kiv {

namespace {

// Constants multiply whatever stands before them: "2pi", "3 e", "2 tau".
constexpr std::array<std::string_view, 5> kConstantNames = {"e", "pi", "π", "τ", "tau"};

bool is_constant_name(std::string_view name) {
  return is_constant_word(ascii_lower(name));
}

// Operator words that are no keywords, and so arrive here as identifiers.
bool is_operator_word(std::string_view name) {
  std::string lower = unicode_lower(name);
  return lower == "on" || lower == "off" || lower == "mod";
}

bool is_number_kind(const Token& token) {
  return token.kind.is<TokenKind::Number>() || token.kind.is<TokenKind::BigNumber>();
}

// What may follow a word glued to a number for the word to be prose ("3x faster", "1080p video",
// "20ish"): the end of the line, a comment, another word or a stray sign.
bool prose_follows(const Token& next) {
  switch (next.kind.tag()) {
    case TokenKind::Tag::Eof:
    case TokenKind::Tag::Comment:
    case TokenKind::Tag::Identifier:
    case TokenKind::Tag::Unit:
    case TokenKind::Tag::Note: return true;
    case TokenKind::Tag::Keyword:
      return !is_keyword(next, KeywordCode::In) && !is_keyword(next, KeywordCode::To) &&
             !binary_operator_of(next);
    case TokenKind::Tag::Punctuation: return is_punct(next, U'.');
    default: return false;
  }
}

bool has_ascii_digit(std::string_view name) {
  return name.find_first_of("0123456789") != std::string_view::npos;
}

// A one-letter word of the unit table written in the case that names no unit ("5k", "10W").
bool unit_in_other_case(std::string_view name) {
  return !unit_letter_case_fits(name) && find_unit_lowered(engine_unit_registry(), ascii_lower(name));
}

// The text a line's error quotes as an unknown unit when the word passed over as prose is meant as
// one: a slash word's first part that is no unit, bound name or constant ("apples/m"), a word right
// before a glued "^" ("meters^2"), and a word glued to a number with maths glued to it or following
// it ("10pcs * 2", "5k"). Nothing for prose: a word written apart ("5 apples"), or glued to a number
// with nothing or more prose after it ("3x faster", "10pcs").
std::optional<std::string> unknown_unit_in(const Parser& p, const Token& word, const std::string& name) {
  if (name.find('/') != std::string::npos) {
    std::string unknown = name;
    read_slash_parts(p, name, &unknown);
    return unknown;
  }
  const Token& next = p.peek(1);
  if (is_operator(next, U'^') && next.start == word.end) return name;
  const Token* before = p.previous();
  if (!before || before->end != word.start || !is_number_kind(*before)) return std::nullopt;
  if (has_ascii_digit(name) || unit_in_other_case(name) || !prose_follows(next)) return name;
  return std::nullopt;
}

// An apostrophe written inside a prose word ("it's", "l'eau") belongs to the word, with the letters
// after it: it is no transpose sign.
void skip_elided_letters(Parser& p) {
  while (is_operator(p.current(), U'\'')) {
    const Token& mark = p.current();
    const Token& rest = p.peek(1);
    const bool word_after = rest.kind.is<TokenKind::Identifier>() || rest.kind.is<TokenKind::Unit>() ||
                            rest.kind.is<TokenKind::Keyword>();
    if (mark.start != p.at(p.pos - 1).end || rest.start != mark.end || !word_after) return;
    p.consume();
    p.consume();
  }
}

// Whether '(' follows the token, when it is the current token or the next one.
bool bracket_follows(const Parser& p, const Token& token) {
  if (&token == &p.current()) return is_punct(p.peek(1), U'(');
  if (&token == &p.peek(1)) return is_punct(p.peek(2), U'(');
  return false;
}

}  // namespace

bool is_constant_word(std::string_view name) {
  for (std::string_view constant : kConstantNames) {
    if (name == constant) return true;
  }
  return false;
}

bool is_bound_word(const Parser& p, const Token& token) {
  const bool article = is_keyword(token, KeywordCode::A);
  if (!token.kind.is<TokenKind::Unit>() && !article) return false;
  // In algebra a letter is a variable like any other, the article a and a unit letter too
  // ("diff(3a^2, a)", "solve(2y = 8)"); a unit letter before a bracket stays as it was read.
  if (p.names_are_variables && code_point_count(token.text) == 1 && (article || !bracket_follows(p, token)))
    return true;
  return p.known_name && p.known_name(token.text);
}

bool starts_operand(const Parser& p, const Token& token) {
  return can_start_operand(token) || is_bound_word(p, token);
}

bool implicit_product_follows(const Parser& p, std::string_view name) {
  if (is_constant_name(name) || slash_word_parts(p, name)) return true;
  const Token* before = p.previous();
  if (!before) return false;
  bool adjacent = before->end == p.current().start;
  const auto* word_before = before->kind.get_if<TokenKind::Identifier>();
  bool after_constant = word_before && is_constant_name(word_before->name);
  if (!adjacent && !after_constant) return false;
  return p.names_are_variables || (p.known_name && p.known_name(name));
}

SolvingForX::SolvingForX(Parser& p)
    : parser_(p), sheet_names_(std::move(p.known_name)), negation_before_(p.negation_below_powers) {
  parser_.known_name = [this](std::string_view name) {
    return name == "x" || (sheet_names_ && sheet_names_(name));
  };
  parser_.negation_below_powers = true;
}

SolvingForX::~SolvingForX() {
  parser_.known_name = std::move(sheet_names_);
  parser_.negation_below_powers = negation_before_;
}

ParametersKnown::ParametersKnown(Parser& p, const std::vector<std::string>& params)
    : parser_(p), sheet_names_(std::move(p.known_name)) {
  for (const std::string& param : params) params_.push_back(unicode_lower(param));
  parser_.known_name = [this](std::string_view name) {
    const std::string lower = unicode_lower(name);
    for (const std::string& param : params_) {
      if (param == lower) return true;
    }
    return sheet_names_ && sheet_names_(name);
  };
}

ParametersKnown::~ParametersKnown() {
  parser_.known_name = std::move(sheet_names_);
}

NamesAreVariables::NamesAreVariables(Parser& p)
    : parser_(p), before_(p.names_are_variables), negation_before_(p.negation_below_powers) {
  parser_.names_are_variables = true;
  parser_.negation_below_powers = true;
}

NamesAreVariables::~NamesAreVariables() {
  parser_.names_are_variables = before_;
  parser_.negation_below_powers = negation_before_;
}

void skip_filler_words(Parser& p) {
  // A run of passed-over words goes on where the last one ended.
  const size_t run_start = p.prose_end == p.pos && p.pos > 0 ? p.prose_start : p.pos;
  while (!p.at_end()) {
    const Token& token = p.current();
    if (const auto* word = token.kind.get_if<TokenKind::Identifier>()) {
      const Token& next = p.peek(1);
      if (is_punct(next, U'=') || is_punct(next, U':')) return;  // a binding follows
      if (is_operator_word(word->name) || implicit_product_follows(p, word->name)) return;
      if (!p.unknown_unit) {
        p.unknown_unit = unknown_unit_in(p, token, word->name);
        p.unknown_unit_at = p.pos;
      }
      p.consume();
      skip_elided_letters(p);
    } else if (is_keyword(token, KeywordCode::Per)) {
      p.consume();
      // "per person", and a unit word too: "per day" is prose, not an amount left unread.
      const Token& word = p.current();
      if (word.kind.is<TokenKind::Identifier>() || word.kind.is<TokenKind::Unit>()) p.consume();
    } else if (is_keyword(token, KeywordCode::Each) || token.kind.is<TokenKind::Note>()) {
      p.consume();
    } else {
      return;
    }
    p.prose_start = run_start;
    p.prose_end = p.pos;
  }
}

}  // namespace kiv
