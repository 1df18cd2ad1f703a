#include "kiv/codec/span_category.h"

#include <array>
#include <mutex>
#include <unordered_set>

namespace kiv::wire {
namespace {

// The words met so far. Never destroyed: spans may be released after static destructors ran. The
// engine's category words are a short fixed list, so the set stays small.
struct HeldWords {
  std::mutex mutex;
  std::unordered_set<std::string> words;  // a node keeps its place: the word's address holds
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

const std::string* SpanCategory::held(std::string_view word) {
  // A thread decoding an answer meets the same few words over and over: the words it met last
  // answer without the lock.
  constexpr size_t kRecent = 16;
  thread_local std::array<const std::string*, kRecent> recent{};
  thread_local size_t next = 0;
  for (const std::string* known : recent) {
    if (known && *known == word) return known;
  }
  HeldWords& words = held_words();
  const std::string* found = nullptr;
  {
    std::lock_guard lock(words.mutex);
    found = &*words.words.emplace(word).first;
  }
  recent[next] = found;
  next = (next + 1) % kRecent;
  return found;
}

}  // namespace kiv::wire
