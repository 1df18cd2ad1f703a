/*
 * Builds a string from the custom rate words and from whether the scope holds each identifier-like
 * run in a line, so the same text gets another signature once a name becomes bound or unbound. A
 * second function tells whether a statement is a sum or a grand total.
 */
#include <unicode/uchar.h>

#include "lexer/char_classes.h"
#include "lexer/code_points.h"
#include "parser/evaluator/line.h"

namespace kiv {
namespace {

bool is_numeric_char(char32_t c) {
  auto type = u_charType(static_cast<UChar32>(c));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool starts_identifier(char32_t c) { return c == U'_' || is_unicode_alphabetic(c); }
bool continues_identifier(char32_t c) { return starts_identifier(c) || is_numeric_char(c); }

std::string joined_rate_words(const Evaluator& ev) {
  std::string joined;
  // Only the words enter the signature, not their rates.
  for (const auto& [word, rate] : ev.settings.custom_rates) {
    if (!joined.empty()) joined += ',';
    joined += word;
  }
  return joined;
}

}  // namespace

std::string line_signature(std::string_view raw, const Evaluator& ev) {
  std::string signature = joined_rate_words(ev) + "|";
  const std::u32string text = decode_utf8(raw);
  size_t i = 0;
  while (i < text.size()) {
    // A digit cannot start a name, so "2x" looks up "x".
    if (!starts_identifier(text[i])) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < text.size() && continues_identifier(text[end])) ++end;
    std::string name = encode_utf8(std::u32string_view(text).substr(i, end - i));
    // With only x bound and no custom rates, "x + y2" gives "|10".
    signature += scope_get(ev, name) ? '1' : '0';
    i = end;
  }
  return signature;
}

TotalFlags total_flags(const Expr& statement) {
  const Expr* node = &statement;
  // "a = b = sum" is judged by its innermost value.
  while (const auto* assign = node->get_if<Expr::Assign>()) {
    if (!assign->value) return {};
    node = assign->value.get();
  }
  const auto* aggregate = node->get_if<Expr::Aggregate>();
  if (!aggregate) return {};
  return {aggregate->kind == AggregateKind::Sum, aggregate->kind == AggregateKind::GrandTotal};
}

}  // namespace kiv
