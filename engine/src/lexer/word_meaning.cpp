/*
 * Sorts a word into one meaning by a fixed series of tests, where the first that holds wins. The
 * caller looks the bindings up and passes them as flags; constants and units are tested here, from
 * the word as written and its lower-cased form.
 */
#include "kiv/engine/lexer/word_meaning.h"

#include <algorithm>
#include <array>
#include <string>

#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/core/units/units.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {
namespace {

// Constants multiply whatever stands before them: "2pi", "3 e", "2 tau".
constexpr std::array<std::string_view, 5> kConstantWords = {"e", "pi", "π", "τ", "tau"};

// A unit as written, in whichever case: the table's words and the symbols it lacks.
bool is_unit_word(std::string_view word, std::string_view lowered) {
  // The table is searched by the lowered form, the symbols by the word as written, so `lowered`
  // must come from the same word.
  return find_unit_lowered(engine_unit_registry(), std::string(lowered)) != nullptr ||
         is_unit_symbol_outside_table(word);
}

}  // namespace

bool is_builtin_constant(std::string_view word) {
  return is_imaginary_unit_name(word) || is_constant_word(word);
}

bool is_constant_word(std::string_view name) {
  for (std::string_view constant : kConstantWords) {
    if (name == constant) return true;
  }
  return false;
}

bool spells_constant(std::string_view word) {
  const auto folded = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::string_view constant : kConstantWords) {
    // The four-iterator form also compares lengths, so "p" and "pie" both fail against "pi". Only
    // the word is folded, which needs lower-case entries in the table; the bytes of "π" and "τ"
    // pass through unchanged.
    if (std::equal(word.begin(), word.end(), constant.begin(), constant.end(),
                   [&](char a, char b) { return folded(a) == b; }))
      return true;
  }
  return false;
}

WordMeaning word_meaning(std::string_view word, WordBindings bindings) {
  return word_meaning(word, unicode_lower(word), bindings);
}

WordMeaning word_meaning(std::string_view word, std::string_view lowered, WordBindings bindings) {
  // Comes before the constants, so a bound "e" hides the built-in one.
  if (bindings.exact) return WordMeaning::Binding;
  if (is_builtin_constant(word)) return WordMeaning::Constant;
  if (bindings.other_case && bindings.context_name) return WordMeaning::ContextName;
  if (bindings.sheet_unit || is_unit_word(word, lowered)) return WordMeaning::Unit;
  return bindings.other_case ? WordMeaning::BindingInOtherCase : WordMeaning::Other;
}

}  // namespace kiv
