// The bodies that stand on the engine's own tables and settings.

#include "kiv/engine/core/units/unit_table.h"
#include "kiv/engine/core/units/units.h"
#include "kiv/engine/state/calls/call_bodies.h"
#include "kiv/engine/state/panic_trace.h"
#include "kiv/engine/state/rates/rate_service.h"
#include "kiv/engine/state/settings/engine_config_json.h"
#include "kiv/engine/state/settings/engine_settings.h"

namespace kiv {

std::string api_greet(const calls::Greet::Args& args) {
  return "Hello, " + args.name + "!";
}

wire::EngineTelemetryDto api_system_telemetry() {
  engine_unit_registry();
  return wire::EngineTelemetryDto{std::string(kEngineVersion), unit_table().size()};
}

std::vector<wire::UnitInfoDto> api_supported_units() {
  engine_unit_registry();
  return collect_unit_infos();
}

void api_init_app() {
  install_panic_trace_hook();
}

std::string api_engine_config_json() {
  return serialize_engine_config(current_engine_config());
}

// The rate service starts after the first settings, so that automatic sync turned off at start-up
// means no fetch at all.
bool api_update_engine_config_json(const calls::UpdateEngineConfigJson::Args& args) {
  const bool updated = update_engine_config(engine_settings(), rate_sync_values(), args.json);
  rates::rate_service().start();
  return updated;
}

}  // namespace kiv
