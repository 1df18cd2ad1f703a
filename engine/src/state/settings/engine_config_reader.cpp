/*
 * Turns settings text into a complete EngineConfig or into a patch whose members may be absent,
 * and applies such a patch to a config. Both readers parse the text once, then take an object by
 * key or an array by position and hand each value to a typed converter through a switch on its
 * member number. Two name tables supply those numbers, so the tables, the switches and the array
 * forms depend on the same order. A failed conversion gives up the whole read, so the caller gets
 * no half-filled result.
 */
#include <nlohmann/json.hpp>

#include <array>
#include <utility>
#include <vector>

#include "kiv/engine/state/settings/engine_config_json.h"
#include "kiv/json/bounded_json.h"

namespace kiv {
namespace {

using Json = nlohmann::ordered_json;

// A name's position here is its case in read_config_member, its place in the array form and the
// answer of engine_config_field, so reordering one means changing the others.
constexpr std::array<std::string_view, 11> kConfigMembers = {
    "decimal_places", "rounding_mode", "thousands_separator", "decimal_separator",
    "angle_unit",     "bitwise_width", "auto_currency_sync",  "sync_interval_mins",
    "custom_rates",   "exact_mode",    "factor_domain",
};
// The first nine members of a complete record are required; the last two default.
constexpr size_t kRequiredConfigMembers = 9;

// The positions differ from those of the complete record: "precision" takes number 1 and shifts
// what follows it. "custom_rates" is absent, so a patch object that has that key reads as if it
// did not.
constexpr std::array<std::string_view, 11> kPatchMembers = {
    "decimal_places",     "precision",  "rounding_mode", "thousands_separator",
    "decimal_separator",  "angle_unit", "bitwise_width", "auto_currency_sync",
    "sync_interval_mins", "exact_mode", "factor_domain",
};

constexpr std::array<std::pair<std::string_view, FactorDomain>, 3> kDomainWords = {{
    {"rational", FactorDomain::Rational},
    {"real", FactorDomain::Real},
    {"complex", FactorDomain::Complex},
}};

// A parsed text with the keys of its top-level object in the order written, repeats included
// (the parsed object itself keeps only one of them).
struct ParsedSettings {
  Json value;
  std::vector<std::string> top_keys;
};

// Answers none for text that does not parse; whether the value is an object or an array is left to
// the callers.
std::optional<ParsedSettings> parse_settings(std::string_view text) {
  // JSON has no byte-order mark; the parser would skip one silently.
  if (text.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  ParsedSettings parsed;
  // The parser reports the keys of the outermost object at depth 1. A currency code inside
  // "custom_rates" comes at depth 2 and is not noted, so it cannot count as a repeat of a member
  // name. Returning true keeps the parsed element.
  auto note_top_keys = [&parsed](int depth, Json::parse_event_t event, Json& key) {
    if (event == Json::parse_event_t::key && depth == 1) parsed.top_keys.push_back(key.get<std::string>());
    return true;
  };
  // Repeats are let through here because an unknown key may occur twice; has_repeated_member later
  // refuses those that name a known member.
  BoundedJson<Json> read = parse_bounded_json<Json>(text, /*refuse_repeated_keys=*/false, note_top_keys);
  if (!read.value) return std::nullopt;
  parsed.value = std::move(*read.value);
  return parsed;
}

template <size_t N>
bool has_repeated_member(const std::vector<std::string>& keys,
                         const std::array<std::string_view, N>& members) {
  for (std::string_view member : members) {
    size_t seen = 0;
    for (const std::string& key : keys) seen += key == member ? 1 : 0;
    if (seen > 1) return true;
  }
  return false;
}

// The parser stores non-negative integers as unsigned, so -3 fails both tests, and so does 4.0,
// which is a floating-point value.
std::optional<uint64_t> as_whole_number(const Json& value) {
  if (value.is_number_unsigned()) return value.get<uint64_t>();
  if (value.is_number_integer() && value.get<int64_t>() == 0) return 0;  // "-0"
  return std::nullopt;
}

std::optional<uint8_t> as_u8(const Json& value) {
  std::optional<uint64_t> whole = as_whole_number(value);
  // The range is checked before the cast, which would otherwise wrap: 255 passes, while 256 would
  // become 0.
  if (!whole || *whole > 0xFF) return std::nullopt;
  return static_cast<uint8_t>(*whole);
}

std::optional<uint32_t> as_u32(const Json& value) {
  std::optional<uint64_t> whole = as_whole_number(value);
  if (!whole || *whole > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<uint32_t>(*whole);
}

std::optional<std::string> as_text(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

std::optional<bool> as_flag(const Json& value) {
  if (!value.is_boolean()) return std::nullopt;
  return value.get<bool>();
}

// One entry that is not a number refuses the whole table, and with it the record. Whole numbers
// are converted to double; neither codes nor the size of rates are checked here.
std::optional<std::unordered_map<std::string, double>> as_rates(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  std::unordered_map<std::string, double> rates;
  for (const auto& [code, rate] : value.items()) {
    if (!rate.is_number()) return std::nullopt;
    rates[code] = rate.get<double>();
  }
  return rates;
}

std::optional<FactorDomain> domain_of_word(const std::string& word) {
  for (const auto& [known, domain] : kDomainWords) {
    if (word == known) return domain;
  }
  return std::nullopt;
}

// A word as a string, or the one-key object {"word": null}.
std::optional<FactorDomain> as_factor_domain(const Json& value) {
  if (value.is_string()) return domain_of_word(value.get<std::string>());
  // Example: {"real": null} gives Real, while {"real": 1} and an object with two keys are refused.
  if (!value.is_object() || value.size() != 1) return std::nullopt;
  auto only = value.begin();
  if (!only.value().is_null()) return std::nullopt;
  return domain_of_word(only.key());
}

// T is deduced from both arguments, so a converter must yield exactly the field's type or the call
// does not compile. On failure the target keeps its value.
template <class T>
bool store(std::optional<T> read, T& target) {
  if (!read) return false;
  target = std::move(*read);
  return true;
}

// Chosen for the fields of a patch, where the target is itself optional.
template <class T>
bool store(std::optional<T> read, std::optional<T>& target) {
  if (!read) return false;
  target = std::move(read);
  return true;
}

// Reads one member of a complete record by its number; false when the value does not fit.
bool read_config_member(size_t index, const Json& value, EngineConfig& config) {
  switch (index) {
    case 0: return store(as_u8(value), config.decimal_places);
    case 1: return store(as_text(value), config.rounding_mode);
    case 2: return store(as_text(value), config.thousands_separator);
    case 3: return store(as_text(value), config.decimal_separator);
    case 4: return store(as_text(value), config.angle_unit);
    case 5: return store(as_u8(value), config.bitwise_width);
    case 6: return store(as_flag(value), config.auto_currency_sync);
    case 7: return store(as_u32(value), config.sync_interval_mins);
    case 8: return store(as_rates(value), config.custom_rates);
    case 9: return store(as_flag(value), config.exact_mode);
    case 10: return store(as_factor_domain(value), config.factor_domain);
    default: return false;
  }
}

// Reads one member of a patch by its number; null leaves it absent.
bool read_patch_member(size_t index, const Json& value, EngineConfigPatch& patch) {
  // Null is accepted for patch members alone; in a complete record it fails the converter. The key
  // still counts as a repeat when it is written twice.
  if (value.is_null()) return true;
  switch (index) {
    case 0: return store(as_u8(value), patch.decimal_places);
    case 1: return store(as_u8(value), patch.precision);
    case 2: return store(as_text(value), patch.rounding_mode);
    case 3: return store(as_text(value), patch.thousands_separator);
    case 4: return store(as_text(value), patch.decimal_separator);
    case 5: return store(as_text(value), patch.angle_unit);
    case 6: return store(as_u8(value), patch.bitwise_width);
    case 7: return store(as_flag(value), patch.auto_currency_sync);
    case 8: return store(as_u32(value), patch.sync_interval_mins);
    case 9: return store(as_flag(value), patch.exact_mode);
    case 10: return store(as_factor_domain(value), patch.factor_domain);
    default: return false;
  }
}

// Starts from the defaults, so a missing "exact_mode" or "factor_domain" keeps its default value,
// while any of the first nine missing fails the read.
std::optional<EngineConfig> config_from_object(const ParsedSettings& parsed) {
  if (has_repeated_member(parsed.top_keys, kConfigMembers)) return std::nullopt;
  EngineConfig config = engine_config_default();
  for (size_t index = 0; index < kConfigMembers.size(); ++index) {
    auto member = parsed.value.find(kConfigMembers[index]);
    if (member == parsed.value.end()) {
      if (index < kRequiredConfigMembers) return std::nullopt;
      continue;
    }
    if (!read_config_member(index, *member, config)) return std::nullopt;
  }
  return config;
}

std::optional<EngineConfig> config_from_array(const Json& values) {
  // Nine to eleven values are accepted, as the optional members stand last: with ten, "exact_mode"
  // is read and "factor_domain" keeps its default.
  if (values.size() < kRequiredConfigMembers || values.size() > kConfigMembers.size()) return std::nullopt;
  EngineConfig config = engine_config_default();
  for (size_t index = 0; index < values.size(); ++index) {
    if (!read_config_member(index, values[index], config)) return std::nullopt;
  }
  return config;
}

std::optional<EngineConfigPatch> patch_from_object(const ParsedSettings& parsed) {
  if (has_repeated_member(parsed.top_keys, kPatchMembers)) return std::nullopt;
  EngineConfigPatch patch;
  for (size_t index = 0; index < kPatchMembers.size(); ++index) {
    auto member = parsed.value.find(kPatchMembers[index]);
    if (member != parsed.value.end() && !read_patch_member(index, *member, patch)) return std::nullopt;
  }
  return patch;
}

std::optional<EngineConfigPatch> patch_from_array(const Json& values) {
  // An array has no keys to show what was left out, so all eleven places must be present, with
  // null for a member to leave alone.
  if (values.size() != kPatchMembers.size()) return std::nullopt;
  EngineConfigPatch patch;
  for (size_t index = 0; index < values.size(); ++index) {
    if (!read_patch_member(index, values[index], patch)) return std::nullopt;
  }
  return patch;
}

}  // namespace

int engine_config_field(std::string_view key) {
  for (size_t index = 0; index < kConfigMembers.size(); ++index) {
    if (key == kConfigMembers[index]) return static_cast<int>(index);
  }
  // The table's size, 11, is one past the last valid number and so stands for an unknown key.
  return static_cast<int>(kConfigMembers.size());
}

std::optional<EngineConfig> read_engine_config(std::string_view json) {
  std::optional<ParsedSettings> parsed = parse_settings(json);
  if (!parsed) return std::nullopt;
  // A bare string, number, flag or null is valid JSON but matches neither form, and yields none.
  if (parsed->value.is_object()) return config_from_object(*parsed);
  if (parsed->value.is_array()) return config_from_array(parsed->value);
  return std::nullopt;
}

std::optional<EngineConfigPatch> read_engine_config_patch(std::string_view json) {
  std::optional<ParsedSettings> parsed = parse_settings(json);
  if (!parsed) return std::nullopt;
  if (parsed->value.is_object()) return patch_from_object(*parsed);
  if (parsed->value.is_array()) return patch_from_array(parsed->value);
  return std::nullopt;
}

// Absent members leave the config as it was, and custom_rates is not touched. With decimal_places
// 4 and precision 2 the result is 4; precision counts when decimal_places is absent.
void apply_engine_config_patch(EngineConfig& config, const EngineConfigPatch& patch) {
  if (patch.decimal_places) {
    config.decimal_places = *patch.decimal_places;
  } else if (patch.precision) {
    config.decimal_places = *patch.precision;
  }
  if (patch.rounding_mode) config.rounding_mode = *patch.rounding_mode;
  if (patch.thousands_separator) config.thousands_separator = *patch.thousands_separator;
  if (patch.decimal_separator) config.decimal_separator = *patch.decimal_separator;
  if (patch.angle_unit) config.angle_unit = *patch.angle_unit;
  if (patch.bitwise_width) config.bitwise_width = *patch.bitwise_width;
  if (patch.auto_currency_sync) config.auto_currency_sync = *patch.auto_currency_sync;
  if (patch.sync_interval_mins) config.sync_interval_mins = *patch.sync_interval_mins;
  if (patch.exact_mode) config.exact_mode = *patch.exact_mode;
  if (patch.factor_domain) config.factor_domain = *patch.factor_domain;
}

}  // namespace kiv
