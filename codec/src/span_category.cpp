#include "kiv/codec/span_category.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace kiv::wire {
namespace {

// The words met so far, by number. Never destroyed: spans may be released after static
// destructors ran. The engine's category words are a short fixed list, so the table stays small;
// it is read without the lock through slots that never move once filled, in blocks made as the
// words grow.
constexpr size_t kBlockBits = 8;
constexpr size_t kBlockWords = size_t{1} << kBlockBits;
constexpr size_t kBlocks = 4096;  // a million words and more; a word past them is held as none

struct HeldWords {
  std::mutex mutex;
  std::unordered_map<std::string, uint32_t> numbers;
  std::array<std::atomic<std::atomic<const std::string*>*>, kBlocks> blocks{};
  uint32_t next = 1;  // 0 is the empty word
};

HeldWords& held_words() {
  static HeldWords* words = new HeldWords;
  return *words;
}

}  // namespace

const std::string& SpanCategory::empty() {
  static const std::string* none = new std::string;
  return *none;
}

uint32_t SpanCategory::held(std::string_view word) {
  if (word.empty()) return 0;
  // A thread decoding an answer meets the same few words over and over: the words it met last
  // answer without the lock.
  constexpr size_t kRecent = 16;
  thread_local std::array<uint32_t, kRecent> recent{};
  thread_local size_t next = 0;
  for (const uint32_t known : recent) {
    if (known != 0 && held_word(known) == word) return known;
  }
  HeldWords& words = held_words();
  uint32_t found = 0;
  {
    std::lock_guard lock(words.mutex);
    const auto [at, added] = words.numbers.try_emplace(std::string(word), 0);
    if (added) {
      const uint32_t number = words.next;
      const size_t block = number >> kBlockBits;
      if (block >= kBlocks) {
        words.numbers.erase(at);
        return 0;
      }
      std::atomic<const std::string*>* slots = words.blocks[block].load(std::memory_order_relaxed);
      if (!slots) {
        slots = new std::atomic<const std::string*>[kBlockWords]();
        words.blocks[block].store(slots, std::memory_order_release);
      }
      slots[number & (kBlockWords - 1)].store(&at->first, std::memory_order_release);
      at->second = number;
      ++words.next;
    }
    found = at->second;
  }
  recent[next] = found;
  next = (next + 1) % kRecent;
  return found;
}

const std::string& SpanCategory::held_word(uint32_t number) {
  const std::atomic<const std::string*>* slots =
      held_words().blocks[number >> kBlockBits].load(std::memory_order_acquire);
  const std::string* word =
      slots ? slots[number & (kBlockWords - 1)].load(std::memory_order_acquire) : nullptr;
  return word ? *word : empty();
}

}  // namespace kiv::wire
