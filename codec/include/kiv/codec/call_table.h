#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kiv::wire {

// The engine calls, numbered in the alphabetical order of their names. The number travels as the
// function id of every call.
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
};

// Every call but init_app runs synchronously on the caller's thread; init_app answers on a reply port.
enum class CallEntry : uint8_t { Sync, Async };

struct CallInfo {
  CallId id;
  std::string_view name;
  CallEntry entry;
  bool sent_by_app;
};

// The one description of the interface. The dispatch of the engine, the wrappers of the application
// and the interface hash are all built from it.
inline constexpr std::array<CallInfo, 23> kCalls = {{
    {CallId::ActivityCommand, "activity_command", CallEntry::Sync, true},
    {CallId::ClearRollCache, "clear_roll_cache", CallEntry::Sync, false},
    {CallId::DeleteGlobalFunction, "delete_global_function", CallEntry::Sync, true},
    {CallId::EvaluateDocument, "evaluate_document", CallEntry::Sync, false},
    {CallId::EvaluateDocumentScoped, "evaluate_document_scoped", CallEntry::Sync, true},
    {CallId::ExportFunctionsJson, "export_functions_json", CallEntry::Sync, false},
    {CallId::GetEngineConfigJson, "get_engine_config_json", CallEntry::Sync, false},
    {CallId::GetExchangeRateStatus, "get_exchange_rate_status", CallEntry::Sync, true},
    {CallId::GetRollHistory, "get_roll_history", CallEntry::Sync, true},
    {CallId::GetStreamSlice, "get_stream_slice", CallEntry::Sync, true},
    {CallId::GetSupportedUnits, "get_supported_units", CallEntry::Sync, true},
    {CallId::GetSystemTelemetry, "get_system_telemetry", CallEntry::Sync, false},
    {CallId::Greet, "greet", CallEntry::Sync, false},
    {CallId::ImportFunctionsJson, "import_functions_json", CallEntry::Sync, true},
    {CallId::InitApp, "init_app", CallEntry::Async, true},
    {CallId::ListGlobalFunctionsJson, "list_global_functions_json", CallEntry::Sync, true},
    {CallId::LoadDocument, "load_document", CallEntry::Sync, false},
    {CallId::RefreshExchangeRates, "refresh_exchange_rates", CallEntry::Sync, true},
    {CallId::RerollLine, "reroll_line", CallEntry::Sync, false},
    {CallId::RerollScopedLine, "reroll_scoped_line", CallEntry::Sync, true},
    {CallId::SaveDocument, "save_document", CallEntry::Sync, false},
    {CallId::SaveGlobalFunction, "save_global_function", CallEntry::Sync, false},
    {CallId::UpdateEngineConfigJson, "update_engine_config_json", CallEntry::Sync, true},
}};

// The row of a call id; null for an id outside the table.
constexpr const CallInfo* find_call(int32_t id) {
  for (const CallInfo& call : kCalls) {
    if (static_cast<int32_t>(call.id) == id) return &call;
  }
  return nullptr;
}

// Raised whenever a record's layout changes, so that an application built against another layout
// is stopped at start-up even when the call table is the same.
inline constexpr std::string_view kWireLayoutRevision = "kiv-wire-1";

namespace detail {

constexpr uint32_t kFnvOffset = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;

constexpr uint32_t fnv1a(uint32_t hash, std::string_view bytes) {
  for (char c : bytes) {
    hash ^= static_cast<uint8_t>(c);
    hash *= kFnvPrime;
  }
  return hash;
}

constexpr uint32_t fnv1a_number(uint32_t hash, int32_t number) {
  char digits[12] = {};
  int length = 0;
  uint32_t rest = static_cast<uint32_t>(number);
  do {
    digits[length++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  for (int i = length - 1; i >= 0; --i) hash = fnv1a(hash, std::string_view(&digits[i], 1));
  return hash;
}

}  // namespace detail

// FNV-1a over the layout revision and, per call, ";id:name:entry" (entry "sync" or "async"). The engine
// exports it and the application compares it with its own copy before its first call.
constexpr uint32_t interface_hash() {
  uint32_t hash = detail::fnv1a(detail::kFnvOffset, kWireLayoutRevision);
  for (const CallInfo& call : kCalls) {
    hash = detail::fnv1a(hash, ";");
    hash = detail::fnv1a_number(hash, static_cast<int32_t>(call.id));
    hash = detail::fnv1a(hash, ":");
    hash = detail::fnv1a(hash, call.name);
    hash = detail::fnv1a(hash, call.entry == CallEntry::Sync ? ":sync" : ":async");
  }
  return hash;
}

inline constexpr uint32_t kInterfaceHash = interface_hash();

}  // namespace kiv::wire
