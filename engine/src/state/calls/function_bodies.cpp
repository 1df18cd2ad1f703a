// The bodies of the saved-function calls, on the process-wide store.

#include "kiv/engine/state/calls/call_bodies.h"
#include "kiv/engine/state/functions/function_registry.h"
#include "kiv/engine/state/functions/starter_functions.h"

namespace kiv {

bool api_save_global_function(const calls::SaveGlobalFunction::Args& args) {
  const int64_t now = unix_seconds_now();
  CustomFunction function = args.is_constant ? new_custom_constant(args.name, args.body, now)
                                             : new_custom_function(args.name, args.params, args.body, now);
  // A given description is kept as it came, blanks included.
  if (args.description) function.description = *args.description;
  return function_registry()->save(std::move(function));
}

bool api_import_functions_json(const calls::ImportFunctionsJson::Args& args) {
  return function_registry()->import(args.json);
}

bool api_delete_global_function(const calls::DeleteGlobalFunction::Args& args) {
  return function_registry()->remove(args.name);
}

std::string api_export_functions_json() {
  return function_registry()->export_text();
}

}  // namespace kiv
