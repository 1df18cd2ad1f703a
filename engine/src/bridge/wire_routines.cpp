// The generic wire routine of every synchronous call, made from the call's declaration in the codec
// (kiv/codec/calls.h) and its body (kiv/engine/state/calls/call_bodies.h): the declaration says what
// to decode and encode, so no call's argument order is written here.

#include "kiv/engine/bridge/wire_routines.h"

#include <array>
#include <type_traits>
#include <utility>

#include "kiv/codec/result_message.h"
#include "kiv/engine/state/calls/call_bodies.h"

namespace kiv {
namespace {

using Bytes = std::vector<uint8_t>;

// decltype(auto) hands on the body's exact return type, void included, so routine() can test for a
// body that answers nothing. A call declared with NoArguments drops its empty args and calls a
// body without parameters.
template <class Call, auto Body>
decltype(auto) run_body(typename Call::Args&& args) {
  if constexpr (std::is_same_v<typename Call::Args, wire::NoArguments>) {
    return Body();
  } else {
    return Body(std::move(args));
  }
}

// The result message of a body's answer, checked against the call's declared reply and error side.
template <class Call, class Answer>
Bytes reply_message(Answer&& answer) {
  using Reply = typename Call::Reply;
  using Given = std::remove_cvref_t<Answer>;
  // Tried first, so a body that already encoded its reply sends those bytes unchanged, even for a
  // call with an error side, whose Result check would otherwise refuse the type.
  if constexpr (std::is_same_v<Given, EncodedReply<Reply>>) {
    return std::move(answer.message);
  } else if constexpr (wire::kHasErrorSide<Call>) {
    static_assert(std::is_same_v<Given, Result<Reply>> && std::is_same_v<typename Call::Error, std::string>,
                  "a call with an error side answers its reply or an error, sent as its text");
    // Leaving here on an error means value() is read only from a good result.
    if (!answer.ok()) return wire::error_message(eval_error_display(answer.error()));
    return wire::success_message(answer.value());
  } else {
    static_assert(std::is_same_v<Given, Reply>, "the body answers the call's declared reply");
    return wire::success_message(answer);
  }
}

// Exceptions from decoding or from the body are not caught here; run_guarded, around the
// synchronous entry, turns them into the panic message.
template <class Call, auto Body>
Bytes routine(CallArguments& arguments) {
  static_assert(Call::info.entry != wire::CallEntry::Async);
  typename Call::Args args = arguments.read<typename Call::Args>();
  // Comes before the body so that surplus or missing bytes fail the call before it has any effect.
  // It also frees the argument buffer, so the decoded args must own their data and not point into
  // it.
  arguments.finish();
  if constexpr (std::is_same_v<typename Call::Reply, wire::Unit>) {
    // The call inside decltype is not evaluated, so the body runs once, in the statement after
    // this.
    static_assert(std::is_void_v<decltype(run_body<Call, Body>(std::move(args)))>,
                  "a call without a reply has a body that answers nothing");
    run_body<Call, Body>(std::move(args));
    return wire::unit_success_message();
  } else {
    return reply_message<Call>(run_body<Call, Body>(std::move(args)));
  }
}

struct RoutineRow {
  wire::CallId id;
  WireRoutine routine;
};

// Taking the address instantiates the routine, so its static_asserts check each row when the table
// is built.
template <class Call, auto Body>
constexpr RoutineRow row() {
  return {Call::info.id, &routine<Call, Body>};
}

// Each synchronous call with its body.
constexpr std::array kSyncRoutines = {
    row<calls::ActivityCommand, api_activity_command>(),
    row<calls::ClearRollCache, api_clear_roll_cache>(),
    row<calls::DeleteGlobalFunction, api_delete_global_function>(),
    row<calls::EvaluateDocument, api_evaluate_document>(),
    row<calls::EvaluateDocumentScoped, api_evaluate_document_scoped>(),
    row<calls::ExportFunctionsJson, api_export_functions_json>(),
    row<calls::GetEngineConfigJson, api_engine_config_json>(),
    row<calls::GetExchangeRateStatus, api_exchange_rate_status>(),
    row<calls::GetRollHistory, api_roll_history>(),
    row<calls::GetStreamSlice, api_stream_slice>(),
    row<calls::GetSupportedUnits, api_supported_units>(),
    row<calls::GetSystemTelemetry, api_system_telemetry>(),
    row<calls::Greet, api_greet>(),
    row<calls::ImportFunctionsJson, api_import_functions_json>(),
    row<calls::ListGlobalFunctionsJson, api_export_functions_json>(),
    row<calls::LoadDocument, api_load_document>(),
    row<calls::RefreshExchangeRates, api_refresh_exchange_rates>(),
    row<calls::RerollLine, api_reroll_line>(),
    row<calls::RerollScopedLine, api_reroll_scoped_line>(),
    row<calls::SaveDocument, api_save_document>(),
    row<calls::SaveGlobalFunction, api_save_global_function>(),
    row<calls::UpdateEngineConfigJson, api_update_engine_config_json>(),
    row<calls::ForgetDocument, api_forget_document>(),
    row<calls::EvaluateDocumentDelta, api_evaluate_document_delta>(),
    row<calls::EvaluateDocumentSplice, api_evaluate_document_splice>(),
};

// Every synchronous call of the table has exactly one routine.
constexpr bool routes_every_sync_call() {
  for (const wire::CallInfo& call : wire::kCalls) {
    int routes = 0;
    for (const RoutineRow& row : kSyncRoutines) routes += row.id == call.id ? 1 : 0;
    // A call whose entry is Async needs a count of 0, any other 1: a forgotten row gives 0 and a
    // doubled row 2, and either makes the static_assert below stop the build.
    if (routes != (call.entry != wire::CallEntry::Async ? 1 : 0)) return false;
  }
  return true;
}
static_assert(routes_every_sync_call(), "each call made synchronously is routed once, init_app never");

}  // namespace

WireRoutine sync_wire_routine(wire::CallId id) {
  for (const RoutineRow& row : kSyncRoutines) {
    if (row.id == id) return row.routine;
  }
  // sync_routine_message tests for this null before it calls the routine, and reports the call as
  // reached only through the asynchronous entry.
  return nullptr;
}

}  // namespace kiv
