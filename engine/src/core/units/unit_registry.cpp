#include <algorithm>
#include <array>

#include "kiv/engine/core/units/unit_table.h"
#include "kiv/engine/core/units/units.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {
namespace {

// More than the table's distinct keys, so building never rehashes.
constexpr size_t kRegistryCapacity = 448;

// Symbols of electrical, mechanical and chemical units that people write after amounts, as written.
constexpr std::array<std::string_view, 55> kSymbolsOutsideTable = {
    "W",    "mW",  "kW",  "MW", "GW",  "TW",   "Wh", "kWh", "MWh", "GWh", "TWh", "V",   "mV",   "kV",
    "MV",   "A",   "mA",  "kA", "Ah",  "mAh",  "VA", "kVA", "N",   "kN",  "MN",  "Nm",  "Pa",   "hPa",
    "kPa",  "MPa", "GPa", "J",  "kJ",  "MJ",   "GJ", "Hz",  "kHz", "MHz", "GHz", "THz", "mol",  "mmol",
    "kmol", "Ω",   "kΩ",  "MΩ", "ohm", "ohms", "Wb", "lm",  "lx",  "eV",  "keV", "MeV", "kcal",
};

void insert_key(UnitRegistry& registry, std::string_view key, const UnitDef& row) {
  // A key already present moves to the later row.
  registry.insert_or_assign(unicode_lower(key), &row);
}

}  // namespace

UnitRegistry build_unit_registry() {
  UnitRegistry registry;
  registry.reserve(kRegistryCapacity);
  for (const UnitDef& row : unit_table()) {
    insert_key(registry, row.name, row);
    insert_key(registry, row.symbol, row);
    for (const std::string& alias : row.aliases) insert_key(registry, alias, row);
  }
  return registry;
}

const UnitRegistry& engine_unit_registry() {
  static const UnitRegistry registry = build_unit_registry();
  return registry;
}

const UnitDef* find_unit(const UnitRegistry& registry, std::string_view text) {
  return find_unit_lowered(registry, unicode_lower(unicode_trim(text)));
}

bool unit_letter_case_fits(std::string_view written) {
  if (written.size() != 1) return true;
  switch (written.front()) {
    case 'M':
    case 'G':
    case 'S':
    case 'H':
    case 'W':
    case 'Y':
    case 'k':
    case 'b': return false;
    default: return true;
  }
}

const UnitDef* find_unit_lowered(const UnitRegistry& registry, const std::string& lowered) {
  auto found = registry.find(lowered);
  return found == registry.end() ? nullptr : found->second;
}

bool is_unit_symbol_outside_table(std::string_view written) {
  // Asked of many words of every line: searched in byte order.
  static const auto sorted = [] {
    auto symbols = kSymbolsOutsideTable;
    std::sort(symbols.begin(), symbols.end());
    return symbols;
  }();
  if (!std::binary_search(sorted.begin(), sorted.end(), written)) return false;
  return find_unit(engine_unit_registry(), written) == nullptr;
}

}  // namespace kiv
