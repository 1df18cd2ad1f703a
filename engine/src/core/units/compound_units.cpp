/*
 * Reads unit texts into lists of words with signed powers, writes such lists back as text, and
 * checks by dimension and size whether a table unit equals a product of others. Reading cuts the
 * text at its signs, preferring the longest stretch the registry knows, and then strips the power
 * from each remaining word. The lists may hold a word several times until gather_unit_powers
 * merges them. Dimensions are vectors of exponents, so multiplying units adds them and dividing
 * subtracts them.
 */
#include "kiv/engine/core/units/compound_units.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kiv/engine/model/unicode.h"

namespace kiv {
namespace {

// Superscript digits 0 to 9 and the superscript minus, as UTF-8.
constexpr std::array<std::string_view, 10> kSuperscriptDigits = {
    "\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074", "\u2075", "\u2076", "\u2077", "\u2078", "\u2079",
};
constexpr std::string_view kSuperscriptMinus = "\u207B";
constexpr std::string_view kMiddleDot = "\u00B7";

// Powers beyond this are no unit anyone writes; refusing them keeps the arithmetic on them small.
constexpr int kLargestPower = 99;

// Gives "⁻¹²" for -12; the sign is written first and the digits come from the absolute value.
std::string superscript_text(int n) {
  std::string out;
  if (n < 0) out += kSuperscriptMinus;
  for (char digit : std::to_string(std::abs(n))) out += kSuperscriptDigits[static_cast<size_t>(digit - '0')];
  return out;
}

bool take_text_suffix(std::string_view& text, std::string_view suffix) {
  if (!text.ends_with(suffix)) return false;
  text.remove_suffix(suffix.size());
  return true;
}

// A power written after the word: superscript digits with an optional superscript minus ("s²",
// "km⁻¹"), or "^" with digits and an optional "-" ("s^2"). The word loses it; 1 when there is none,
// nothing when the power cannot be read.
std::optional<int> take_unit_power(std::string_view& word) {
  std::string_view rest = word;
  int value = 0;
  int scale = 1;
  bool digits = false;
  // Digits are taken from the end of the word, the lowest first, so "s¹²" gives 2 and then 1 * 10,
  // making 12. A third digit is refused because the scale has reached 100 by then. Each digit is
  // several bytes long, so whole suffixes are compared, not single characters.
  for (bool found = true; found;) {
    found = false;
    for (size_t d = 0; d < kSuperscriptDigits.size() && !found; ++d) {
      if (take_text_suffix(rest, kSuperscriptDigits[d])) {
        value += static_cast<int>(d) * scale;
        found = true;
      }
    }
    if (found) {
      digits = true;
      if (scale > kLargestPower) return std::nullopt;
      scale *= 10;
    }
  }
  if (digits) {
    if (take_text_suffix(rest, kSuperscriptMinus)) value = -value;
    // The caller's word is shortened only once the power has been read; on failure it keeps its
    // text.
    word = rest;
    return value;
  }
  // Reached only without superscript digits. At most two digits may follow the caret, which keeps
  // to the same limit of 99.
  const size_t caret = word.rfind('^');
  if (caret == std::string_view::npos) return 1;
  std::string_view number = word.substr(caret + 1);
  const bool negative = !number.empty() && number.front() == '-';
  if (negative) number.remove_prefix(1);
  if (number.empty() || number.size() > 2) return std::nullopt;
  for (char c : number) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  word = word.substr(0, caret);
  return negative ? -value : value;
}

// Where the word from `pos` ends: the longest stretch up to a "/" (or the next "*") that is a unit of
// the table ("km/h"), else the next sign.
size_t unit_word_end(const UnitRegistry& registry, std::string_view text, size_t pos) {
  const size_t limit = std::min({text.find('*', pos), text.find(kMiddleDot, pos), text.size()});
  for (size_t end = limit; end > pos;) {
    if (find_unit(registry, text.substr(pos, end - pos))) return end;
    // The search starts one before `end`, since `end` may itself stand on a slash and would
    // otherwise be found again without end. For "km/h/s" the tries are "km/h/s", then "km/h".
    const size_t slash = text.rfind('/', end - 1);
    if (slash == std::string_view::npos || slash <= pos) break;
    end = slash;
  }
  return std::min(text.find('/', pos), limit);
}

}  // namespace

std::optional<std::vector<UnitPower>> read_unit_powers(const UnitRegistry& registry, std::string_view text) {
  text = unicode_trim(text);
  if (text.empty() || text.find_first_of("()") != std::string_view::npos) return std::nullopt;
  std::vector<UnitPower> powers;
  int side = 1;
  for (size_t pos = 0;;) {
    const size_t end = unit_word_end(registry, text, pos);
    std::string_view word = unicode_trim(text.substr(pos, end - pos));
    // The table is asked first, so a unit whose own symbol ends in a power stays whole with
    // exponent 1. Otherwise take_unit_power cuts the power off `word`, and the test for an empty
    // word has to come after it to catch "^2". A sign at the end of the text also leaves an empty
    // word.
    std::optional<int> power = find_unit(registry, word) ? std::optional<int>(1) : take_unit_power(word);
    if (!power || word.empty()) return std::nullopt;
    // "1/s": a one above the line holds no word.
    const bool placeholder = pos == 0 && word == "1" && *power == 1 && end < text.size();
    if (!placeholder && *power != 0) powers.push_back({std::string(word), side * *power});
    if (end == text.size()) break;
    if (text[end] == '/') {
      side = -1;
      pos = end + 1;
    } else {
      // A slash governs only the word right after it: "a/b*c" is a times c over b.
      side = 1;
      // The middle dot takes two bytes in UTF-8, so stepping by one would leave half of it in the
      // next word.
      pos = end + (text[end] == '*' ? 1 : kMiddleDot.size());
    }
  }
  return powers;
}

std::string unit_powers_text(const std::vector<UnitPower>& powers) {
  std::string above;
  std::string below;
  for (const UnitPower& p : powers) {
    if (p.exponent > 0) {
      if (!above.empty()) above += '*';
      above += p.word;
      if (p.exponent != 1) above += superscript_text(p.exponent);
    } else if (p.exponent < 0) {
      below += '/';
      below += p.word;
      if (p.exponent != -1) below += superscript_text(-p.exponent);
    }
  }
  // Words above the line move ahead of those below it, so s⁻¹ followed by m is written "m/s". With
  // none above, the powers are written out below instead, as a text starting with "/" could not be
  // read back.
  if (!above.empty()) return above + below;
  std::string inverse;
  for (const UnitPower& p : powers) {
    if (p.exponent == 0) continue;
    if (!inverse.empty()) inverse += '*';
    inverse += p.word + superscript_text(p.exponent);
  }
  return inverse;
}

std::vector<UnitPower> gather_unit_powers(const std::vector<UnitPower>& powers) {
  std::vector<UnitPower> gathered;
  for (const UnitPower& power : powers) {
    auto same = std::find_if(gathered.begin(), gathered.end(),
                             [&](const UnitPower& earlier) { return earlier.word == power.word; });
    if (same == gathered.end()) {
      gathered.push_back(power);
    } else {
      same->exponent += power.exponent;
    }
  }
  // Zeros are dropped only after the whole list is added up, because a later power may revive a
  // word: m/m*m runs 1, 0, 1 and keeps its first place.
  std::erase_if(gathered, [](const UnitPower& power) { return power.exponent == 0; });
  return gathered;
}

std::optional<std::vector<UnitPower>> table_unit_parts(const UnitRegistry& registry, const UnitDef& unit) {
  std::vector<UnitPower> parts;
  std::string_view symbol = unit.symbol;
  const size_t slash = symbol.find('/');
  if (slash != std::string_view::npos) {
    parts = {{std::string(symbol.substr(0, slash)), 1}, {std::string(symbol.substr(slash + 1)), -1}};
  } else {
    const std::optional<int> power = take_unit_power(symbol);
    // A symbol without a power reads as 1 and is no product, so plain units end here.
    if (!power || *power < 2 || symbol.empty()) return std::nullopt;
    parts = {{std::string(symbol), *power}};
  }
  // The parts must be units of the table that make up exactly this unit.
  double size = 1;
  UnitDimension dimension;
  for (const UnitPower& part : parts) {
    const UnitDef* row = find_unit(registry, part.word);
    if (!row) return std::nullopt;
    std::optional<UnitDimension> own = category_dimension(row->category);
    if (!own) return std::nullopt;
    dimension.add(*own, part.exponent);
    size *= std::pow(dimension_factor(*row), part.exponent);
  }
  const double expected = dimension_factor(unit);
  // The size is compared with a relative tolerance because it comes from rounded powers and
  // products: km/h is 1000 * 3600⁻¹, about 0.2778. A unit without a dimension never compares equal
  // and is refused too.
  if (dimension != category_dimension(unit.category) || std::fabs(size - expected) > 1e-9 * expected) {
    return std::nullopt;
  }
  return parts;
}

UnitDimension& UnitDimension::add(const UnitDimension& other, int times) {
  // A negative `times` subtracts: length plus time taken -1 times gives the dimension of speed.
  for (size_t i = 0; i < powers.size(); ++i) powers[i] += other.powers[i] * times;
  return *this;
}

std::optional<UnitDimension> category_dimension(UnitCategory category) {
  //                                       length mass data time money angle
  switch (category) {
    case UnitCategory::Length: return UnitDimension{{1, 0, 0, 0, 0, 0}};
    case UnitCategory::Mass: return UnitDimension{{0, 1, 0, 0, 0, 0}};
    case UnitCategory::Data: return UnitDimension{{0, 0, 1, 0, 0, 0}};
    case UnitCategory::Time: return UnitDimension{{0, 0, 0, 1, 0, 0}};
    case UnitCategory::Currency: return UnitDimension{{0, 0, 0, 0, 1, 0}};
    case UnitCategory::Area: return UnitDimension{{2, 0, 0, 0, 0, 0}};
    case UnitCategory::Volume: return UnitDimension{{3, 0, 0, 0, 0, 0}};
    case UnitCategory::Angle: return UnitDimension{{0, 0, 0, 0, 0, 1}};
    case UnitCategory::Speed: return UnitDimension{{1, 0, 0, -1, 0, 0}};
    case UnitCategory::Temperature: return std::nullopt;
  }
  return std::nullopt;
}

double dimension_factor(const UnitDef& unit) {
  // The table counts volumes in litres, a thousandth of a cubic metre.
  return unit.category == UnitCategory::Volume ? unit.factor * 0.001 : unit.factor;
}

std::optional<UnitCategory> category_of_dimension(const UnitDimension& dimension) {
  // Speed must stay the highest code, or later categories are never tried. The dimensions listed
  // above are all different, so at most one category matches.
  for (uint8_t code = 0; code <= static_cast<uint8_t>(UnitCategory::Speed); ++code) {
    const auto category = static_cast<UnitCategory>(code);
    if (category_dimension(category) == dimension) return category;
  }
  return std::nullopt;
}

}  // namespace kiv
