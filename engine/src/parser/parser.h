#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/engine/lexer/token.h"
#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

// Answers whether a word names a variable bound in the sheet; decides whether "3x" multiplies.
using KnownNameTest = std::function<bool(std::string_view name)>;

// Evaluates a plot bound with the default settings and without the sheet, giving its numeric view,
// or nothing when it fails or has none. The evaluator supplies it; without it every bound is absent.
using PlotBoundEvaluator = std::function<std::optional<double>(const Expr& bound)>;

// Bad input must never exhaust the stack: brackets, calls and prefixes nest at most this deep...
inline constexpr uint32_t kMaxNesting = 256;
// ...and no tree, however it was built, gets deeper than this.
inline constexpr uint32_t kMaxTreeDepth = 10000;

// Token tests by kind and payload; the parser asks them of nearly every token it passes.
inline bool is_keyword(const Token& token, KeywordCode code) {
  const auto* keyword = token.kind.get_if<TokenKind::Keyword>();
  return keyword && keyword->code == code;
}
inline bool is_punct(const Token& token, char32_t mark) {
  const auto* punct = token.kind.get_if<TokenKind::Punctuation>();
  return punct && punct->mark == mark;
}
inline bool is_operator(const Token& token, char32_t op) {
  const auto* oper = token.kind.get_if<TokenKind::Operator>();
  return oper && oper->op == op;
}
inline bool is_operator_text(const Token& token, std::string_view text) {
  const auto* oper = token.kind.get_if<TokenKind::OperatorText>();
  return oper && oper->op == text;
}
inline bool is_eof(const Token& token) {
  return token.kind.is<TokenKind::Eof>();
}

class TokenMarks;

// A token list that its owner keeps alive, unchanged, for as long as a parser over it (and every
// sub-parser made from that parser) lives.
struct BorrowedTokens {
  const std::vector<Token>& list;
};

// The state of one parse: a window of a token list, the position in it, and the sheet's hooks.
// Past the end of the window every token reads as Eof. Sub-parsers share the list: cutting an
// operand out of a line copies no tokens.
class Parser {
 public:
  explicit Parser(std::vector<Token> tokens, KnownNameTest known_name = {},
                  PlotBoundEvaluator plot_bounds = {});
  // Over a list the caller keeps: nothing is copied or counted (a line is parsed once, while its
  // tokens are at hand).
  Parser(BorrowedTokens tokens, KnownNameTest known_name, PlotBoundEvaluator plot_bounds);

  size_t pos = 0;  // index of the current token within the window
  KnownNameTest known_name;
  // Answers whether a word names a function, the sheet's own or a built-in: such a word written
  // against "(" is a call wherever it stands, also where it spells a unit after a number ("4 f(3)").
  KnownNameTest known_function;
  // The names the context being parsed adds (a function's parameters, a plot's variables), set
  // through ContextNames: such a name is the name even where a unit word spells it, glued to a
  // number or apart ("f(s) = 3s", "plot 2 y").
  KnownNameTest algebra_name;
  // Where known_name also admits names only read to multiply (a plot item's, whose every name is
  // sampled), the names that hold a value: the sheet's bindings. Empty where known_name says it.
  KnownNameTest bound_name;
  // Inside the arguments of the symbolic and calculus built-ins every name is a variable of the
  // algebra and counts as known: a number written right before it multiplies it ("3x").
  bool names_are_variables = false;
  // In algebra (those arguments and an equation line) a minus sign applies to the power after it,
  // as in every algebra text, whatever the base. Elsewhere it does so only where the base is a name,
  // a call or a bracket ("-x^2" is -(x^2) on every line); a literal keeps "-2^2" = 4.
  bool negation_below_powers = false;
  // In a function's body, whose names are read when the function is called: a letter written apart
  // after a name that holds a value multiplies it whether or not the sheet binds it yet ("x y").
  bool in_body = false;
  // A body read where its function is called, with the names bound there: nothing binds its names
  // later, so each word reads as on a line ("x k" with k unbound is x, the k passed over).
  bool body_at_call = false;
  // The text the tokens were read from, where the caller has it at hand (a line of the sheet, a
  // saved definition): a function defined there keeps its definition's text. A sub-parser has none.
  std::string_view source;
  PlotBoundEvaluator plot_bounds;
  uint32_t nesting = 0;  // open brackets, calls and prefixes around the current position
  uint32_t chain = 0;    // grammar levels currently recursing to the right
  // The first word passed over as a descriptive word although it is meant as a unit the table lacks
  // ("apples/m", "meters^2", "3x * 4", "1000 W * 2 h"), or the part of a slash word that is no unit,
  // bound name or constant: the text the line's error quotes. A sub-parser keeps its own.
  std::optional<std::string> unknown_unit;
  size_t unknown_unit_at = 0;  // window index of the word that gave unknown_unit
  // Window indexes of the last run of words and signs that skip_filler_words passed over: from its
  // first token to right after its last.
  size_t prose_start = 0;
  size_t prose_end = 0;
  // Window indexes of every word and sign skip_filler_words passed over, in the order met: the
  // editor greys them as note text wherever they stand.
  std::vector<size_t> skipped;
  // Window indexes of the unit words read as names ("h = 8", and "h * 2" with h bound): the editor
  // colours them as names.
  std::vector<size_t> names_read;

  size_t size() const { return last_ - first_; }
  const Token& at(size_t index) const {
    return index < size() ? window_[index] : end_of_line();
  }  // Eof past the end
  const Token& peek(size_t ahead) const { return at(pos + ahead); }
  const Token& current() const { return at(pos); }
  // The token before the current one, or null at the start of the window.
  const Token* previous() const { return pos > 0 && pos <= size() ? &at(pos - 1) : nullptr; }
  // True when a real token (not the reading past the end) stands `ahead` places on.
  bool has(size_t ahead) const { return pos + ahead < size(); }
  // The current token reads as Eof: the list is used up or its Eof token is reached.
  bool at_end() const { return is_eof(current()); }
  void consume() {
    if (pos < size()) ++pos;
  }
  // Goes back to window index `to` for another reading: what was passed over from there on is
  // forgotten.
  void rewind(size_t to);

  // A parser over the tokens [from, to) of this window, at their start, with no known-name test
  // (the function test stays: a call reads as a call in every part of a line).
  Parser sub_parser(size_t from, size_t to) const;

  // True when, after window index `index`, a keyword In or As is followed one or two tokens on by
  // a percent sign or the keyword Percent ("50 to 75 in %", "… as a percent").
  bool percent_display_after(size_t index) const;

 private:
  Parser(const Parser& parent, size_t from, size_t to);
  static const Token& end_of_line();
  TokenMarks& marks() const;
  // Made here when missing, so that a sub-parser shares its parent's.
  const std::shared_ptr<TokenMarks>& shared_marks() const;

  const std::vector<Token>* tokens_ = nullptr;
  std::shared_ptr<const std::vector<Token>> owned_;  // the list, unless it is borrowed
  size_t first_ = 0, last_ = 0;
  const Token* window_ = nullptr;  // the token at window index 0
  // Made on first use (most lines never ask for them) and shared by every parser over the list.
  mutable std::shared_ptr<TokenMarks> marks_;
};

// Holds one level of a counter for as long as it lives; ok() is false once the limit is passed.
class [[nodiscard]] DepthGuard {
 public:
  DepthGuard(uint32_t& counter, uint32_t limit) : counter_(counter), ok_(++counter_ <= limit) {}
  ~DepthGuard() { --counter_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  bool ok() const { return ok_; }

 private:
  uint32_t& counter_;
  bool ok_;
};

inline DepthGuard enter_nesting(Parser& p) {
  return DepthGuard(p.nesting, kMaxNesting);
}
inline DepthGuard enter_chain(Parser& p) {
  return DepthGuard(p.chain, kMaxTreeDepth);
}

// The text with ASCII letters folded to lower case and every other byte kept: how the grammar
// compares its own words ("mod", "with", "kh3"), so "PI" matches but Greek letters only themselves.
std::string ascii_lower(std::string_view text);

// An Identifier whose name equals `lower_ascii` with ASCII letters compared without case.
bool is_word(const Token& token, std::string_view lower_ascii);
// Operator '%' or the keyword Percent.
bool is_percent_word(const Token& token);
// The keyword In or the keyword As.
bool is_in_or_as(const Token& token);
// The name of an Identifier or the text of a Unit; null for every other kind.
const std::string* word_text(const Token& token);
// The name a word gives a record's field, written as a key ("{a: 2}") or after "." ("r.a"): the
// text of an Identifier or a Unit, or the spelling of a keyword of one word; null for other kinds.
const std::string* field_name_text(const Token& token);

}  // namespace kiv
