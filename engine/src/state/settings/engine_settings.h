#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <string_view>

#include "kiv/engine/core/settings/engine_config.h"

namespace kiv {

// A settings value behind a reader-writer lock. A writer that fails while holding the lock leaves
// it poisoned for good: copies then answer the defaults and updates are refused.
class SettingsCell {
 public:
  // A deep copy of the stored value, or fresh defaults when poisoned.
  EngineConfig copy() const;

  // Runs `change` on the stored value under the write lock. False, with nothing run, when poisoned;
  // an exception out of `change` poisons the cell and is passed on.
  template <class F>
  bool write(F&& change) {
    std::unique_lock writing(lock_);
    if (poisoned_.load(std::memory_order_acquire)) return false;
    writes_.fetch_add(1, std::memory_order_acq_rel);
    try {
      change(value_);
    } catch (...) {
      poisoned_.store(true, std::memory_order_release);
      throw;
    }
    return true;
  }

  bool poisoned() const { return poisoned_.load(std::memory_order_acquire); }
  // Raised by every write, whether or not it changes a value: what was evaluated under the
  // settings before a write is evaluated afresh after it.
  uint64_t writes() const { return writes_.load(std::memory_order_acquire); }

 private:
  mutable std::shared_mutex lock_;
  EngineConfig value_ = engine_config_default();
  std::atomic<bool> poisoned_{false};
  std::atomic<uint64_t> writes_{0};
};

// What the settings tell the exchange-rate refresh thread, which reads them without a lock.
struct RateSyncValues {
  std::atomic<uint32_t> interval_mins{60};  // at least 5
  std::atomic<bool> enabled{true};
};

// The shortest interval the refresh thread waits, whatever the settings say.
inline constexpr uint32_t kMinRateSyncMinutes = 5;

// Applies a settings text: a complete record replaces the whole value; otherwise a partial record
// changes the members it holds. Either way the refresh values follow the merged settings. False,
// with nothing changed, for a text that is neither or a poisoned cell.
bool update_engine_config(SettingsCell& cell, RateSyncValues& sync, std::string_view json);

// The process-wide settings, created with the defaults on first use.
SettingsCell& engine_settings();
EngineConfig current_engine_config();

// The process-wide refresh values.
RateSyncValues& rate_sync_values();
inline uint32_t rate_sync_interval_mins() {
  return rate_sync_values().interval_mins.load(std::memory_order_relaxed);
}
inline bool rate_sync_enabled() {
  return rate_sync_values().enabled.load(std::memory_order_relaxed);
}

}  // namespace kiv
