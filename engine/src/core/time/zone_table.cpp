#include "kiv/engine/core/time/zone_table.h"

namespace kiv {
namespace {

constexpr ZoneName kZoneNames[] = {
    {"hst", -600},      {"akst", -540},    {"pst", -480},        {"la", -480},
    {"sf", -480},       {"seattle", -480}, {"losangeles", -480}, {"sanfrancisco", -480},
    {"mst", -420},      {"pdt", -420},     {"denver", -420},     {"phoenix", -420},
    {"cst", -360},      {"mdt", -360},     {"dallas", -360},     {"chicago", -360},
    {"houston", -360},  {"est", -300},     {"cdt", -300},        {"ny", -300},
    {"miami", -300},    {"boston", -300},  {"newyork", -300},    {"toronto", -300},
    {"edt", -240},      {"z", 0},          {"utc", 0},           {"gmt", 0},
    {"london", 0},      {"bst", 60},       {"cet", 60},          {"rome", 60},
    {"paris", 60},      {"berlin", 60},    {"madrid", 60},       {"brussels", 60},
    {"amsterdam", 60},  {"eet", 120},      {"cest", 120},        {"msk", 180},
    {"eest", 180},      {"dubai", 240},    {"ist", 330},         {"delhi", 330},
    {"mumbai", 330},    {"beijing", 480},  {"shanghai", 480},    {"hongkong", 480},
    {"singapore", 480}, {"jst", 540},      {"kst", 540},         {"tokyo", 540},
    {"seoul", 540},     {"aest", 600},     {"sydney", 600},      {"aedt", 660},
    {"nzst", 720},
};

}  // namespace

std::span<const ZoneName> zone_names() {
  return kZoneNames;
}

}  // namespace kiv
