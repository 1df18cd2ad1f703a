#include "kiv/engine/parser/filler_words.h"

#include <algorithm>

#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/core/units/units.h"
#include "kiv/engine/lexer/char_classes.h"
#include "kiv/engine/lexer/code_points.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/binary_operators.h"
#include "kiv/engine/parser/expression_parser.h"
#include "kiv/engine/parser/slash_words.h"
#include "kiv/engine/parser/token_ops.h"

namespace kiv {

namespace {

// Operator words that are no keywords, and so arrive here as identifiers.
bool is_operator_word(std::string_view name) {
  std::string lower = unicode_lower(name);
  return lower == "on" || lower == "off" || lower == "mod";
}

bool is_number_kind(const Token& token) {
  return token.kind.is<TokenKind::Number>() || token.kind.is<TokenKind::BigNumber>();
}

// What may follow a word glued to a number for the word to be prose ("3x faster", "1080p video"):
// another word or a stray sign.
bool prose_follows(const Token& next) {
  switch (next.kind.tag()) {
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

// A word meant as a unit that the table lacks: a unit symbol in common use ("kW", "Pa"), or a
// one-letter unit of the table in the wrong case ("H").
bool unit_outside_table(std::string_view name) {
  return is_unit_symbol_outside_table(name) || unit_in_other_case(name);
}

// "dx", "dt": the differential an integral names, written apart; no variable to multiply.
bool is_differential(std::string_view name) {
  return name.size() == 2 && name[0] == 'd' && is_ascii_letter(static_cast<unsigned char>(name[1]));
}

// x, y and z, the unknowns of algebra: a run of them glued to a number is a product ("2xy"), never
// a word of prose.
bool is_run_of_unknowns(std::string_view name) {
  return name.find_first_not_of("xyz") == std::string_view::npos;
}

// The word at the current position ends a line that holds one number and nothing else, bare or
// in brackets, and has two letters or more ("10pcs", "20ish", "(10)pcs").
bool ends_lone_number_line(const Parser& p, const Token& word) {
  const Token& next = p.peek(1);
  if (!is_eof(next) && !next.kind.is<TokenKind::Comment>()) return false;
  const bool lone = p.pos == 1 || (p.pos == 3 && is_punct(p.at(0), U'(') && is_number_kind(p.at(1)));
  return lone && code_point_count(word.text) >= 2 && !is_run_of_unknowns(word.text);
}

// The token before the current one is a closing bracket or the mark of a postfix form written
// right against it: "(a + b)x", "m[1]x", "x²y", "3!x".
bool follows_glued_bracket(const Parser& p) {
  const Token* before = p.previous();
  return before && before->end == p.current().start &&
         (is_punct(*before, U')') || closes_postfix_form(*before));
}

// Whether maths stands anywhere after the current token on the line (before a comment).
bool maths_follows(const Parser& p) {
  for (size_t i = p.pos + 1; i < p.size(); ++i) {
    const Token& token = p.at(i);
    if (is_eof(token) || token.kind.is<TokenKind::Comment>()) return false;
    if (is_operator(token, U'\'')) continue;  // the apostrophe of prose ("it's")
    if (is_maths_token(token) || is_keyword(token, KeywordCode::In) || is_keyword(token, KeywordCode::To))
      return true;
  }
  return false;
}

// The text a line's error quotes as an unknown unit when the word passed over as prose is meant as
// one: a slash word's first part that is no unit, bound name or constant ("apples/m"), a word right
// before a glued "^" ("meters^2"), a word after a number that read_word_after_number finds meant as
// a unit, and elsewhere a unit symbol the table lacks with maths after it. Nothing for prose.
std::optional<std::string> unknown_unit_in(const Parser& p, const Token& word, const std::string& name) {
  if (name.find('/') != std::string::npos) {
    std::string unknown = name;
    read_slash_parts(p, name, &unknown);
    return unknown;
  }
  const Token& next = p.peek(1);
  if (is_operator(next, U'^') && next.start == word.end) return name;
  // A word glued to a closing bracket reads as one glued to a number: "(2)x" is maths, as "2x" is.
  if (follows_number(p) || follows_glued_bracket(p)) {
    if (read_word_after_number(p) == WordAfterNumber::UnknownUnit) return name;
    return std::nullopt;
  }
  // After a bracket or a name too ("(2 + 3) W * 2").
  if (unit_outside_table(name) && maths_follows(p)) return name;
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
    p.skipped.push_back(p.pos);
    p.skipped.push_back(p.pos + 1);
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

// In algebra arguments a letter is a variable like any other, the article a and a unit letter too
// ("diff(3a^2, a)", "solve(2y = 8)"), and so is a unit word of more letters, as the symbols read it
// ("simplify(x km)"), but for one with slashes or its own power; a unit word before a bracket stays
// as it was read.
bool is_algebra_letter(const Parser& p, const Token& token) {
  if (!p.names_are_variables) return false;
  if (code_point_count(token.text) == 1)
    return is_keyword(token, KeywordCode::A) || !bracket_follows(p, token);
  return token.kind.is<TokenKind::Unit>() && token.text.find('/') == std::string::npos &&
         powered_unit_name(token).empty() && !bracket_follows(p, token);
}

// Whether the token right before the current one was passed over as a word of prose.
bool passed_over_before(const Parser& p) {
  return !p.skipped.empty() && p.skipped.back() + 1 == p.pos;
}

// A name written right before the current token that holds a value: a known name, also one the
// tokenizer read as a unit word or the article ("m g_force" with the parameter m), a constant or
// the imaginary unit ("pi sin(30)", "i i"); no word passed over as prose ("5 apples i x").
bool names_a_value(const Parser& p, const Token& token) {
  if (passed_over_before(p)) return false;
  if (const auto* word = token.kind.get_if<TokenKind::Identifier>()) {
    return (p.known_name && p.known_name(word->name)) || spells_constant(word->name) ||
           is_imaginary_unit_name(word->name);
  }
  return is_bound_word(p, token);
}

// The percent sign or unit that ends a value before a word: a known name or a call after it
// multiplies the value, as after a number ("5 km rate", "50% x", "10% sin(30)").
bool ends_labelled_value(const Parser& p, const Token& before) {
  if (!p.current().kind.is<TokenKind::Identifier>() && !is_bound_word(p, p.current()) &&
      !calls_known_function(p))
    return false;
  if (passed_over_before(p)) return false;
  return is_operator(before, U'%') || is_keyword(before, KeywordCode::Percent) ||
         before.kind.is<TokenKind::Unit>() || before.kind.is<TokenKind::Currency>() || is_min_written(before);
}

}  // namespace

bool is_context_name(const Parser& p, const Token& token) {
  if (is_algebra_letter(p, token)) return true;
  if (!p.algebra_name) return false;
  if (const auto* word = token.kind.get_if<TokenKind::Identifier>()) return p.algebra_name(word->name);
  // A unit word, the article or the word min, as written; a unit with its own power by its name.
  const bool spelt_otherwise =
      token.kind.is<TokenKind::Unit>() || is_keyword(token, KeywordCode::A) || is_value_keyword(token);
  if (!spelt_otherwise) return false;
  const std::string_view base = powered_unit_name(token);
  return p.algebra_name(token.text) || (!base.empty() && p.algebra_name(base));
}

std::string_view powered_unit_name(const Token& token) {
  const auto* unit = token.kind.get_if<TokenKind::Unit>();
  if (!unit || unit->name.find('/') != std::string::npos) return {};
  std::string_view base = unit->name;
  while (base.ends_with("\u00b2") || base.ends_with("\u00b3"))
    base.remove_suffix(std::string_view("\u00b2").size());
  return base.size() == unit->name.size() ? std::string_view{} : base;
}

bool holds_value(const Parser& p, std::string_view name) {
  if (p.bound_name) return p.bound_name(name);
  return p.known_name && p.known_name(name);
}

// A bound name after such a value is never passed over as a word of prose ("sum x").
bool ends_postfix_value(const Parser& p, const Token& before) {
  if (is_punct(before, U')') || closes_postfix_form(before) || is_operator(before, U'\'') ||
      is_value_keyword(before))
    return true;
  if (before.kind.is<TokenKind::Operator>()) return false;
  if (!powered_unit_name(before).empty() && is_bound_word(p, before)) return true;  // "M²" with M bound
  const std::string* word = field_name_text(before);
  if (!word || passed_over_before(p)) return false;
  if (before.kind.is<TokenKind::Identifier>() &&
      (line_reference(ascii_lower(*word)) || slash_word_parts(p, *word)))  // "line1", "9.81 m/s²"
    return true;
  const Token* mark = p.pos >= 2 ? &p.at(p.pos - 2) : nullptr;
  return mark && is_punct(*mark, U'.') && mark->end == before.start;
}

bool follows_number(const Parser& p) {
  const Token* before = p.previous();
  return before && is_number_kind(*before);
}

// After a number, a word reads by this one rule, in this order:
//  0. A name of the context comes first (is_context_name): a function's parameter, a plot's
//     variable, a letter in an algebra argument is that name, glued or apart ("f(s) = 3s",
//     "plot 2 y", "solve(2y = 8)").
//  1. A unit of the table is the number's unit whatever name is bound ("3 m" with m bound), as a
//     slash word of units is (slash_word_parts).
//  2. A known name (a bound one, a variable of algebra arguments or of the equation solved), a
//     constant, a slash word of names or a call multiplies the number ("3 x", "3x", "2 sin(30)"),
//     the letter a too when it is bound. Unbound, "a" written apart stays the article ("3 a day").
//  3. Any other word is a filler word, passed over and greyed ("5 apples"), unless it is plainly
//     meant as a unit the table lacks: a unit symbol in common use or a table letter in the wrong
//     case with maths after it ("1000 W * 2 h"), or a word glued to the number that neither goes on
//     into prose ("3x faster") nor ends a line of that one number with two letters or more
//     ("10pcs"; "2xy" is a product of unknowns): "y = 2x" and "2x + 1" are maths, and the word an
//     unknown unit.
WordAfterNumber read_word_after_number(const Parser& p) {
  const Token& word = p.current();
  const bool glued = p.previous()->end == word.start;
  // An aggregate's word against "(" is a call of that function, as "2 sin(30)" is ("2 max(1, 3)").
  if (is_min_written(word))
    return is_context_name(p, word) || calls_known_function(p) ? WordAfterNumber::Product
                                                               : WordAfterNumber::Unit;
  // A keyword spelling bound as a name is that name ("3 max" with max bound); unbound, no value.
  if (is_value_keyword(word) && !is_keyword(word, KeywordCode::Min))
    return is_bound_word(p, word) || calls_known_function(p) ? WordAfterNumber::Product
                                                             : WordAfterNumber::Filler;
  if (word.kind.is<TokenKind::Unit>()) {
    const bool name = is_context_name(p, word) || calls_known_function(p);
    return name ? WordAfterNumber::Product : WordAfterNumber::Unit;
  }
  if (is_keyword(word, KeywordCode::A)) {
    // A bound name wins over the article, written apart too ("3 a" with a bound).
    if ((p.known_name && p.known_name(word.text)) || is_context_name(p, word))
      return WordAfterNumber::Product;
    // Glued, it is a letter of maths, as any other ("2a", "2A"), unless prose follows ("3a day").
    if (glued) return prose_follows(p.peek(1)) ? WordAfterNumber::Filler : WordAfterNumber::UnknownUnit;
    // "A" written apart before maths is the ampere ("2 A * 3"), "a" the article ("3 a day").
    const bool ampere = is_unit_symbol_outside_table(word.text) && maths_follows(p);
    return ampere ? WordAfterNumber::UnknownUnit : WordAfterNumber::Filler;
  }
  const auto* identifier = word.kind.get_if<TokenKind::Identifier>();
  if (!identifier) return WordAfterNumber::Filler;
  const std::string& name = identifier->name;
  if (spells_constant(name) || slash_word_parts(p, name) || is_punct(p.peek(1), U'(') ||
      (p.known_name && p.known_name(name)) || (p.names_are_variables && !is_differential(name))) {
    return WordAfterNumber::Product;
  }
  if (!glued)
    return unit_outside_table(name) && maths_follows(p) ? WordAfterNumber::UnknownUnit
                                                        : WordAfterNumber::Filler;
  if (has_ascii_digit(name) || unit_outside_table(name)) return WordAfterNumber::UnknownUnit;
  if (prose_follows(p.peek(1)) || ends_lone_number_line(p, word)) return WordAfterNumber::Filler;
  return WordAfterNumber::UnknownUnit;
}

bool is_bound_word(const Parser& p, const Token& token) {
  if (!token.kind.is<TokenKind::Unit>() && !is_keyword(token, KeywordCode::A) && !is_value_keyword(token))
    return false;
  if (is_context_name(p, token)) return true;
  // In a plot's items every name is read to multiply, but only a binding makes such a word a name.
  const std::string_view base = powered_unit_name(token);
  return holds_value(p, token.text) || (!base.empty() && holds_value(p, base));
}

bool calls_known_function(const Parser& p) {
  const Token& word = p.current();
  const Token& bracket = p.peek(1);
  const bool spelt_as_word = word.kind.is<TokenKind::Unit>() || is_value_keyword(word);
  return spelt_as_word && is_punct(bracket, U'(') && bracket.start == word.end && p.known_function &&
         p.known_function(word.text);
}

bool starts_operand(const Parser& p, const Token& token) {
  return can_start_operand(token) || is_bound_word(p, token);
}

namespace {

// Whether the letter in its other case (ASCII) is a known name.
bool other_case_is_known(const Parser& p, std::string_view letter) {
  if (!p.known_name || letter.size() != 1 || !is_ascii_letter(static_cast<unsigned char>(letter[0])))
    return false;
  const char c = letter[0];
  const char other =
      c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c - 'A' + 'a');
  return p.known_name(std::string_view(&other, 1));
}

}  // namespace

bool implicit_product_follows(const Parser& p, std::string_view name) {
  if (spells_constant(name) || slash_word_parts(p, name)) return true;
  if (follows_number(p)) return read_word_after_number(p) == WordAfterNumber::Product;
  const Token* before = p.previous();
  if (!before) return false;
  const bool adjacent = before->end == p.current().start;
  const auto* word_before = before->kind.get_if<TokenKind::Identifier>();
  const bool after_constant = word_before && spells_constant(word_before->name);
  const bool known = p.known_name && p.known_name(name);
  if ((adjacent || after_constant) && (p.names_are_variables || known)) return true;
  // After a closing bracket or a name that holds a value, as after a number, a known name, the
  // imaginary unit or a call multiplies, written apart too: "sin(30) cos(60)", "abs(-2) x",
  // "m g_force", "(2)i". After every postfix form too ("3! x", "m' v", "x² z", "m[1] sin(30)");
  // after a percent sign or a unit, a known name or a call ("5 min x").
  const bool call = is_punct(p.peek(1), U'(');
  // A name of the context after a name is a factor whether or not that name is bound yet: "k x" in
  // a body with the parameter x is k·x, k being read when the function is called.
  if (word_before && is_context_name(p, p.current())) return true;
  if (!ends_postfix_value(p, *before) && !names_a_value(p, *before))
    return (call || known || is_context_name(p, p.current())) && ends_labelled_value(p, *before);
  // In a body defined on a line a letter may name what the call binds later, but a unit symbol the
  // table lacks reads as on a line: "x N" is x with the N passed over; and so does a letter whose
  // other case is known and which the word rule does not let read it: "h H" is h with the H passed
  // over, beside a parameter h as below a binding of h. Read at the call, the body knows what is
  // bound and reads as a line there.
  return known || is_context_name(p, p.current()) || call || is_imaginary_unit_name(name) ||
         (p.in_body && !p.body_at_call && code_point_count(name) == 1 &&
          !is_unit_symbol_outside_table(name) && !other_case_is_known(p, name));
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

ContextNames::ContextNames(Parser& p, KnownNameTest names)
    : parser_(p),
      names_(std::move(names)),
      sheet_names_(std::move(p.known_name)),
      context_before_(std::move(p.algebra_name)) {
  parser_.algebra_name = names_;
  parser_.known_name = [this](std::string_view name) {
    return names_(name) || (sheet_names_ && sheet_names_(name));
  };
}

ContextNames::~ContextNames() {
  parser_.known_name = std::move(sheet_names_);
  parser_.algebra_name = std::move(context_before_);
}

// A parameter is a binding of its exact spelling: another spelling reads it only where the word
// rule lets a line read a binding of another case ("X" for x, never the unit "B" for b).
ParametersKnown::ParametersKnown(Parser& p, const std::vector<std::string>& params)
    : params_(params),
      names_(p,
             [this](std::string_view name) {
               if (std::find(params_.begin(), params_.end(), name) != params_.end()) return true;
               const std::string lower = unicode_lower(name);
               const bool other_case =
                   std::any_of(params_.begin(), params_.end(),
                               [&](const std::string& param) { return unicode_lower(param) == lower; });
               return other_case &&
                      reads_binding(word_meaning(name, lower, WordBindings{.other_case = true}));
             }),
      parser_(p),
      in_body_before_(p.in_body) {
  parser_.in_body = true;
}

ParametersKnown::~ParametersKnown() {
  parser_.in_body = in_body_before_;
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
      if (conversion_word_target(p)) return;  // "… vero euroina": a conversion
      if (!p.unknown_unit) {
        p.unknown_unit = unknown_unit_in(p, token, word->name);
        p.unknown_unit_at = p.pos;
      }
      p.skipped.push_back(p.pos);
      p.consume();
      skip_elided_letters(p);
    } else if (is_keyword(token, KeywordCode::A) && (follows_number(p) || follows_glued_bracket(p)) &&
               !is_punct(p.peek(1), U'=') && read_word_after_number(p) == WordAfterNumber::UnknownUnit) {
      // "2a = 6" is an equation in a: the parse stops before the letter.
      if (!p.unknown_unit) {
        p.unknown_unit = token.text;
        p.unknown_unit_at = p.pos;
      }
      p.skipped.push_back(p.pos);
      p.consume();
    } else if (is_keyword(token, KeywordCode::Per)) {
      // "per hour" divides by the unit (a postfix form); "per person" is prose.
      if (p.peek(1).kind.is<TokenKind::Unit>()) return;
      p.skipped.push_back(p.pos);
      p.consume();
      if (p.current().kind.is<TokenKind::Identifier>()) {
        p.skipped.push_back(p.pos);
        p.consume();
      }
    } else if (is_keyword(token, KeywordCode::Each) || token.kind.is<TokenKind::Note>()) {
      p.skipped.push_back(p.pos);
      p.consume();
    } else {
      return;
    }
    p.prose_start = run_start;
    p.prose_end = p.pos;
  }
}

}  // namespace kiv
