#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/codec/records.h"
#include "kiv/engine/model/eval_error.h"

namespace kiv {

// The bodies of the engine calls, called by their wire routines with the decoded arguments. A body
// reports its own failures inside its result; only the activity command has an error side. Bodies
// whose engine state this engine does not hold yet end the call through feature_unavailable.

Result<wire::ActivitySnapshot> api_activity_command(const std::string& activity_id,
                                                    wire::ActivityCommand command);
void api_clear_roll_cache();
bool api_delete_global_function(const std::string& name);
// The success message of an evaluation; evaluate_document is this with the empty scope.
std::vector<uint8_t> api_evaluate_document(std::string text, std::string scope_id);
std::string api_export_functions_json();
std::string api_engine_config_json();
wire::FxStatusDto api_exchange_rate_status();
wire::RollHistory api_roll_history(const std::string& scope_id, uint64_t line_index);
std::vector<std::string> api_stream_slice(std::string text, uint64_t line_index, uint64_t offset,
                                          uint64_t count);
std::vector<wire::UnitInfoDto> api_supported_units();
wire::EngineTelemetry api_system_telemetry();
std::string api_greet(std::string_view name);
bool api_import_functions_json(const std::string& json);
// Runs on the worker pool at start-up: switches on stack traces in panic reports.
void api_init_app();
std::string api_load_document(const std::string& path);
bool api_refresh_exchange_rates();
void api_reroll_line(uint64_t line_index);
void api_reroll_scoped_line(const std::string& scope_id, uint64_t line_index);
bool api_save_document(const std::string& path, const std::string& content,
                       const std::vector<std::string>& results, const std::string& format,
                       std::optional<double> sum, std::optional<double> average);
bool api_save_global_function(const std::string& name, const std::vector<std::string>& params,
                              const std::string& body, const std::optional<std::string>& description,
                              bool is_constant);
bool api_update_engine_config_json(std::string_view json);

// The engine version reported by get_system_telemetry.
inline constexpr std::string_view kEngineVersion = "0.1.0";

}  // namespace kiv
