#include "kiv/engine/evaluator/sheet/line_cache.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "kiv/engine/evaluator/sheet/line_outcome.h"
#include "kiv/engine/evaluator/sheet/siphash.h"

namespace kiv {

uint64_t line_cache_key(std::string_view text, std::string_view signature, bool exact_mode) {
  // A line's bytes are laid out once and hashed in one pass: fed piece by piece, every piece after
  // the text would go in byte by byte, since the text seldom ends on a block's edge.
  constexpr size_t kLaidOut = 256;
  if (text.size() + signature.size() + 3 <= kLaidOut) {
    char bytes[kLaidOut];
    std::memcpy(bytes, text.data(), text.size());
    size_t at = text.size();
    bytes[at++] = static_cast<char>(0xFF);
    std::memcpy(bytes + at, signature.data(), signature.size());
    at += signature.size();
    bytes[at++] = static_cast<char>(0xFF);
    bytes[at++] = exact_mode ? 1 : 0;
    SipHasher<1, 3> hasher(0, 0);
    hasher.write(std::string_view(bytes, at));
    return hasher.finish();
  }
  SipHasher<1, 3> hasher(0, 0);
  hasher.write(text);
  hasher.write_byte(0xFF);
  hasher.write(signature);
  hasher.write_byte(0xFF);
  hasher.write_byte(exact_mode ? 1 : 0);
  return hasher.finish();
}

namespace {

size_t index_mask(const LineCache& cache) {
  return cache.index.size() - 1;
}

// The index slot that holds the key, or the free slot where its probe ends.
size_t probe(const LineCache& cache, uint64_t key) {
  const size_t mask = index_mask(cache);
  size_t at = static_cast<size_t>(key) & mask;
  while (cache.index[at].ring_slot != 0 && cache.index[at].key != key) at = (at + 1) & mask;
  return at;
}

// Frees an index slot and moves back the slots after it whose probe passed over it, so that
// every key stays reachable from its home slot without gaps.
void erase_index_slot(LineCache& cache, size_t hole) {
  const size_t mask = index_mask(cache);
  for (size_t next = (hole + 1) & mask; cache.index[next].ring_slot != 0; next = (next + 1) & mask) {
    const size_t home = static_cast<size_t>(cache.index[next].key) & mask;
    if (((next - home) & mask) >= ((next - hole) & mask)) {
      cache.index[hole] = cache.index[next];
      hole = next;
    }
  }
  cache.index[hole] = {};
}

// An entry is evicted thousands of lines after it was made, when its memory has long left the
// processor's caches. Each eviction fetches ahead what the next one reads: the parse of the entry
// evicted next (one block with its shared count), its text and its index slot; and, one further on,
// the ring slot and key that the next eviction starts from.
void prefetch_next_victims(const LineCache& cache) {
  if (cache.count > 2) {
    const size_t further = (cache.oldest + 2) % cache.capacity;
    const auto* slot = reinterpret_cast<const char*>(&cache.ring[further]);
    __builtin_prefetch(slot);
    __builtin_prefetch(slot + sizeof(LineCacheEntry) - 1);
    __builtin_prefetch(&cache.ring_keys[further]);
  }
  if (cache.count < 2) return;
  const size_t next = (cache.oldest + 1) % cache.capacity;
  const LineCacheEntry& entry = cache.ring[next];
  if (entry.parse) entry.parse->prefetch();
  __builtin_prefetch(entry.identity.text.data());
  __builtin_prefetch(&cache.index[static_cast<size_t>(cache.ring_keys[next]) & index_mask(cache)]);
}

void evict_oldest(LineCache& cache) {
  prefetch_next_victims(cache);
  const size_t slot = cache.oldest;
  erase_index_slot(cache, probe(cache, cache.ring_keys[slot]));
  cache.text_bytes -= cache.ring[slot].identity.text.size();
  cache.ring[slot] = LineCacheEntry{};
  cache.oldest = (cache.oldest + 1) % cache.capacity;
  --cache.count;
}

}  // namespace

LineCache line_cache_new(size_t capacity, size_t text_budget) {
  LineCache cache;
  cache.capacity = capacity;
  cache.text_budget = text_budget;
  cache.ring.resize(capacity);
  cache.ring_keys.resize(capacity);
  cache.index.resize(std::bit_ceil(std::max<size_t>(2 * capacity, 2)));
  return cache;
}

const LineCacheEntry* line_cache_get(const LineCache& cache, uint64_t key, std::string_view text,
                                     std::string_view signature, bool exact_mode) noexcept {
  if (cache.capacity == 0) return nullptr;
  const LineCache::IndexSlot& found = cache.index[probe(cache, key)];
  if (found.ring_slot == 0) return nullptr;
  const LineCacheEntry& entry = cache.ring[found.ring_slot - 1];
  const LineCacheIdentity& stored = entry.identity;
  if (stored.text != text || stored.signature != signature || stored.exact_mode != exact_mode) return nullptr;
  return &entry;
}

void line_cache_keep_outcome(LineCache& cache, uint64_t key, const LineParse* parse,
                             std::shared_ptr<const LineOutcome>&& outcome) noexcept {
  if (cache.capacity == 0) return;
  const LineCache::IndexSlot& found = cache.index[probe(cache, key)];
  if (found.ring_slot == 0) return;
  LineCacheEntry& entry = cache.ring[found.ring_slot - 1];
  if (entry.parse.get() == parse) entry.outcome = std::move(outcome);
}

void line_cache_insert(LineCache& cache, uint64_t key, LineCacheEntry&& entry) noexcept {
  const size_t bytes = entry.identity.text.size();
  if (bytes > cache.text_budget || cache.capacity == 0) return;
  size_t at = probe(cache, key);
  if (cache.index[at].ring_slot != 0) {
    LineCacheEntry& held = cache.ring[cache.index[at].ring_slot - 1];
    cache.text_bytes = cache.text_bytes - held.identity.text.size() + bytes;
    held = std::move(entry);
  } else {
    bool evicted = false;
    while (cache.count > 0 &&
           (cache.count >= cache.capacity || cache.text_bytes + bytes > cache.text_budget)) {
      evict_oldest(cache);
      evicted = true;
    }
    if (evicted) at = probe(cache, key);  // the index moved under the key's probe
    const size_t slot = (cache.oldest + cache.count) % cache.capacity;
    cache.ring[slot] = std::move(entry);
    cache.ring_keys[slot] = key;
    cache.index[at] = {key, static_cast<uint32_t>(slot + 1)};
    ++cache.count;
    cache.text_bytes += bytes;
  }
  // A replacement may have grown the texts past the budget; the key keeps its place.
  while (cache.text_bytes > cache.text_budget && cache.ring_keys[cache.oldest] != key) evict_oldest(cache);
}

// Never destroyed: releasing the cached trees at process exit would walk trees up to the deepest
// allowed on the exiting thread, whose ordinary stack is too small for them.
SharedLineCache& process_line_cache() {
  static auto* const cache = new SharedLineCache();
  return *cache;
}

}  // namespace kiv
