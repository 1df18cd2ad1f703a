// The memo's counts of the lines that read each key: a count too low would keep, unread, a line
// that reads a name an edit changed.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "kiv/engine/evaluator/sheet/read_counts.h"

namespace kiv {
namespace {

// Keys added and removed in any order, many sharing a run of slots as the table grows and shrinks
// back: each key's count is the number of times it is held.
TEST(ReadCounts, EachKeyCountsTheTimesItIsHeldWhateverTheOrder) {
  std::mt19937_64 random(17);
  std::vector<uint64_t> pool = {0, 1, ~uint64_t{0}};
  for (uint64_t i = 0; i < 3000; ++i) pool.push_back(i % 3 == 0 ? (uint64_t{1} << 63) | i : random());
  ReadCounts counts;
  std::map<uint64_t, uint64_t> held;
  std::vector<uint64_t> added;
  const auto expect_counts = [&] {
    for (const uint64_t key : pool) {
      const auto found = held.find(key);
      ASSERT_EQ(counts.of(key), found == held.end() ? 0 : found->second) << "key " << key;
    }
  };
  for (int step = 0; step < 60000; ++step) {
    // Growing for the first half, then shrinking until every key is gone.
    const bool adds = step < 30000 ? random() % 4 != 0 : added.empty() ? false : random() % 4 == 0;
    if (adds) {
      const uint64_t key = pool[random() % pool.size()];
      counts.add(&key, 1);
      added.push_back(key);
      ++held[key];
    } else if (!added.empty()) {
      const size_t at = random() % added.size();
      const uint64_t key = added[at];
      std::swap(added[at], added.back());
      added.pop_back();
      counts.remove(&key, 1);
      if (--held[key] == 0) held.erase(key);
    }
    if (step % 5000 == 4999) expect_counts();
  }
  while (!added.empty()) {
    counts.remove(&added.back(), 1);
    if (--held[added.back()] == 0) held.erase(added.back());
    added.pop_back();
  }
  expect_counts();
}

// A key read by more lines than a count holds stays counted as read, however often it is removed.
TEST(ReadCounts, ACountAtItsTopNeverFallsToNothing) {
  const std::vector<uint64_t> keys(70000, 42);
  ReadCounts counts;
  counts.add(keys.data(), keys.size());
  EXPECT_GT(counts.of(42), 0u);
  counts.remove(keys.data(), keys.size());
  EXPECT_GT(counts.of(42), 0u);
  EXPECT_EQ(counts.of(43), 0u);
}

}  // namespace
}  // namespace kiv
