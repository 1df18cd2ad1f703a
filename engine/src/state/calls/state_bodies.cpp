// The bodies that rest on engine state this engine does not hold yet: roll histories, activities,
// saved functions and document files. Each answers through feature_unavailable
// until its state exists; none fakes a result.

#include "kiv/engine/model/seams.h"
#include "kiv/engine/state/calls/call_bodies.h"

namespace kiv {

wire::RollHistoryDto api_roll_history(const calls::GetRollHistory::Args&) {
  feature_unavailable(seams::kRollHistory);
}

Result<wire::ActivitySnapshotDto> api_activity_command(const calls::ActivityCommand::Args&) {
  feature_unavailable(seams::kActivities);
}

bool api_delete_global_function(const calls::DeleteGlobalFunction::Args&) {
  feature_unavailable(seams::kSavedFunctions);
}
std::string api_export_functions_json() {
  feature_unavailable(seams::kSavedFunctions);
}
bool api_import_functions_json(const calls::ImportFunctionsJson::Args&) {
  feature_unavailable(seams::kSavedFunctions);
}
bool api_save_global_function(const calls::SaveGlobalFunction::Args&) {
  feature_unavailable(seams::kSavedFunctions);
}

std::string api_load_document(const calls::LoadDocument::Args&) {
  feature_unavailable(seams::kDocumentFiles);
}
bool api_save_document(const calls::SaveDocument::Args&) {
  feature_unavailable(seams::kDocumentFiles);
}

}  // namespace kiv
