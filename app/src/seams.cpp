// The stand-ins listed in seams.h.
#include "kiv/app/seams.h"

#include "kiv/app/core/theme/user_preferences.h"
#include "kiv/app/features/editor/services/editor_settings.h"
#include "kiv/app/features/editor/services/function_library_access.h"

namespace kiv {

EditorSettingsSource& inMemoryEditorSettings() {
  static InMemoryEditorSettings* const shared = new InMemoryEditorSettings();
  return *shared;
}

FunctionLibraryAccess& emptyFunctionLibrary() {
  static UnavailableFunctionLibrary library;
  return library;
}

UserPreferencesStore& inMemoryUserPreferences() {
  static InMemoryPreferencesStore store;
  return store;
}

}  // namespace kiv
