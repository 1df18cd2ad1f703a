#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kiv {

// One name of the zone table: a compact lower-case name (no spaces or underscores) and its fixed
// offset in minutes east of UTC.
struct ZoneName {
  std::string_view name;
  int32_t offset_minutes;
};

// All zone abbreviations and city names, grouped by offset from west to east. A city always has
// its standard-time offset.
std::span<const ZoneName> zone_names();

}  // namespace kiv
