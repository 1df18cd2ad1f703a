#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kiv/engine/core/settings/engine_config.h"

namespace kiv {

// The JSON form of the engine settings.

// The member number 0 to 10 of a key of the complete record, in declaration order; 11 for any
// other key. Exact, case-sensitive.
int engine_config_field(std::string_view key);

// One compact object with the eleven members in declaration order and no white space. Rates are
// the shortest text that reads back the same double, whole ones with ".0", and null when not
// finite. Empty when the record cannot be written (a text that is not UTF-8).
std::string serialize_engine_config(const EngineConfig& config);

// The words of the factor domains in JSON.
std::string_view factor_domain_word(FactorDomain domain);

// A settings text in which every member is optional, as update_engine_config_json reads it when
// the text is not a complete record. `precision` is another name for `decimal_places`.
struct EngineConfigPatch {
  std::optional<uint8_t> decimal_places;
  std::optional<uint8_t> precision;
  std::optional<std::string> rounding_mode;
  std::optional<std::string> thousands_separator;
  std::optional<std::string> decimal_separator;
  std::optional<std::string> angle_unit;
  std::optional<uint8_t> bitwise_width;
  std::optional<bool> auto_currency_sync;
  std::optional<uint32_t> sync_interval_mins;
  std::optional<bool> exact_mode;
  std::optional<FactorDomain> factor_domain;
};

// Strict readers: one JSON object (or array of the values in declaration order) followed by white
// space only. Keys are matched exactly; other keys are skipped with their values; a member given
// twice, a missing required member, a value of the wrong type or out of range fails.
std::optional<EngineConfig> read_engine_config(std::string_view json);
std::optional<EngineConfigPatch> read_engine_config_patch(std::string_view json);

// Applies the members a patch holds; `decimal_places` wins over `precision`.
void apply_engine_config_patch(EngineConfig& config, const EngineConfigPatch& patch);

}  // namespace kiv
