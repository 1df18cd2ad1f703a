#include "kiv/engine/parser/filler_words.h"

#include <array>

#include "kiv/engine/model/unicode.h"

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

// A word written against maths: with a "/" inside ("km/m"), right before a "^" ("meters^2"), or
// right after a number ("30Mb"). Such a word is meant as a unit, not as prose.
bool glued_to_maths(const Parser& p, const Token& word, std::string_view name) {
  if (name.find('/') != std::string_view::npos) return true;
  const Token& next = p.peek(1);
  if (is_operator(next, U'^') && next.start == word.end) return true;
  const Token* before = p.previous();
  return before && before->end == word.start &&
         (before->kind.is<TokenKind::Number>() || before->kind.is<TokenKind::BigNumber>());
}

}  // namespace

bool is_constant_word(std::string_view name) {
  for (std::string_view constant : kConstantNames) {
    if (name == constant) return true;
  }
  return false;
}

bool implicit_product_follows(const Parser& p, std::string_view name) {
  if (is_constant_name(name)) return true;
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
  while (!p.at_end()) {
    const Token& token = p.current();
    if (const auto* word = token.kind.get_if<TokenKind::Identifier>()) {
      const Token& next = p.peek(1);
      if (is_punct(next, U'=') || is_punct(next, U':')) return;  // a binding follows
      if (is_operator_word(word->name) || implicit_product_follows(p, word->name)) return;
      if (!p.unknown_unit_word && glued_to_maths(p, token, word->name)) p.unknown_unit_word = p.pos;
      p.consume();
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
    p.prose_end = p.pos;
  }
}

}  // namespace kiv
