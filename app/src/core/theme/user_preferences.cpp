/*
 * Hands callers one shared in-memory preferences store, created on first use.
 */
#include "core/theme/user_preferences.h"

namespace kiv {

UserPreferencesStore& inMemoryPreferencesUntilSettingsFile() {
  static InMemoryPreferencesStore store;
  return store;
}

}  // namespace kiv
