// A sheet's per-line records held in blocks read and splice as one list would, wherever lines come
// and go, however many at once, and whichever way the lines are walked.

#include "kiv/engine/evaluator/sheet/line_blocks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kiv {
namespace {

using Blocks = LineBlocks<std::string>;

void expect_same(const Blocks& blocks, const std::vector<std::string>& list) {
  ASSERT_EQ(blocks.size(), list.size());
  // Down the lines, up the lines, and through the iterators.
  for (size_t i = 0; i < list.size(); ++i) ASSERT_EQ(blocks[i], list[i]) << "at " << i;
  for (size_t i = list.size(); i-- > 0;) ASSERT_EQ(blocks[i], list[i]) << "at " << i << " going up";
  size_t k = 0;
  for (const std::string& item : blocks) ASSERT_EQ(item, list[k++]);
  EXPECT_EQ(k, list.size());
  if (!list.empty()) {
    const size_t middle = list.size() / 2;
    EXPECT_EQ(blocks.index_of(blocks[middle]), middle);
    EXPECT_EQ(*blocks.position(middle), list[middle]);
  }
  EXPECT_TRUE(blocks.position(list.size()) == blocks.end());
}

// Random splices of every kind, from one line to several blocks at once, against one list.
TEST(LineBlocks, SplicesAnywhereReadAsOneList) {
  std::mt19937 random(4021);
  for (int round = 0; round < 4; ++round) {
    Blocks blocks;
    std::vector<std::string> list;
    blocks.reserve(1500);
    for (size_t i = 0; i < 1500; ++i) {
      list.push_back("line " + std::to_string(i));
      blocks.push_back(list.back());
    }
    expect_same(blocks, list);
    for (int edit = 0; edit < 60; ++edit) {
      const size_t at = random() % (list.size() + 1);
      const bool many = random() % 5 == 0;
      const size_t most = many ? 3 * Blocks::kBlock : 3;
      const size_t removed = std::min<size_t>(list.size() - at, random() % (most + 1));
      const size_t inserted = random() % (most + 1);
      const std::string tag = "edit " + std::to_string(edit) + " #";
      if (random() % 2 == 0) {
        const std::vector<std::string> taken = blocks.splice(at, removed, inserted);
        const std::vector<std::string> want(list.begin() + static_cast<std::ptrdiff_t>(at),
                                            list.begin() + static_cast<std::ptrdiff_t>(at + removed));
        ASSERT_EQ(taken, want);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(at),
                   list.begin() + static_cast<std::ptrdiff_t>(at + removed));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), inserted, std::string());
        // What a splice makes is written in place afterwards, as an evaluation does.
        for (size_t k = 0; k < inserted; ++k) list[at + k] = blocks[at + k] = tag + std::to_string(k);
      } else {
        std::vector<std::string> items;
        for (size_t k = 0; k < inserted; ++k) items.push_back(tag + std::to_string(k));
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(at),
                   list.begin() + static_cast<std::ptrdiff_t>(at + removed));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), items.begin(), items.end());
        blocks.replace(at, removed, std::move(items));
      }
      if (edit % 20 == 19) {
        const size_t kept = random() % (list.size() + 1);
        list.resize(kept);
        blocks.truncate(kept);
        list.push_back("appended");
        blocks.push_back("appended");
      }
      expect_same(blocks, list);
    }
    // The blocks stay a few hundred records each.
    EXPECT_LE(blocks.capacity(), list.size() + 4 * Blocks::kBlock + list.size() / 2);
    const Blocks copy = blocks;
    expect_same(copy, list);
  }
}

}  // namespace
}  // namespace kiv
