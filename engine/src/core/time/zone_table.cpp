/*
 * Holds the rows that zone words are looked up in and hands them out as one read-only view. The
 * lookup in time_zones.cpp indexes them by name. A row with a database zone takes its offset from
 * there and falls back on the minutes given here, while a row without one is answered by its
 * minutes alone.
 */
#include "kiv/engine/core/time/zone_table.h"

namespace kiv {
namespace {

// Names are spelled as find_zone builds its key and must fit its 32 bytes: a row written "new
// york", with the space, would never match. Minutes are turned into seconds on use, so "est" gives
// -300 * 60 = -18000.
constexpr ZoneName kZoneNames[] = {
    {"hst", -600},
    {"akst", -540},
    {"pst", -480},
    {"la", -480, "America/Los_Angeles"},
    {"sf", -480, "America/Los_Angeles"},
    {"seattle", -480, "America/Los_Angeles"},
    {"losangeles", -480, "America/Los_Angeles"},
    {"sanfrancisco", -480, "America/Los_Angeles"},
    {"mst", -420},
    {"pdt", -420},
    {"denver", -420, "America/Denver"},
    {"phoenix", -420, "America/Phoenix"},
    {"cst", -360},
    {"mdt", -360},
    {"dallas", -360, "America/Chicago"},
    {"chicago", -360, "America/Chicago"},
    {"houston", -360, "America/Chicago"},
    {"est", -300},
    {"cdt", -300},
    {"ny", -300, "America/New_York"},
    {"miami", -300, "America/New_York"},
    {"boston", -300, "America/New_York"},
    {"newyork", -300, "America/New_York"},
    {"toronto", -300, "America/Toronto"},
    {"edt", -240},
    {"z", 0},
    {"utc", 0},
    {"gmt", 0},
    {"london", 0, "Europe/London"},
    {"bst", 60},
    {"cet", 60},
    {"rome", 60, "Europe/Rome"},
    {"paris", 60, "Europe/Paris"},
    {"berlin", 60, "Europe/Berlin"},
    {"madrid", 60, "Europe/Madrid"},
    {"brussels", 60, "Europe/Brussels"},
    {"amsterdam", 60, "Europe/Amsterdam"},
    {"eet", 120},
    {"cest", 120},
    {"athens", 120, "Europe/Athens"},
    {"msk", 180},
    {"eest", 180},
    {"dubai", 240, "Asia/Dubai"},
    {"ist", 330},
    {"delhi", 330, "Asia/Kolkata"},
    {"mumbai", 330, "Asia/Kolkata"},
    {"beijing", 480, "Asia/Shanghai"},
    {"shanghai", 480, "Asia/Shanghai"},
    {"hongkong", 480, "Asia/Hong_Kong"},
    {"singapore", 480, "Asia/Singapore"},
    {"jst", 540},
    {"kst", 540},
    {"tokyo", 540, "Asia/Tokyo"},
    {"seoul", 540, "Asia/Seoul"},
    {"aest", 600},
    {"sydney", 600, "Australia/Sydney"},
    {"aedt", 660},
    {"nzst", 720},
};

}  // namespace

// The array lives as long as the program, which lets zones_by_name keep pointers to its rows.
std::span<const ZoneName> zone_names() {
  return kZoneNames;
}

}  // namespace kiv
