#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kiv/codec/records.h"
#include "kiv/engine/core/units/unit_def.h"
#include "kiv/engine/model/eval_error.h"

namespace kiv {

// Every lower-cased name, symbol and alias of the unit table, each pointing at its row (rows live for
// the whole process). Read-only once built, so it can be shared between threads.
using UnitRegistry = std::unordered_map<std::string, const UnitDef*>;

// A new map over the whole table. Where two rows share a key, the later row wins.
UnitRegistry build_unit_registry();

// The engine's process-wide map, built once on first use.
const UnitRegistry& engine_unit_registry();

// The row a written unit names: the text is trimmed and lower-cased, then looked up exactly (no plural
// stripping, no prefix matching, inner spaces kept). Null when no row has that key.
const UnitDef* find_unit(const UnitRegistry& registry, std::string_view text);
// The same for a word already trimmed and lower-cased.
const UnitDef* find_unit_lowered(const UnitRegistry& registry, const std::string& lowered);

// Whether a unit word written in a line may name the row its lower-cased form names. A one-letter
// word matches its case where case changes the meaning: "W" is the watt, no week; "M" mega, no
// metre; "S", "G", "H", "Y" no second, gram, hour, year; "k" kilo, no kelvin; "b" the bit, no byte.
// Every other word, "L"/"l", "d", "C" and "F" among them, matches without regard to case.
bool unit_letter_case_fits(std::string_view written);

// Whether a word written in a line is a unit symbol in common use that the table has no row for
// ("W", "kWh", "mAh", "Pa", "Hz"), compared as written: such a word is meant as a unit, never prose.
bool is_unit_symbol_outside_table(std::string_view written);

// Converts an amount between two units of one category. Fails with UnknownUnit or Conversion, carrying
// the texts exactly as passed. Currencies use the live exchange rates when there are any.
Result<double> convert_units(const UnitRegistry& registry, double amount, std::string_view source,
                             std::string_view target);

// Every unit of the table, in table order, as the application's autocomplete receives it: texts
// copied as stored, the category as its display word.
std::vector<wire::UnitInfoDto> collect_unit_infos();

}  // namespace kiv
