#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/codec/calls.h"
#include "kiv/codec/records.h"
#include "kiv/engine/model/cancel_mark.h"
#include "kiv/engine/model/eval_error.h"

namespace kiv {

namespace calls = wire::calls;

// The success message of a call, already encoded where the reply was made (the evaluation thread),
// so that only the finished message goes back to the caller.
template <class Reply>
struct EncodedReply {
  std::vector<uint8_t> message;
};

// The bodies of the engine calls, each taking its call's arguments as declared in the codec
// (kiv/codec/calls.h) and returning its reply. The generic routine of the bridge decodes the one
// and encodes the other. A body reports its own failures inside its result; only the activity
// command has an error side.

Result<wire::ActivitySnapshotDto> api_activity_command(const calls::ActivityCommand::Args& args);
void api_clear_roll_cache();
bool api_delete_global_function(const calls::DeleteGlobalFunction::Args& args);
// evaluate_document_scoped with the empty scope.
EncodedReply<wire::DocumentEvaluationResultDto> api_evaluate_document(calls::EvaluateDocument::Args args);
EncodedReply<wire::DocumentEvaluationResultDto> api_evaluate_document_scoped(
    calls::EvaluateDocumentScoped::Args args);
// The same evaluation for an asynchronous request that a newer one may supersede: it checks
// `mark` while it runs and stops early once it is raised (its answer is then to be dropped).
EncodedReply<wire::DocumentEvaluationResultDto> api_evaluate_document_superseded_by(
    calls::EvaluateDocumentScoped::Args args, const CancelMark& mark);
// The evaluation of a sheet for a caller that holds the answer of `known_version`: the lines that
// differ from it, or every line when the sheet's last answer was another.
EncodedReply<wire::DocumentEvaluationDeltaDto> api_evaluate_document_delta(
    calls::EvaluateDocumentDelta::Args args);
EncodedReply<wire::DocumentEvaluationDeltaDto> api_evaluate_document_superseded_by(
    calls::EvaluateDocumentDelta::Args args, const CancelMark& mark);
// The same evaluation of the text the engine holds for the sheet, edited by a splice: none when the
// engine does not hold the text of the version the splice edits; status 1 when the splice does not
// fit that text.
EncodedReply<calls::EvaluateDocumentSplice::Reply> api_evaluate_document_splice(
    calls::EvaluateDocumentSplice::Args args);
EncodedReply<calls::EvaluateDocumentSplice::Reply> api_evaluate_document_superseded_by(
    calls::EvaluateDocumentSplice::Args args, const CancelMark& mark);
// Also the body of list_global_functions_json.
std::string api_export_functions_json();
std::string api_engine_config_json();
wire::FxStatusDto api_exchange_rate_status();
// Drops the activities, roll histories and remembered rolls of one scope.
bool api_forget_document(const calls::ForgetDocument::Args& args);
wire::RollHistoryDto api_roll_history(const calls::GetRollHistory::Args& args);
std::vector<std::string> api_stream_slice(calls::GetStreamSlice::Args args);
std::vector<wire::UnitInfoDto> api_supported_units();
wire::EngineTelemetryDto api_system_telemetry();
std::string api_greet(const calls::Greet::Args& args);
bool api_import_functions_json(const calls::ImportFunctionsJson::Args& args);
// Runs on the worker pool at start-up: switches on stack traces in panic reports.
void api_init_app();
std::string api_load_document(const calls::LoadDocument::Args& args);
bool api_refresh_exchange_rates();
void api_reroll_line(const calls::RerollLine::Args& args);
void api_reroll_scoped_line(const calls::RerollScopedLine::Args& args);
bool api_save_document(const calls::SaveDocument::Args& args);
bool api_save_global_function(const calls::SaveGlobalFunction::Args& args);
bool api_update_engine_config_json(const calls::UpdateEngineConfigJson::Args& args);

// The engine version reported by get_system_telemetry.
inline constexpr std::string_view kEngineVersion = "0.1.0";

}  // namespace kiv
