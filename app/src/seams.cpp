// The stand-ins listed in seams.h.
#include "kiv/app/seams.h"

#include "kiv/app/features/editor/services/function_library_access.h"

namespace kiv {

FunctionLibraryAccess& emptyFunctionLibrary() {
  static UnavailableFunctionLibrary library;
  return library;
}

}  // namespace kiv
