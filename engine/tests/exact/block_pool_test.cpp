#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "kiv/engine/model/block_pool.h"

namespace kiv {
namespace {

using Blocks = BlockPool<96>;

// Every block is filled with its own number, so a block handed out twice, or one whose memory a
// free list still uses, shows as a number overwritten.
std::vector<void*> fill_blocks(size_t count, uint8_t salt) {
  std::vector<void*> blocks;
  for (size_t i = 0; i < count; ++i) {
    void* block = Blocks::allocate();
    std::memset(block, static_cast<int>((i + salt) & 0xff), 96);
    blocks.push_back(block);
  }
  return blocks;
}

void expect_filled(const std::vector<void*>& blocks, uint8_t salt) {
  EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
  for (size_t i = 0; i < blocks.size(); ++i) {
    const auto* bytes = static_cast<const uint8_t*>(blocks[i]);
    for (size_t b = 0; b < 96; ++b) ASSERT_EQ(bytes[b], static_cast<uint8_t>((i + salt) & 0xff)) << i;
  }
}

// A thread that only frees (a cache evicting parses made elsewhere) passes its surplus on in
// batches; the thread that makes blocks gets them back, each held by one owner at a time.
TEST(BlockPool, BlocksFreedOnAnotherThreadComeBackOnePerOwner) {
  for (uint8_t round = 0; round < 4; ++round) {
    std::vector<void*> made = fill_blocks(3000, round);
    std::thread freer([&] {
      for (void* block : made) Blocks::release(block);
    });
    freer.join();
    std::vector<void*> again = fill_blocks(3000, static_cast<uint8_t>(round + 7));
    std::vector<void*> more = fill_blocks(500, static_cast<uint8_t>(round + 3));
    expect_filled(again, static_cast<uint8_t>(round + 7));
    expect_filled(more, static_cast<uint8_t>(round + 3));
    const std::set<void*> held(again.begin(), again.end());
    for (void* block : more) EXPECT_EQ(held.count(block), 0u);
    for (void* block : again) Blocks::release(block);
    for (void* block : more) Blocks::release(block);
  }
}

}  // namespace
}  // namespace kiv
