#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kiv {

// One name of the zone table: a compact lower-case name (no spaces or underscores), its fixed
// offset in minutes east of UTC and, for a place, the name of its zone in the system's time-zone
// database ("Asia/Tokyo"). Abbreviations are offsets by definition and name no database zone.
struct ZoneName {
  std::string_view name;
  int32_t offset_minutes;
  std::string_view database_zone = {};
};

// All zone abbreviations and city names, grouped by offset from west to east. A city's fixed offset
// is its standard-time offset, used when the time-zone database cannot answer.
std::span<const ZoneName> zone_names();

}  // namespace kiv
