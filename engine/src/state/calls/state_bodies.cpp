// The bodies that rest on engine state this engine does not hold yet: roll histories, activities,
// saved functions, exchange rates and document files. Each answers through feature_unavailable
// until its state exists; none fakes a result.

#include "kiv/engine/state/calls/call_bodies.h"
#include "kiv/engine/state/calls/feature_unavailable.h"

namespace kiv {
namespace {

constexpr std::string_view kRollHistory = "roll history";
constexpr std::string_view kActivities = "activities";
constexpr std::string_view kSavedFunctions = "saved functions";
constexpr std::string_view kExchangeRates = "exchange rates";
constexpr std::string_view kDocumentFiles = "document files";

}  // namespace

wire::RollHistory api_roll_history(const std::string&, uint64_t) {
  feature_unavailable(kRollHistory);
}

Result<wire::ActivitySnapshot> api_activity_command(const std::string&, wire::ActivityCommand) {
  feature_unavailable(kActivities);
}

bool api_delete_global_function(const std::string&) {
  feature_unavailable(kSavedFunctions);
}
std::string api_export_functions_json() {
  feature_unavailable(kSavedFunctions);
}
bool api_import_functions_json(const std::string&) {
  feature_unavailable(kSavedFunctions);
}
bool api_save_global_function(const std::string&, const std::vector<std::string>&, const std::string&,
                              const std::optional<std::string>&, bool) {
  feature_unavailable(kSavedFunctions);
}

wire::FxStatusDto api_exchange_rate_status() {
  feature_unavailable(kExchangeRates);
}
bool api_refresh_exchange_rates() {
  feature_unavailable(kExchangeRates);
}

std::string api_load_document(const std::string&) {
  feature_unavailable(kDocumentFiles);
}
bool api_save_document(const std::string&, const std::string&, const std::vector<std::string>&,
                       const std::string&, std::optional<double>, std::optional<double>) {
  feature_unavailable(kDocumentFiles);
}

}  // namespace kiv
