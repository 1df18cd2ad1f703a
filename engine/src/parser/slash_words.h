#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/engine/parser/parsed.h"
#include "kiv/engine/parser/parser.h"

namespace kiv {

// One part of a word written with slashes ("km/m", "r/w", "pi/pi", "m/s²"): a bound name or a
// constant, raised to the power of superscripts written after it, or a unit of the table (or a
// currency) with its power in its text.
struct SlashPart {
  bool unit = false;
  std::string text;
  int power = 1;  // of a name; a unit keeps its power in `text`
};

// The parts of a word that has a slash, when each part is a bound name, a constant or a unit; none
// when the word has no slash, is itself a bound name, or has a part that is none of them. Then
// `unknown`, when given, receives the first such part.
std::optional<std::vector<SlashPart>> slash_word_parts(const Parser& p, std::string_view word,
                                                       std::string* unknown = nullptr);

// The parts of a text between its slashes (the text itself when it has none), each read as above.
std::optional<std::vector<SlashPart>> read_slash_parts(const Parser& p, std::string_view word,
                                                       std::string* unknown = nullptr);

// Whether a word with slashes has a part bound here (a name of the sheet, a parameter, a plot's
// variable): away from a number such a word divides its parts, a unit word of the table too.
bool bound_slash_word(const Parser& p, std::string_view word);

// Whether the current token is a word with slashes that reads as the quotient of its parts.
bool slash_quotient_follows(const Parser& p);

// The quotient of the parts, first over the others in order: units as one of their unit, names and
// constants as themselves.
Parsed slash_quotient(std::vector<SlashPart> parts);

// One part as an operand: a unit as one of its unit, a name or constant as itself.
Parsed slash_part_leaf(SlashPart part);

// "^2", "^-1" written against the word at the current token, with a whole number of one or two
// digits: its value and the tokens after the word that write it.
struct GluedPower {
  int value = 1;
  size_t tokens = 0;
};
std::optional<GluedPower> glued_power(const Parser& p, const Token& word);

// The word at the current token and the glued power after it, consumed.
void take_word_and_power(Parser& p, const GluedPower& power);

// After a unit word and the power glued to it, the unit phrase goes on as after "m²": a "/" written
// against the power and a word of units written against the "/", with a power glued to it or not,
// divide the unit ("m^2/s", "m^2/s^2", "m^3/h"). Each such part is appended to `unit` as "/part" and
// consumed; a part that is no unit of the table ends the phrase, and the "/" is then a division.
void take_units_after_power(Parser& p, std::string& unit);

// The parts of the slash word at the current token, consumed, with a power glued right after the
// word ("meters/second^2") raising its last part; nothing, with nothing consumed, when the current
// token is no slash word that reads as a quotient.
std::optional<std::vector<SlashPart>> take_slash_parts(Parser& p);

// The slash word at the current token as the quotient of its parts, consumed, with a power glued
// right after it ("meters/second^2") raising its last part; nothing, with nothing consumed, when
// the current token is no such word.
std::optional<Parsed> take_slash_quotient(Parser& p);

}  // namespace kiv
