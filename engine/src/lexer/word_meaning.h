#pragma once

#include <cstdint>
#include <string_view>

namespace kiv {

// Whether a name is one of the constants, written exactly as the evaluator knows it ("pi", "e", "τ").
bool is_constant_word(std::string_view name);
// The constants and the imaginary unit (i, j), each in the one spelling it answers to.
bool is_builtin_constant(std::string_view word);
// A constant's name in any ASCII letter case ("pi", "PI", "E", "Tau"). Where a word may multiply
// the operand before it or take a unit after it, such a word stands as a name: in its own spelling
// the constant, in another a name that word_meaning reads as any other, and unbound an error that
// names it, never prose passed over ("2 PI" is no 2).
bool spells_constant(std::string_view word);

// What a word stands for where a name may stand. One rule, asked by the parser, by the evaluation
// of a name and by the line cache's key, so that a word means one thing in every context and
// whatever was evaluated before. In this order:
//  1. a binding of the word's exact spelling;
//  2. a built-in constant in its own spelling (i, j, e, pi, π, tau, τ);
//  3. a plot's variable in another letter case, while the plot samples it: it wins over unit words
//     ("plot M + m"). A function's parameter is no such name but a binding of its spelling, so
//     that a body reads as a line with it bound ("B" is bytes beside a parameter b);
//  4. a unit as written: a word of the unit table, a unit symbol in common use that the table lacks
//     ("N", "kW", "mAh"), a letter of the table in the case that names no unit ("H", "k") or a
//     word the sheet's custom rates make a unit;
//  5. the binding of the same name in another letter case ("price" reads "Price");
//  6. none of these: a call, a filler word or an unknown name, as the word's place decides.
// Names ignore letter case, then, only where the word is no constant and no unit: with I bound, i
// stays the imaginary unit; with n bound, "5 N" stays newtons the table lacks.
enum class WordMeaning : uint8_t {
  Binding,
  Constant,
  ContextName,
  Unit,
  BindingInOtherCase,
  Other,
};

// The bindings a word finds, looked up by the caller: the rule only orders them.
struct WordBindings {
  bool exact = false;         // bound with the word's spelling
  bool other_case = false;    // bound with another spelling of the same name
  bool context_name = false;  // that other spelling is a plot's variable
  bool sheet_unit = false;    // the word is a unit the sheet adds (a custom rate's word)
};

WordMeaning word_meaning(std::string_view word, WordBindings bindings);
// The same, for a caller that has the word lower-cased (unicode_lower) at hand already.
WordMeaning word_meaning(std::string_view word, std::string_view lowered, WordBindings bindings);

// Whether the word reads as a bound name (of the context, of its spelling or of another case).
inline bool reads_binding(WordMeaning meaning) {
  return meaning == WordMeaning::ContextName || meaning == WordMeaning::Binding ||
         meaning == WordMeaning::BindingInOtherCase;
}

}  // namespace kiv
