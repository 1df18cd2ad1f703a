#include "kiv/engine/parser/slash_words.h"

#include <gmpxx.h>

#include <algorithm>

#include "kiv/engine/core/units/units.h"
#include "kiv/engine/lexer/char_classes.h"
#include "kiv/engine/lexer/code_points.h"
#include "kiv/engine/lexer/word_meaning.h"
#include "kiv/engine/parser/filler_words.h"

namespace kiv {

namespace {

constexpr std::string_view kSquared = "\u00b2";
constexpr std::string_view kCubed = "\u00b3";

// The power that trailing "²" and "³" write, taken off `base`; 1 when there are none.
int strip_superscripts(std::string& base) {
  int power = 1;
  for (;;) {
    if (base.ends_with(kSquared)) {
      power *= 2;
      base.resize(base.size() - kSquared.size());
    } else if (base.ends_with(kCubed)) {
      power *= 3;
      base.resize(base.size() - kCubed.size());
    } else {
      return power;
    }
  }
}

// A part that names a value: a constant, a known name, or in an algebra argument any name ("x/e"
// there is x divided by e, each read as the algebra reads it).
bool names_value(const Parser& p, std::string_view name) {
  return spells_constant(name) || p.names_are_variables || (p.known_name && p.known_name(name));
}

bool is_unit_part(const std::string& word) {
  return !word.empty() && unit_letter_case_fits(word) && find_unit(engine_unit_registry(), word);
}

// One part as a unit of the table (or a currency), its power in its text ("s²").
std::optional<SlashPart> read_unit_part(const std::string& part) {
  std::string base = part;
  const int power = strip_superscripts(base);
  if (is_unit_part(part) || (power != 1 && is_unit_part(base))) return SlashPart{true, part, 1};
  return std::nullopt;
}

// One part of a word that is no compound unit: a bound name wins over a constant and over a unit
// word.
std::optional<SlashPart> read_part(const Parser& p, const std::string& part) {
  if (part.empty()) return std::nullopt;
  if (names_value(p, part)) return SlashPart{false, part, 1};
  std::string base = part;
  const int power = strip_superscripts(base);
  if (power != 1 && !base.empty() && names_value(p, base)) return SlashPart{false, base, power};
  return read_unit_part(part);
}

// Whether a part names a binding here: a name of the sheet, a parameter or a plot's variable, also
// with a power written after it ("s²").
bool names_binding(const Parser& p, const std::string& part) {
  if (!p.known_name) return false;
  if (p.known_name(part)) return true;
  std::string base = part;
  return strip_superscripts(base) != 1 && !base.empty() && p.known_name(base);
}

// The texts between the slashes of a word.
std::vector<std::string> split_at_slashes(std::string_view word) {
  std::vector<std::string> texts;
  for (size_t from = 0;;) {
    const size_t slash = word.find('/', from);
    texts.emplace_back(word.substr(from, slash == std::string_view::npos ? slash : slash - from));
    if (slash == std::string_view::npos) return texts;
    from = slash + 1;
  }
}

}  // namespace

Parsed slash_part_leaf(SlashPart part) {
  if (part.unit) return literal_leaf(Value::Quantity{std::move(part.text), 1.0});
  Parsed name = leaf(Expr::identifier(std::move(part.text)));
  if (part.power == 1) return name;
  Parsed power = literal_leaf(Value::integer(mpz_class(part.power)));
  uint32_t depth = depth_over({name.depth, power.depth});
  return Parsed{Expr::Binary{BinaryOp::Pow, boxed(name), boxed(power)}, depth};
}

std::optional<GluedPower> glued_power(const Parser& p, const Token& word) {
  const Token& caret = p.peek(1);
  // "kg²" is "kg^2": a superscript written against the word is its power.
  if (const auto* sign = caret.kind.get_if<TokenKind::Operator>();
      sign && is_superscript_power(sign->op) && caret.start == word.end) {
    return GluedPower{sign->op == kSuperscriptTwo ? 2 : 3, 1};
  }
  if (!is_operator(caret, U'^') || caret.start != word.end) return std::nullopt;
  const bool negative = is_operator(p.peek(2), U'-') && p.peek(2).start == caret.end;
  const Token& before = negative ? p.peek(2) : caret;
  const Token& exponent = p.peek(negative ? 3 : 2);
  if (exponent.start != before.end) return std::nullopt;
  const auto* number = exponent.kind.get_if<TokenKind::Number>();
  if (!number || exponent.text.empty() || exponent.text.size() > 2) return std::nullopt;
  for (char c : exponent.text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const int value = static_cast<int>(number->value);
  return GluedPower{negative ? -value : value, negative ? size_t{3} : size_t{2}};
}

void take_word_and_power(Parser& p, const GluedPower& power) {
  for (size_t i = 0; i <= power.tokens; ++i) p.consume();
}

void take_units_after_power(Parser& p, std::string& unit) {
  for (;;) {
    const Token* power = p.previous();
    const Token& slash = p.current();
    const Token& word = p.peek(1);
    if (!power || !is_operator(slash, U'/') || slash.start != power->end || word.start != slash.end) return;
    // Every unit word goes on with the phrase, also one that is a keyword ("m^3/min", "m^2/in"),
    // unless it is called ("m^2/min(2, 3)").
    if (!word.kind.is<TokenKind::Unit>() && !word.kind.is<TokenKind::Identifier>() &&
        !word.kind.is<TokenKind::Keyword>())
      return;
    if (is_punct(p.peek(2), U'(')) return;
    for (const std::string& text : split_at_slashes(word.text)) {
      if (!read_unit_part(text)) return;
    }
    std::string part = word.text;
    p.consume();  // the slash
    const bool plain_last = !part.ends_with(kSquared) && !part.ends_with(kCubed);
    if (std::optional<GluedPower> glued = plain_last ? glued_power(p, word) : std::nullopt) {
      part += "^" + std::to_string(glued->value);
      take_word_and_power(p, *glued);
    } else {
      p.consume();
    }
    unit += "/" + part;
  }
}

std::optional<std::vector<SlashPart>> slash_word_parts(const Parser& p, std::string_view word,
                                                       std::string* unknown) {
  if (word.find('/') == std::string_view::npos || (p.known_name && p.known_name(word))) return std::nullopt;
  return read_slash_parts(p, word, unknown);
}

std::optional<std::vector<SlashPart>> read_slash_parts(const Parser& p, std::string_view word,
                                                       std::string* unknown) {
  const std::vector<std::string> texts = split_at_slashes(word);
  // After a number a word whose parts are all units is that compound unit, whatever name is bound
  // ("2 m/s²" with m bound); elsewhere a bound name wins over a unit word, and the word divides its
  // parts ("h/s" with h and s bound), as it does beside a part that is no unit ("2r/w").
  if (follows_number(p) || !bound_slash_word(p, word)) {
    std::vector<SlashPart> parts;
    for (const std::string& text : texts) {
      std::optional<SlashPart> part = read_unit_part(text);
      if (!part) break;
      parts.push_back(std::move(*part));
    }
    if (parts.size() == texts.size()) return parts;
  }
  std::vector<SlashPart> parts;
  for (const std::string& text : texts) {
    std::optional<SlashPart> part = read_part(p, text);
    if (!part) {
      if (unknown) *unknown = text;
      return std::nullopt;
    }
    parts.push_back(std::move(*part));
  }
  return parts;
}

bool bound_slash_word(const Parser& p, std::string_view word) {
  if (word.find('/') == std::string_view::npos) return false;
  const std::vector<std::string> texts = split_at_slashes(word);
  return std::any_of(texts.begin(), texts.end(),
                     [&](const std::string& text) { return names_binding(p, text); });
}

bool slash_quotient_follows(const Parser& p) {
  const auto* word = p.current().kind.get_if<TokenKind::Identifier>();
  return word && slash_word_parts(p, word->name).has_value();
}

Parsed slash_quotient(std::vector<SlashPart> parts) {
  Parsed quotient = slash_part_leaf(std::move(parts.front()));
  for (size_t i = 1; i < parts.size(); ++i) {
    Parsed divisor = slash_part_leaf(std::move(parts[i]));
    uint32_t depth = depth_over({quotient.depth, divisor.depth});
    quotient = Parsed{Expr::Binary{BinaryOp::Div, boxed(quotient), boxed(divisor)}, depth};
  }
  return quotient;
}

std::optional<std::vector<SlashPart>> take_slash_parts(Parser& p) {
  const Token& word = p.current();
  const std::string* name = word_text(word);
  if (!name) return std::nullopt;
  // A unit word of the table ("km/h") divides only parts that are bound here; else it is the unit.
  if (word.kind.is<TokenKind::Unit>() && (follows_number(p) || !bound_slash_word(p, *name)))
    return std::nullopt;
  std::optional<std::vector<SlashPart>> parts = slash_word_parts(p, *name);
  if (!parts) return std::nullopt;
  SlashPart& last = parts->back();
  const bool plain_last = last.power == 1 && !last.text.ends_with(kSquared) && !last.text.ends_with(kCubed);
  const Token& after = p.peek(1);
  const auto* superscript = after.kind.get_if<TokenKind::Operator>();
  if (plain_last && superscript && is_superscript_power(superscript->op) && after.start == word.end) {
    // "kg/m³": the superscript after the word raises its last part.
    if (last.unit) {
      append_utf8(last.text, superscript->op);
    } else {
      last.power = superscript->op == kSuperscriptTwo ? 2 : 3;
    }
    p.consume();  // the word
  } else if (std::optional<GluedPower> power = plain_last ? glued_power(p, word) : std::nullopt) {
    if (last.unit) {
      last.text += "^" + std::to_string(power->value);
    } else {
      last.power = power->value;
    }
    take_word_and_power(p, *power);
    return parts;
  }
  p.consume();  // the word, or what raises its last part
  return parts;
}

std::optional<Parsed> take_slash_quotient(Parser& p) {
  std::optional<std::vector<SlashPart>> parts = take_slash_parts(p);
  if (!parts) return std::nullopt;
  return slash_quotient(std::move(*parts));
}

}  // namespace kiv
