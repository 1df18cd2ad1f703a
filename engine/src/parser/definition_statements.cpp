#include <string>
#include <vector>

#include "kiv/engine/lexer/code_points.h"
#include "kiv/engine/lexer/keyword_code.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/expression_parser.h"
#include "kiv/engine/parser/filler_words.h"
#include "kiv/engine/parser/statement_forms.h"
#include "kiv/engine/parser/statement_parser.h"
#include "kiv/engine/parser/token_ops.h"

// Function definitions and assignments: the two statement forms that bind a name.

namespace kiv {

namespace {

std::optional<std::string> function_name_candidate(const Token& token) {
  if (const std::string* word = word_text(token)) return *word;
  if (is_keyword(token, KeywordCode::A)) return token.text;
  return std::nullopt;
}

// A definition needs the parenthesised list after the name to be followed by '=' or ':'.
bool definition_follows(const Parser& p) {
  if (!is_punct(p.peek(1), U'(') || !p.has(2)) return false;
  size_t depth = 1;
  size_t i = p.pos + 2;
  for (; i < p.size(); ++i) {
    const Token& token = p.at(i);
    if (is_punct(token, U'(')) ++depth;
    if (is_punct(token, U')') && --depth == 0) break;
  }
  if (depth != 0 || i + 1 >= p.size()) return false;
  const Token& sign = p.at(i + 1);
  return is_punct(sign, U'=') || is_punct(sign, U':');
}

std::vector<std::string> read_parameters(Parser& p) {
  std::vector<std::string> params;
  while (!p.at_end() && !is_punct(p.current(), U')')) {
    const Token& token = p.current();
    if (const std::string* word = word_text(token)) {
      if (token.kind.is<TokenKind::Unit>()) p.names_read.push_back(p.pos);  // "f(s) = …" names s
      params.push_back(*word);
    } else if (token.kind.is<TokenKind::Keyword>()) {
      // A keyword keeps the spelling it was written in, as an assignment's name does: a parameter is
      // a binding of its exact spelling ("A" is no "a", "avg" no "average").
      params.push_back(token.text);
    } else {
      break;
    }
    p.consume();
    match_punct(p, U',');
  }
  return params;
}

// The name an assignment binds, and whether ':' may bind it as well as '='.
struct BindingName {
  std::string name;
  bool colon_allowed = true;
};

std::optional<BindingName> binding_name(const Token& token) {
  if (const std::string* word = word_text(token)) return BindingName{*word};
  if (token.kind.is<TokenKind::Dice>()) return BindingName{token.text};
  const auto* keyword = token.kind.get_if<TokenKind::Keyword>();
  if (!keyword) return std::nullopt;
  switch (keyword->code) {
    case KeywordCode::A: return BindingName{token.text};
    case KeywordCode::Heads: return BindingName{"heads"};
    case KeywordCode::Tails: return BindingName{"tails"};
    default:
      // An aggregate's or the previous value's word binds the name in the spelling written.
      if (is_value_keyword(token)) return BindingName{token.text, false};
      return std::nullopt;
  }
}

// The definition's text from its name to the end of the line, words the body leaves unread included
// (read where it is called, "q a" may read the a); token positions count code points. None where the
// parser has no text.
Box<std::string> definition_source(const Parser& p, uint64_t starts_at) {
  if (p.source.empty()) return {};
  const std::u32string points = decode_utf8(p.source);
  if (starts_at >= points.size()) return {};
  return Box<std::string>(
      std::string(unicode_trim(encode_utf8(std::u32string_view(points).substr(starts_at)))));
}

}  // namespace

std::optional<ParseResult> try_function_definition(Parser& p) {
  std::optional<std::string> name = function_name_candidate(p.current());
  if (!name || !definition_follows(p)) return std::nullopt;
  const uint64_t starts_at = p.current().start;
  if (p.current().kind.is<TokenKind::Unit>()) p.names_read.push_back(p.pos);  // "g(x) = …" names g
  p.consume();
  p.consume();
  std::vector<std::string> params = read_parameters(p);
  if (!match_punct(p, U')')) {
    return ParseResult(EvalError::syntax("Missing closing ')' in definition of function '" + *name + "'"));
  }
  p.consume();  // the '=' or ':'
  // A condition after the value belongs to the body: "f(x) = x when x > 0 otherwise 0" is piecewise.
  ParametersKnown known(p, params);
  KIV_TRY(Parsed body, parse_guarded_value(p));
  uint32_t depth = depth_over({body.depth});
  Expr::FunctionDef def{std::move(*name), std::move(params), boxed(body)};
  def.source = definition_source(p, starts_at);
  return Parsed{std::move(def), depth};
}

std::optional<std::string> assigned_name(const std::vector<Token>& tokens) {
  Parser p(BorrowedTokens{tokens}, {}, {});
  while (p.current().kind.is<TokenKind::Note>()) p.consume();
  std::optional<BindingName> target = binding_name(p.current());
  if (!target || peek_binding_sign(p, target->colon_allowed ? 1 : 0) == 0) return std::nullopt;
  return std::move(target->name);
}

std::optional<std::string> defined_function_name(const std::vector<Token>& tokens) {
  Parser p(BorrowedTokens{tokens}, {}, {});
  while (p.current().kind.is<TokenKind::Note>()) p.consume();
  std::optional<std::string> name = function_name_candidate(p.current());
  if (!name || !definition_follows(p)) return std::nullopt;
  return name;
}

std::optional<EvalError> reserved_word_binding(const Parser& p) {
  const Token& word = p.current();
  if (!word.kind.is<TokenKind::Keyword>() || binding_name(word) || peek_binding_sign(p, 1) == 0) {
    return std::nullopt;
  }
  return EvalError::syntax("'" + word.text + "' is a reserved word and cannot be assigned");
}

std::optional<ParseResult> try_assignment(Parser& p) {
  std::optional<BindingName> target = binding_name(p.current());
  if (!target || peek_binding_sign(p, target->colon_allowed ? 1 : 0) == 0) return std::nullopt;
  if (p.current().kind.is<TokenKind::Unit>()) p.names_read.push_back(p.pos);  // "h = 8" binds a name
  p.consume();
  p.consume();
  // The rest of the line is a whole statement: "x = y = 3", and "x =" alone heads a piecewise form.
  KIV_TRY(Parsed value, parse_statement(p));
  uint32_t depth = depth_over({value.depth});
  return Parsed{Expr::Assign{std::move(target->name), boxed(value)}, depth};
}

}  // namespace kiv
