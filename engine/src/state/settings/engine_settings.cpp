/*
 * Turns a settings text into a change of a cell and of the atomics the refresh thread reads. Both
 * change under the cell's write lock, so two updates at once cannot leave the interval of one
 * beside the record of the other.
 */
#include "kiv/engine/state/settings/engine_settings.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "kiv/engine/state/settings/engine_config_json.h"

namespace kiv {
namespace {

// Done while the write side is held, after every accepted update.
void follow_settings(RateSyncValues& sync, const EngineConfig& config) {
  sync.enabled.store(config.auto_currency_sync, std::memory_order_relaxed);
  // A stored interval of 1 is published as 5, while the stored record keeps its 1.
  sync.interval_mins.store(std::max(kMinRateSyncMinutes, config.sync_interval_mins),
                           std::memory_order_relaxed);
}

}  // namespace

EngineConfig SettingsCell::copy() const {
  std::shared_lock reading(lock_);
  if (poisoned_.load(std::memory_order_acquire)) return engine_config_default();
  return value_;
}

bool update_engine_config(SettingsCell& cell, RateSyncValues& sync, std::string_view json) {
  if (std::optional<EngineConfig> complete = read_engine_config(json)) {
    bool replaced = cell.write([&](EngineConfig& stored) {
      stored = std::move(*complete);
      follow_settings(sync, stored);
    });
    // A poisoned cell refuses this write and control falls through; the patch write below is then
    // refused as well, so the answer is still false.
    if (replaced) return true;
  }
  std::optional<EngineConfigPatch> patch = read_engine_config_patch(json);
  if (!patch) return false;
  return cell.write([&](EngineConfig& stored) {
    apply_engine_config_patch(stored, *patch);
    follow_settings(sync, stored);
  });
}

SettingsCell& engine_settings() {
  static SettingsCell* const settings = new SettingsCell();  // lives until the process ends
  return *settings;
}

EngineConfig current_engine_config() {
  return engine_settings().copy();
}

RateSyncValues& rate_sync_values() {
  static RateSyncValues* const values = new RateSyncValues();
  return *values;
}

}  // namespace kiv
