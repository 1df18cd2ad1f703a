// The bodies that stand on the engine's own tables and settings.

#include "kiv/engine/state/calls/call_bodies.h"
#include "kiv/engine/state/settings/engine_config_json.h"
#include "kiv/engine/state/settings/engine_settings.h"
#include "kiv/engine/state/panic_trace.h"
#include "kiv/engine/core/units/unit_table.h"
#include "kiv/engine/core/units/units.h"

namespace kiv {

std::string api_greet(std::string_view name) {
  return "Hello, " + std::string(name) + "!";
}

wire::EngineTelemetry api_system_telemetry() {
  engine_unit_registry();
  return wire::EngineTelemetry{std::string(kEngineVersion), unit_table().size()};
}

std::vector<wire::UnitInfoDto> api_supported_units() {
  engine_unit_registry();
  std::vector<UnitInfoDto> infos = collect_unit_infos();
  std::vector<wire::UnitInfoDto> units;
  units.reserve(infos.size());
  for (UnitInfoDto& info : infos) {
    units.push_back(
        {std::move(info.name), std::move(info.symbol), std::move(info.category), std::move(info.aliases)});
  }
  return units;
}

void api_init_app() {
  install_panic_trace_hook();
}

std::string api_engine_config_json() {
  return serialize_engine_config(current_engine_config());
}

bool api_update_engine_config_json(std::string_view json) {
  return update_engine_config(engine_settings(), rate_sync_values(), json);
}

}  // namespace kiv
