/*
 * Turns a KeywordCode into its printed name by using the code's number as an index into a constant
 * table. The table therefore has to follow the enum's numbering without gaps: "Xnor" opens the
 * fourth row of eight at index 24, which is its code.
 */
#include "kiv/engine/lexer/keyword_code.h"

#include <array>

namespace kiv {

namespace {

// Indexed by code.
constexpr std::array<std::string_view, 76> kKeywordNames = {
    "Of",        "In",           "To",         "As",         "A",      "Percent",   "Total",    "Sum",
    "Average",   "Prev",         "Ans",        "Line",       "Today",  "Now",       "Tomorrow", "Yesterday",
    "And",       "Or",           "Xor",        "Not",        "Shl",    "Shr",       "Nand",     "Nor",
    "Xnor",      "Rol",          "Ror",        "Sar",        "Plus",   "Minus",     "Times",    "Divided",
    "Divide",    "Per",          "Each",       "Hex",        "Bin",    "Binary",    "Oct",      "Dec",
    "Decimal",   "Sci",          "Scientific", "GrandTotal", "Min",    "Max",       "Median",   "Count",
    "Is",        "What",         "Between",    "From",       "Date",   "Timestamp", "Uint",     "Random",
    "Randint",   "Plot",         "Plot3d",     "Roll",       "Flip",   "Coin",      "Heads",    "Tails",
    "Advantage", "Disadvantage", "Drop",       "Keep",       "Lowest", "Highest",   "When",     "Otherwise",
    "Then",      "Over",         "Until",      "Prior",
};

}  // namespace

std::string_view keyword_code_name(KeywordCode code) {
  // None is 255, far past the last index 75, so the bounds test below catches it along with
  // unnamed numbers; the enum's unsigned base rules out negative ones.
  auto index = static_cast<size_t>(code);
  return index < kKeywordNames.size() ? kKeywordNames[index] : std::string_view("None");
}

}  // namespace kiv
