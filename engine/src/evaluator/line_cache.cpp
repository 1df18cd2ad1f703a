#include "kiv/engine/evaluator/line_cache.h"

#include "kiv/engine/evaluator/siphash.h"

namespace kiv {

uint64_t line_cache_key(std::string_view text, std::string_view signature, bool exact_mode) {
  SipHasher hasher(0, 0, 1, 3);
  hasher.write(text);
  hasher.write_byte(0xFF);
  hasher.write(signature);
  hasher.write_byte(0xFF);
  hasher.write_byte(exact_mode ? 1 : 0);
  return hasher.finish();
}

LineCache line_cache_new(size_t capacity, size_t text_budget) {
  LineCache cache;
  cache.capacity = capacity;
  cache.text_budget = text_budget;
  return cache;
}

const LineCacheEntry* line_cache_get(const LineCache& cache, uint64_t key, std::string_view text,
                                     std::string_view signature, bool exact_mode) {
  auto found = cache.entries.find(key);
  if (found == cache.entries.end()) return nullptr;
  const LineCacheIdentity& stored = found->second.identity;
  if (stored.text != text || stored.signature != signature || stored.exact_mode != exact_mode) return nullptr;
  return &found->second;
}

namespace {

void evict_oldest(LineCache& cache) {
  auto oldest = cache.entries.find(cache.order.front());
  if (oldest != cache.entries.end()) {
    cache.text_bytes -= oldest->second.identity.text.size();
    cache.entries.erase(oldest);
  }
  cache.order.pop_front();
}

}  // namespace

void line_cache_insert(LineCache& cache, uint64_t key, LineCacheEntry entry) {
  const size_t bytes = entry.identity.text.size();
  if (bytes > cache.text_budget) return;
  if (auto found = cache.entries.find(key); found != cache.entries.end()) {
    cache.text_bytes = cache.text_bytes - found->second.identity.text.size() + bytes;
    found->second = std::move(entry);
  } else {
    while (!cache.order.empty() &&
           (cache.entries.size() >= cache.capacity || cache.text_bytes + bytes > cache.text_budget)) {
      evict_oldest(cache);
    }
    cache.order.push_back(key);
    cache.entries.emplace(key, std::move(entry));
    cache.text_bytes += bytes;
  }
  // A replacement may have grown the texts past the budget; the key keeps its place.
  while (cache.text_bytes > cache.text_budget && cache.order.front() != key) evict_oldest(cache);
}

// Never destroyed: releasing the cached trees at process exit would walk trees up to the deepest
// allowed on the exiting thread, whose ordinary stack is too small for them.
std::shared_ptr<SharedLineCache> process_line_cache() {
  static const auto* const cache = new std::shared_ptr<SharedLineCache>(std::make_shared<SharedLineCache>());
  return *cache;
}

}  // namespace kiv
