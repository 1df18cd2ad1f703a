#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kiv/engine/parser/line_parse.h"

namespace kiv {

// What a line's parse depends on besides the fixed tables: its text, its signature (the custom
// exchange-rate words and which of its names are variables) and the exact-number mode.
struct LineCacheIdentity {
  std::string text;
  std::string signature;
  bool exact_mode = true;
  bool operator==(const LineCacheIdentity&) const = default;
};

// The parse of one line: its token spans and its statement (for a comment line, a Comment node).
// It is shared and never changed, so a hit takes it out of the cache without copying the tree and
// evaluates it after the cache's lock is released.
// Beside it, once the line was evaluated again from the cache, what that evaluation gave when it
// may stand for the next ones (line_outcome.h).
struct LineOutcome;
struct LineCacheEntry {
  LineCacheEntry() = default;
  LineCacheEntry(LineCacheIdentity identity_of_line, std::shared_ptr<const LineParse> parse_of_line)
      : identity(std::move(identity_of_line)), parse(std::move(parse_of_line)) {}

  LineCacheIdentity identity;
  std::shared_ptr<const LineParse> parse;
  std::shared_ptr<const LineOutcome> outcome;
};

// A bounded cache of parsed lines; the oldest insertion is evicted first. Besides the number of
// entries, the line text they hold is bounded: a parsed line takes a few hundred bytes per
// character, so a few thousand long lines (a long line edited key by key) would otherwise fill the
// memory. A cold sheet asks it once per line and inserts once per line, so both stay within a
// few cache lines: the entries sit in a ring in insertion order, and an open-addressing index
// (linear probing, at least twice as many slots as entries) finds a key's slot in the ring.
struct LineCache {
  struct IndexSlot {
    uint64_t key = 0;
    uint32_t ring_slot = 0;  // its entry's slot in the ring, plus one; 0 for a free slot
  };
  std::vector<LineCacheEntry> ring;  // `capacity` slots; `count` of them in use from `oldest` on
  std::vector<uint64_t> ring_keys;   // the key of each ring slot in use
  std::vector<IndexSlot> index;      // a power of two in size
  size_t oldest = 0;
  size_t count = 0;
  size_t capacity = 0;
  size_t text_bytes = 0;  // the line texts of all entries
  size_t text_budget = 0;
};

// An unchanged sheet of any size is answered from its memo (document_memo.h), not from this
// cache; a larger cache made every cold sheet about twice as slow (more parsed lines alive).
inline constexpr size_t kLineCacheCapacity = 4096;
inline constexpr size_t kLineCacheTextBudget = 512 * 1024;

// SipHash-1-3 (keys 0) over the text, 0xFF, the signature, 0xFF and one byte for the mode: the
// same in every process.
uint64_t line_cache_key(std::string_view text, std::string_view signature, bool exact_mode);

LineCache line_cache_new(size_t capacity, size_t text_budget = kLineCacheTextBudget);
// The entry under the key, and only when its identity is the one asked for (the line's text,
// signature and mode): a key is a hash, so two lines could share one. The entry stays valid until the cache
// is next changed; callers hold the cache's lock while they read it and keep their own share of
// its parse.
const LineCacheEntry* line_cache_get(const LineCache& cache, uint64_t key, std::string_view text,
                                     std::string_view signature, bool exact_mode) noexcept;
// Keeps an outcome beside the entry under the key, when that entry still holds `parse`.
void line_cache_keep_outcome(LineCache& cache, uint64_t key, const LineParse* parse,
                             std::shared_ptr<const LineOutcome>&& outcome) noexcept;
// Inserts or replaces; a new key evicts the oldest ones while the cache is full. A line longer than
// the whole text budget is not kept.
void line_cache_insert(LineCache& cache, uint64_t key, LineCacheEntry&& entry) noexcept;

// The process-wide cache behind its lock, created on first use and never destroyed. Its holders
// only look up and insert, which cannot throw, so no holder leaves the cache half-changed.
struct SharedLineCache {
  std::mutex lock;
  LineCache cache = line_cache_new(kLineCacheCapacity);
};
SharedLineCache& process_line_cache();

}  // namespace kiv
