#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kiv/codec/records.h"

// The engine calls, each declared once: its id and name, its entry, whether the application sends
// it, its arguments (a record whose fields are the arguments in wire order), its reply and its
// error side. The engine's dispatcher decodes the arguments and encodes the reply from these
// declarations, the application's client encodes and decodes the same ones, and the interface hash
// is computed from them (interface_hash.h).

namespace kiv::wire {

// The calls: the first 23 numbered in the alphabetical order of their names, later ones appended
// after them so that no earlier call changes its number. The number travels as the function id of
// every call.
enum class CallId : int32_t {
  ActivityCommand = 1,
  ClearRollCache = 2,
  DeleteGlobalFunction = 3,
  EvaluateDocument = 4,
  EvaluateDocumentScoped = 5,
  ExportFunctionsJson = 6,
  GetEngineConfigJson = 7,
  GetExchangeRateStatus = 8,
  GetRollHistory = 9,
  GetStreamSlice = 10,
  GetSupportedUnits = 11,
  GetSystemTelemetry = 12,
  Greet = 13,
  ImportFunctionsJson = 14,
  InitApp = 15,
  ListGlobalFunctionsJson = 16,
  LoadDocument = 17,
  RefreshExchangeRates = 18,
  RerollLine = 19,
  RerollScopedLine = 20,
  SaveDocument = 21,
  SaveGlobalFunction = 22,
  UpdateEngineConfigJson = 23,
  ForgetDocument = 24,
  EvaluateDocumentDelta = 25,
  EvaluateDocumentSplice = 26,
};

// How a call is made. Sync: on the caller's thread, through the synchronous entry. Async: queued
// on the engine's worker through the asynchronous entry and answered on a reply port. Either: both
// ways; made asynchronously it runs on the engine's worker, and a newer asynchronous request of the
// same scope supersedes it (its answer is then the panic status, which the application drops).
enum class CallEntry : uint8_t { Sync, Async, Either };

struct CallInfo {
  CallId id;
  std::string_view name;
  CallEntry entry;
  bool sent_by_app;
};

// The arguments of a call that takes none: an empty argument message.
struct NoArguments {
  bool operator==(const NoArguments&) const = default;
  template <class R, class F>
  static constexpr void fields(R&, F&&) {}
};

// The reply of a call that answers nothing but success: no payload after the status byte.
using Unit = std::monostate;

// The error side of every call but activity_command: such a call never answers status 1.
struct NoError {};

namespace calls {

struct ActivityCommand {
  static constexpr CallInfo info{CallId::ActivityCommand, "activity_command", CallEntry::Sync, true};
  struct Args {
    std::string activity_id;
    wire::ActivityCommand command = wire::ActivityCommand::Activate;
    template <class R, class F>
    static constexpr void fields(R& r, F&& f) {
      f(r.activity_id);
      f(r.command);
    }
  };
  using Reply = ActivitySnapshotDto;
  using Error = std::string;  // status 1: the engine's text
};

struct ClearRollCache {
  static constexpr CallInfo info{CallId::ClearRollCache, "clear_roll_cache", CallEntry::Sync, false};
  using Args = NoArguments;
  using Reply = Unit;
  using Error = NoError;
};

struct DeleteGlobalFunction {
  static constexpr CallInfo info{CallId::DeleteGlobalFunction, "delete_global_function", CallEntry::Sync,
                                 true};
  struct Args {
    std::string name;
    template <class R, class F>
    static constexpr void fields(R& r, F&& f) {
      f(r.name);
    }
  };
  using Reply = bool;
  using Error = NoError;
};

// evaluate_document_scoped with the empty scope.
struct EvaluateDocument {
  static constexpr CallInfo info{CallId::EvaluateDocument, "evaluate_document", CallEntry::Sync, false};
  struct Args {
    std::string text;
    template <class R, class F>
    static constexpr void fields(R& r, F&& f) {
      f(r.text);
    }
  };
  using Reply = DocumentEvaluationResultDto;
  using Error = NoError;
};

// The application's evaluation of a sheet: made asynchronously, so typing never waits for it.
struct EvaluateDocumentScoped {
  static constexpr CallInfo info{CallId::EvaluateDocumentScoped, "evaluate_document_scoped",
                                 CallEntry::Either, true};
  struct Args {
    std::string text;
    std::string scope_id;  // keeps the rolls, activities and roll history of one sheet apart
    template <class R, class F>
    static constexpr void fields(R& r, F&& f) {
      f(r.text);
      f(r.scope_id);
    }
  };
  using Reply = DocumentEvaluationResultDto;
  using Error = NoError;
};

struct ExportFunctionsJson {
  static constexpr CallInfo info{CallId::ExportFunctionsJson, "export_functions_json", CallEntry::Sync,
                                 false};
  using Args = NoArguments;
  using Reply = std::string;
  using Error = NoError;
};

struct GetEngineConfigJson {
  static constexpr CallInfo info{CallId::GetEngineConfigJson, "get_engine_config_json", CallEntry::Sync,
                                 false};
  using Args = NoArguments;
  using Reply = std::string;
  using Error = NoError;
};

struct GetExchangeRateStatus {
  static constexpr CallInfo info{CallId::GetExchangeRateStatus, "get_exchange_rate_status", CallEntry::Sync,
                                 true};
  using Args = NoArguments;
  using Reply = FxStatusDto;
  using Error = NoError;
};

struct GetRollHistory {
  static constexpr CallInfo info{CallId::GetRollHistory, "get_roll_history", CallEntry::Sync, true};
  struct Args {
    std::string scope_id;
    uint64_t line_index = 0;  // from 0
    template <class R, class F>
    static constexpr void fields(R& r, F&& f) {
      f(r.scope_id);
      f(r.line_index);
    }
  };
  using Reply = RollHistoryDto;
  using Error = NoError;
};

// Elements [offset, offset + count) of the stream that line `line_index` of the sheet `text` gives.
struct GetStreamSlice {
  static constexpr CallInfo info{CallId::GetStreamSlice, "get_stream_slice", CallEntry::Sync, true};
  struct Args {
    std::string text;
    uint64_t line_index = 0;
    uint64_t offset = 0;
    uint64_t count = 0;
    template <class R, class F>
    static constexpr void fields(R& r, F&& f) {
      f(r.text);
      f(r.line_index);
      f(r.offset);
      f(r.count);
    }
  };
  using Reply = std::vector<std::string>;
  using Error = NoError;
};

struct GetSupportedUnits {
  static constexpr CallInfo info{CallId::GetSupportedUnits, "get_supported_units", CallEntry::Sync, true};
  using Args = NoArguments;
  using Reply = std::vector<UnitInfoDto>;
  using Error = NoError;
};

struct GetSystemTelemetry {
  static constexpr CallInfo info{CallId::GetSystemTelemetry, "get_system_telemetry", CallEntry::Sync, false};
  using Args = NoArguments;
  using Reply = EngineTelemetryDto;
  using Error = NoError;
};

struct Greet {
  static constexpr CallInfo info{CallId::Greet, "greet", CallEntry::Sync, false};
  struct Args {
    std::string name;
    template <class R, class F>
    static constexpr void fields(R& r, F&& f) {
      f(r.name);
    }
  };
  using Reply = std::string;
  using Error = NoError;
};

struct ImportFunctionsJson {
  static constexpr CallInfo info{CallId::ImportFunctionsJson, "import_functions_json", CallEntry::Sync, true};
  struct Args {
    std::string json;
    template <class R, class F>
    static constexpr void fields(R& r, F&& f) {
      f(r.json);
    }
  };
  using Reply = bool;
  using Error = NoError;
};

// The one asynchronous call: the application sends it once at start-up and awaits its reply port.
struct InitApp {
  static constexpr CallInfo info{CallId::InitApp, "init_app", CallEntry::Async, true};
  using Args = NoArguments;
  using Reply = Unit;
  using Error = NoError;
};

// The same body as export_functions_json.
struct ListGlobalFunctionsJson {
  static constexpr CallInfo info{CallId::ListGlobalFunctionsJson, "list_global_functions_json",
                                 CallEntry::Sync, true};
  using Args = NoArguments;
  using Reply = std::string;
  using Error = NoError;
};

struct LoadDocument {
  static constexpr CallInfo info{CallId::LoadDocument, "load_document", CallEntry::Sync, false};
  struct Args {
    std::string path;
    template <class R, class F>
    static constexpr void fields(R& r, F&& f) {
      f(r.path);
    }
  };
  using Reply = std::string;
  using Error = NoError;
};

// Asks for a fetch of the exchange rates and answers true at once, without waiting for it: the
// fetch's outcome shows in the exchange-rate status.
struct RefreshExchangeRates {
  static constexpr CallInfo info{CallId::RefreshExchangeRates, "refresh_exchange_rates", CallEntry::Sync,
                                 true};
  using Args = NoArguments;
  using Reply = bool;
  using Error = NoError;
};

// Forgets the remembered rolls of a line in every scope.
struct RerollLine {
  static constexpr CallInfo info{CallId::RerollLine, "reroll_line", CallEntry::Sync, false};
  struct Args {
    uint64_t line_index = 0;
    template <class R, class F>
    static constexpr void fields(R& r, F&& f) {
      f(r.line_index);
    }
  };
  using Reply = Unit;
  using Error = NoError;
};

// Forgets the remembered rolls of a line in one scope.
struct RerollScopedLine {
  static constexpr CallInfo info{CallId::RerollScopedLine, "reroll_scoped_line", CallEntry::Sync, true};
  struct Args {
    std::string scope_id;
    uint64_t line_index = 0;
    template <class R, class F>
    static constexpr void fields(R& r, F&& f) {
      f(r.scope_id);
      f(r.line_index);
    }
  };
  using Reply = Unit;
  using Error = NoError;
};

struct SaveDocument {
  static constexpr CallInfo info{CallId::SaveDocument, "save_document", CallEntry::Sync, false};
  struct Args {
    std::string path;
    std::string content;
    std::vector<std::string> results;
    std::string format;
    std::optional<double> sum;
    std::optional<double> average;
    template <class R, class F>
    static constexpr void fields(R& r, F&& f) {
      f(r.path);
      f(r.content);
      f(r.results);
      f(r.format);
      f(r.sum);
      f(r.average);
    }
  };
  using Reply = bool;
  using Error = NoError;
};

struct SaveGlobalFunction {
  static constexpr CallInfo info{CallId::SaveGlobalFunction, "save_global_function", CallEntry::Sync, false};
  struct Args {
    std::string name;
    std::vector<std::string> params;
    std::string body;
    std::optional<std::string> description;
    bool is_constant = false;
    template <class R, class F>
    static constexpr void fields(R& r, F&& f) {
      f(r.name);
      f(r.params);
      f(r.body);
      f(r.description);
      f(r.is_constant);
    }
  };
  using Reply = bool;
  using Error = NoError;
};

struct UpdateEngineConfigJson {
  static constexpr CallInfo info{CallId::UpdateEngineConfigJson, "update_engine_config_json", CallEntry::Sync,
                                 true};
  struct Args {
    std::string json;
    template <class R, class F>
    static constexpr void fields(R& r, F&& f) {
      f(r.json);
    }
  };
  using Reply = bool;
  using Error = NoError;
};

// Forgets everything the engine keeps for one scope: its lines' activities, roll histories and
// remembered rolls. The application sends it when a sheet is gone for good, so that a long session
// does not keep the state of every sheet it ever had. Answers whether the scope held anything.
struct ForgetDocument {
  static constexpr CallInfo info{CallId::ForgetDocument, "forget_document", CallEntry::Sync, true};
  struct Args {
    std::string scope_id;
    template <class R, class F>
    static constexpr void fields(R& r, F&& f) {
      f(r.scope_id);
    }
  };
  using Reply = bool;
  using Error = NoError;
};

// evaluate_document_scoped for a caller that keeps the answers: answered with the lines that
// differ from the answer of `known_version`, when the engine made that answer of the sheet last
// (otherwise, and with 0, with every line). Made asynchronously like evaluate_document_scoped, and
// superseded the same way by a newer request of the same scope.
struct EvaluateDocumentDelta {
  static constexpr CallInfo info{CallId::EvaluateDocumentDelta, "evaluate_document_delta", CallEntry::Either,
                                 true};
  struct Args {
    std::string text;
    std::string scope_id;
    uint64_t known_version = 0;  // the version of the answer the caller holds; 0: none
    template <class R, class F>
    static constexpr void fields(R& r, F&& f) {
      f(r.text);
      f(r.scope_id);
      f(r.known_version);
    }
  };
  using Reply = DocumentEvaluationDeltaDto;
  using Error = NoError;
};

// evaluate_document_delta for a caller that sends only what it changed: the text the engine holds
// for the sheet, the text of the answer `base_version`, with the bytes [start, start + removed)
// replaced by `inserted` (offsets and lengths in bytes of UTF-8), is evaluated and answered as
// evaluate_document_delta answers. Answered with none when the engine no longer holds the text of
// that version (the caller then sends the whole text), and with an error when the splice does not
// fit that text: it reaches past its end, or cuts a character in two. Made asynchronously like the
// other sheet evaluations, and superseded the same way.
struct EvaluateDocumentSplice {
  static constexpr CallInfo info{CallId::EvaluateDocumentSplice, "evaluate_document_splice",
                                 CallEntry::Either, true};
  struct Args {
    std::string scope_id;
    uint64_t base_version = 0;
    uint64_t start = 0;
    uint64_t removed = 0;
    std::string inserted;
    template <class R, class F>
    static constexpr void fields(R& r, F&& f) {
      f(r.scope_id);
      f(r.base_version);
      f(r.start);
      f(r.removed);
      f(r.inserted);
    }
  };
  using Reply = std::optional<DocumentEvaluationDeltaDto>;
  using Error = std::string;  // status 1: why the splice does not fit the text
};

}  // namespace calls

// A list of call declarations: the interface is the list of all of them, in id order.
template <class... Calls>
struct CallList {};

using AllCalls =
    CallList<calls::ActivityCommand, calls::ClearRollCache, calls::DeleteGlobalFunction,
             calls::EvaluateDocument, calls::EvaluateDocumentScoped, calls::ExportFunctionsJson,
             calls::GetEngineConfigJson, calls::GetExchangeRateStatus, calls::GetRollHistory,
             calls::GetStreamSlice, calls::GetSupportedUnits, calls::GetSystemTelemetry, calls::Greet,
             calls::ImportFunctionsJson, calls::InitApp, calls::ListGlobalFunctionsJson, calls::LoadDocument,
             calls::RefreshExchangeRates, calls::RerollLine, calls::RerollScopedLine, calls::SaveDocument,
             calls::SaveGlobalFunction, calls::UpdateEngineConfigJson, calls::ForgetDocument,
             calls::EvaluateDocumentDelta, calls::EvaluateDocumentSplice>;

// Whether a call answers status 1 with an error value.
template <class Call>
inline constexpr bool kHasErrorSide = !std::is_same_v<typename Call::Error, NoError>;

}  // namespace kiv::wire
