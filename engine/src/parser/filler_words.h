#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/engine/lexer/word_meaning.h"
#include "kiv/engine/parser/parser.h"

namespace kiv {

// How a word written after a number reads (see read_word_after_number).
enum class WordAfterNumber : uint8_t {
  Unit,         // the number's unit
  Product,      // a known name or a call, which multiplies the number
  Filler,       // a word that carries no value, passed over and greyed as a note
  UnknownUnit,  // meant as a unit, but no unit of the table: the line's error
};

// How the word at the current position reads when a number stands right before it; the one rule
// for such words, stated where it is defined.
WordAfterNumber read_word_after_number(const Parser& p);

// Whether `before`, the token right before the current one, ends a postfix form or a value of its
// own: a closing bracket ("(x)", "m[1]", "[1, 2]"), a factorial or transpose mark, a superscript
// power ("x²"), the previous line's value or an aggregate ("prev", "sum"), a line reference
// ("line1"), a slash word read as its quotient ("h/s") or a field name ("r.price"). After it, as
// after a number or ")", a known name or a call multiplies and a unit word is its unit.
bool ends_postfix_value(const Parser& p, const Token& before);

// Whether the token before the current one is a number (a Number or BigNumber token).
bool follows_number(const Parser& p);

// Whether the identifier `name` at the current position multiplies the operand before it: the
// constants and the slash words that read as a quotient always ("2pi", "2 km/m"); after a number
// what read_word_after_number says; after any other operand a known name (any name while names are
// variables) written right after it ("(a)b"), after a constant ("pi r") or after a known name
// ("x x"); after a bracket or a value, the imaginary unit and a call too ("(2)i", "pi sin(30)").
// A word glued to a bracket that multiplies nothing reads as after a number: "(2)x" is an unknown
// unit where "2x" is one.
bool implicit_product_follows(const Parser& p, std::string_view name);

// A token that names a bound value although the tokenizer read it as a unit word ("y", "s", "w"),
// as the article "a" or as the word min: a bound name wins over each wherever it stands as an
// operand. In algebra arguments the article is always the variable a.
bool is_bound_word(const Parser& p, const Token& token);

// The name before the power of a unit word of the table that writes one ("m" of "m²", "cm" of
// "cm³"), where a bound name wins over the unit: "m²" with m bound is m squared. Empty for every
// other token.
std::string_view powered_unit_name(const Token& token);

// Whether a name holds a value where the parser stands: a binding of the sheet where the parser
// tells those apart from the names it only reads to multiply (a plot's items, where every name is
// sampled), else a known name.
bool holds_value(const Parser& p, std::string_view name);

// Whether the current token is a unit word or an aggregate's word written against "(" that names a
// function of the sheet or a built-in ("4 f(3)" with f(x) defined, "2 max(1, 3)"): a call, not the
// number's unit nor a word passed over.
bool calls_known_function(const Parser& p);

// Whether a token can start an operand (can_start_operand), a bound unit word or article included.
bool starts_operand(const Parser& p, const Token& token);

// While it lives, the parser also counts x as a known name, so that an unbound x right after a
// number multiplies ("2x") instead of being skipped as a descriptive word. Used where x is the
// unknown being solved for: an equation line, and the equation of solve(…).
class SolvingForX {
 public:
  explicit SolvingForX(Parser& p);
  ~SolvingForX();
  SolvingForX(const SolvingForX&) = delete;
  SolvingForX& operator=(const SolvingForX&) = delete;

 private:
  Parser& parser_;
  KnownNameTest sheet_names_;
  bool negation_before_;
};

// Whether a word is a name of the context being parsed (Parser::algebra_name, and every letter in
// an algebra argument): such a word is that name, glued to a number or written apart, before any
// unit word or article of its spelling ("2y", "2 y", "x y", "3s" in "f(s) = 3s").
bool is_context_name(const Parser& p, const Token& token);

// The one way a context adds its own names to the reading of words: while it lives, the parser
// counts the names `names` answers for first (as context names, which win over unit words), then
// what the line's known-name test says. A function's parameters and a plot's variables come in
// through here.
class ContextNames {
 public:
  ContextNames(Parser& p, KnownNameTest names);
  ~ContextNames();
  ContextNames(const ContextNames&) = delete;
  ContextNames& operator=(const ContextNames&) = delete;

 private:
  Parser& parser_;
  KnownNameTest names_;
  KnownNameTest sheet_names_;
  KnownNameTest context_before_;
};

// The context names of a function being defined: its parameters, each a binding of its exact
// spelling. In its body "3x" and "3 x" multiply, "x km" scales x, and "3s" is 3·s although "s" is a
// unit word; another spelling reads the parameter as a line reads a binding of another case.
class ParametersKnown {
 public:
  ParametersKnown(Parser& p, const std::vector<std::string>& params);
  ~ParametersKnown();
  ParametersKnown(const ParametersKnown&) = delete;
  ParametersKnown& operator=(const ParametersKnown&) = delete;

 private:
  std::vector<std::string> params_;
  ContextNames names_;
  Parser& parser_;
  bool in_body_before_;
};

// While it lives, every name the parser meets counts as known, so that a number written right
// before it multiplies it ("3x"). Used for the arguments of the built-ins that read them as algebra.
class NamesAreVariables {
 public:
  explicit NamesAreVariables(Parser& p);
  ~NamesAreVariables();
  NamesAreVariables(const NamesAreVariables&) = delete;
  NamesAreVariables& operator=(const NamesAreVariables&) = delete;

 private:
  Parser& parser_;
  bool before_;
  bool negation_before_;
};

// Skips the words between operands that carry no value ("5 apples", "$12 per person", "3 each").
void skip_filler_words(Parser& p);

}  // namespace kiv
