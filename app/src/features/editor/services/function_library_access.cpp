/*
 * Hands out one empty function library, built on first use.
 */
#include "features/editor/services/function_library_access.h"

namespace kiv {

FunctionLibraryAccess& functionLibraryUntilFunctionStore() {
  static UnavailableFunctionLibrary library;
  return library;
}

}  // namespace kiv
