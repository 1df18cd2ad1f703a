#include "kiv/engine/bridge/wire_routines.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "kiv/engine/state/calls/call_bodies.h"
#include "kiv/engine/state/calls/result_messages.h"

namespace kiv {
namespace {

using wire::CallId;
using Bytes = std::vector<uint8_t>;
using Texts = std::vector<std::string>;

Bytes activity_command(CallArguments& args) {
  auto activity_id = args.read<std::string>();
  auto command = args.read<wire::ActivityCommand>();
  args.finish();
  Result<wire::ActivitySnapshot> answer = api_activity_command(activity_id, command);
  if (!answer.ok()) return error_message(eval_error_display(answer.error()));
  return success_message(answer.value());
}

Bytes clear_roll_cache(CallArguments& args) {
  args.finish();
  api_clear_roll_cache();
  return unit_success_message();
}

Bytes delete_global_function(CallArguments& args) {
  auto name = args.read<std::string>();
  args.finish();
  return success_message(api_delete_global_function(name));
}

Bytes evaluate_document(CallArguments& args) {
  auto text = args.read<std::string>();
  args.finish();
  return api_evaluate_document(std::move(text), "");
}

Bytes evaluate_document_scoped(CallArguments& args) {
  auto text = args.read<std::string>();
  auto scope_id = args.read<std::string>();
  args.finish();
  return api_evaluate_document(std::move(text), std::move(scope_id));
}

// Shared by export_functions_json and list_global_functions_json.
Bytes export_functions_json(CallArguments& args) {
  args.finish();
  return success_message(api_export_functions_json());
}

Bytes get_engine_config_json(CallArguments& args) {
  args.finish();
  return success_message(api_engine_config_json());
}

Bytes get_exchange_rate_status(CallArguments& args) {
  args.finish();
  return success_message(api_exchange_rate_status());
}

Bytes get_roll_history(CallArguments& args) {
  auto scope_id = args.read<std::string>();
  auto line_index = args.read<uint64_t>();
  args.finish();
  return success_message(api_roll_history(scope_id, line_index));
}

Bytes get_stream_slice(CallArguments& args) {
  auto text = args.read<std::string>();
  auto line_index = args.read<uint64_t>();
  auto offset = args.read<uint64_t>();
  auto count = args.read<uint64_t>();
  args.finish();
  return success_message(api_stream_slice(std::move(text), line_index, offset, count));
}

Bytes get_supported_units(CallArguments& args) {
  args.finish();
  return success_message(api_supported_units());
}

Bytes get_system_telemetry(CallArguments& args) {
  args.finish();
  return success_message(api_system_telemetry());
}

Bytes greet(CallArguments& args) {
  auto name = args.read<std::string>();
  args.finish();
  return success_message(api_greet(name));
}

Bytes import_functions_json(CallArguments& args) {
  auto json = args.read<std::string>();
  args.finish();
  return success_message(api_import_functions_json(json));
}

Bytes load_document(CallArguments& args) {
  auto path = args.read<std::string>();
  args.finish();
  return success_message(api_load_document(path));
}

Bytes refresh_exchange_rates(CallArguments& args) {
  args.finish();
  return success_message(api_refresh_exchange_rates());
}

Bytes reroll_line(CallArguments& args) {
  auto line_index = args.read<uint64_t>();
  args.finish();
  api_reroll_line(line_index);
  return unit_success_message();
}

Bytes reroll_scoped_line(CallArguments& args) {
  auto scope_id = args.read<std::string>();
  auto line_index = args.read<uint64_t>();
  args.finish();
  api_reroll_scoped_line(scope_id, line_index);
  return unit_success_message();
}

Bytes save_document(CallArguments& args) {
  auto path = args.read<std::string>();
  auto content = args.read<std::string>();
  auto results = args.read<Texts>();
  auto format = args.read<std::string>();
  auto sum = args.read<std::optional<double>>();
  auto average = args.read<std::optional<double>>();
  args.finish();
  return success_message(api_save_document(path, content, results, format, sum, average));
}

Bytes save_global_function(CallArguments& args) {
  auto name = args.read<std::string>();
  auto params = args.read<Texts>();
  auto body = args.read<std::string>();
  auto description = args.read<std::optional<std::string>>();
  auto is_constant = args.read<bool>();
  args.finish();
  return success_message(api_save_global_function(name, params, body, description, is_constant));
}

Bytes update_engine_config_json(CallArguments& args) {
  auto json = args.read<std::string>();
  args.finish();
  return success_message(api_update_engine_config_json(json));
}

constexpr std::array<std::pair<CallId, WireRoutine>, 22> kSyncRoutines = {{
    {CallId::ActivityCommand, activity_command},
    {CallId::ClearRollCache, clear_roll_cache},
    {CallId::DeleteGlobalFunction, delete_global_function},
    {CallId::EvaluateDocument, evaluate_document},
    {CallId::EvaluateDocumentScoped, evaluate_document_scoped},
    {CallId::ExportFunctionsJson, export_functions_json},
    {CallId::GetEngineConfigJson, get_engine_config_json},
    {CallId::GetExchangeRateStatus, get_exchange_rate_status},
    {CallId::GetRollHistory, get_roll_history},
    {CallId::GetStreamSlice, get_stream_slice},
    {CallId::GetSupportedUnits, get_supported_units},
    {CallId::GetSystemTelemetry, get_system_telemetry},
    {CallId::Greet, greet},
    {CallId::ImportFunctionsJson, import_functions_json},
    {CallId::ListGlobalFunctionsJson, export_functions_json},
    {CallId::LoadDocument, load_document},
    {CallId::RefreshExchangeRates, refresh_exchange_rates},
    {CallId::RerollLine, reroll_line},
    {CallId::RerollScopedLine, reroll_scoped_line},
    {CallId::SaveDocument, save_document},
    {CallId::SaveGlobalFunction, save_global_function},
    {CallId::UpdateEngineConfigJson, update_engine_config_json},
}};

}  // namespace

WireRoutine sync_wire_routine(CallId id) {
  for (const auto& [call, routine] : kSyncRoutines) {
    if (call == id) return routine;
  }
  return nullptr;
}

}  // namespace kiv
