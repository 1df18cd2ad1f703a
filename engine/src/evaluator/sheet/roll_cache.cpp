/*
 * Keeps one process-wide map from a document id and line index to the line's text, dice rolls and
 * coin, guarded by a single lock. Replay copies a matching entry into the evaluator, and store
 * overwrites the entry with the results of an evaluation. The four removal functions differ only
 * in which keys they erase, and each raises a generation counter that storing leaves alone.
 * Whoever changes the map must refresh the lock-free emptiness flag before releasing the lock.
 * When the guard reports the lock as poisoned, the map is neither read nor changed.
 */
#include "kiv/engine/evaluator/sheet/roll_cache.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kiv/engine/evaluator/runtime/poisonable_lock.h"
#include "kiv/engine/evaluator/sheet/line_reads.h"

namespace kiv {
namespace {

struct RollKey {
  std::string document_id;
  uint64_t line_index = 0;
};

// A key to look up without copying the document id.
struct RollKeyView {
  std::string_view document_id;
  uint64_t line_index = 0;
  RollKeyView(std::string_view id, uint64_t index) : document_id(id), line_index(index) {}
  // Left implicit so that the map can hash and compare its stored keys through the same view type
  // a lookup uses; the view borrows the key's string and must not outlive it.
  RollKeyView(const RollKey& key) : document_id(key.document_id), line_index(key.line_index) {}  // NOLINT
};

struct RollKeyHash {
  using is_transparent = void;
  size_t operator()(RollKeyView key) const {
    size_t h = std::hash<std::string_view>{}(key.document_id);
    // The shifted copies of h make the result depend on which part is the id and which the index.
    // Stored keys and lookup views both come through here, so equal ones hash alike.
    return h ^ (std::hash<uint64_t>{}(key.line_index) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
  }
};

struct RollKeyEqual {
  using is_transparent = void;
  bool operator()(RollKeyView a, RollKeyView b) const {
    return a.line_index == b.line_index && a.document_id == b.document_id;
  }
};

struct RollCacheEntry {
  std::string line_text;
  std::vector<RollState> rolls;  // one per dice term
  std::optional<bool> coin;
};

struct RollCache {
  PoisonableMutex lock;
  std::unordered_map<RollKey, RollCacheEntry, RollKeyHash, RollKeyEqual> entries;
  // Whether `entries` holds any, set under the lock after each change and read without it: the
  // lines of a sheet that never rolled pass by without taking the lock.
  std::atomic<bool> holds_any{false};

  // Call with the lock held. A stale true costs a reader only a lookup under the lock, while false
  // makes replay skip the map altogether.
  void note_size() { holds_any.store(!entries.empty(), std::memory_order_release); }
};

RollCache& roll_cache() {
  static RollCache cache;
  return cache;
}

std::atomic<uint64_t> g_roll_removals{0};

// Raised before the removal, so that an evaluation that reads the generation after it was raised
// never keeps a record made from the removed entry.
void note_roll_removal() {
  g_roll_removals.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace

void roll_cache_replay(std::string_view document_id, uint64_t line_index, std::string_view raw,
                       Evaluator& ev) {
  // Cleared ahead of every early return, so that a miss cannot leave the previous line's rolls in
  // the context.
  ev.line_rolls.clear();
  ev.rolls_taken = 0;
  ev.rolled_afresh = false;
  ev.coin_state.reset();
  RollCache& cache = roll_cache();
  if (!cache.holds_any.load(std::memory_order_acquire)) return;
  PoisonGuard guard(cache.lock);
  if (guard.poisoned()) return;
  auto found = cache.entries.find(RollKeyView(document_id, line_index));
  // An entry whose text differs stays in the map until a store or a removal replaces or drops it.
  if (found == cache.entries.end() || found->second.line_text != raw) return;
  note_position(ev);  // the rolls are remembered by the line's place
  ev.line_rolls = found->second.rolls;
  ev.coin_state = found->second.coin;
}

void roll_cache_store(std::string_view document_id, uint64_t line_index, std::string_view raw,
                      std::vector<RollState> rolls, std::optional<bool> coin) {
  RollCache& cache = roll_cache();
  PoisonGuard guard(cache.lock);
  if (guard.poisoned()) return;
  // The whole entry is replaced: storing without a coin over an entry that had one leaves no coin.
  cache.entries.insert_or_assign(RollKey{std::string(document_id), line_index},
                                 RollCacheEntry{std::string(raw), std::move(rolls), coin});
  cache.note_size();
}

void roll_cache_remove(std::string_view document_id, uint64_t line_index) {
  note_roll_removal();
  RollCache& cache = roll_cache();
  PoisonGuard guard(cache.lock);
  if (guard.poisoned()) return;
  auto found = cache.entries.find(RollKeyView(document_id, line_index));
  if (found != cache.entries.end()) cache.entries.erase(found);
  cache.note_size();
}

bool roll_cache_forget_document(std::string_view document_id) {
  note_roll_removal();
  RollCache& cache = roll_cache();
  PoisonGuard guard(cache.lock);
  if (guard.poisoned()) return false;
  // The map is hashed by id and index together, so finding one document's lines takes a pass over
  // all entries.
  const bool forgot = std::erase_if(cache.entries, [&](const auto& entry) {
                        return entry.first.document_id == document_id;
                      }) > 0;
  cache.note_size();
  return forgot;
}

void forget_line_rolls(uint64_t line_index) {
  note_roll_removal();
  RollCache& cache = roll_cache();
  PoisonGuard guard(cache.lock);
  if (guard.poisoned()) return;
  // For index 3 this erases ("a", 3) and ("b", 3) but keeps ("a", 4).
  std::erase_if(cache.entries, [&](const auto& entry) { return entry.first.line_index == line_index; });
  cache.note_size();
}

void clear_roll_entries() {
  note_roll_removal();
  RollCache& cache = roll_cache();
  PoisonGuard guard(cache.lock);
  if (guard.poisoned()) return;
  cache.entries.clear();
  cache.note_size();
}

uint64_t roll_cache_generation() {
  return g_roll_removals.load(std::memory_order_acquire);
}

}  // namespace kiv
