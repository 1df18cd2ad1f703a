#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kiv/codec/block_list.h"
#include "kiv/codec/list_room.h"
#include "kiv/codec/wire_codec.h"

namespace kiv::wire {
namespace {

// Splices of a list of lines, in order: at `at`, `removed` records give way to `inserted` new ones.
struct Step {
  size_t at, removed, inserted;
};
struct Case {
  const char* splices;
  std::vector<Step> steps;
};

size_t little_room(size_t size) {
  return size + size / 8 + 64;
}

// Lists of records a key splices, records that only move among them: spliced as a key would
// splice them, they keep their order and a small share of room, whether they grow or shrink.
TEST(ListRoom, SplicedListsKeepTheirOrderAndLittleRoom) {
  struct Case {
    const char* splice;
    size_t at, removed, inserted;
  };
  const size_t size = 5000;
  const std::vector<Case> cases = {
      {"a record added at the end", size, 0, 1},
      {"a record added at the start", 0, 0, 1},
      {"many added in the middle", size / 2, 0, size / 3},
      {"one taken away", 7, 1, 0},
      {"most taken away", 10, size - 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.splice);
    std::vector<std::unique_ptr<size_t>> records;
    for (size_t i = 0; i < size; ++i) records.push_back(std::make_unique<size_t>(i));
    records.shrink_to_fit();
    erase_list_records(records, c.at, c.at + c.removed);
    insert_list_records(records, c.at, c.inserted);
    ASSERT_EQ(records.size(), size - c.removed + c.inserted);
    EXPECT_LE(records.capacity(), little_room(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
      const bool fresh = i >= c.at && i < c.at + c.inserted;
      if (fresh) {
        EXPECT_EQ(records[i], nullptr) << i;
      } else {
        ASSERT_NE(records[i], nullptr) << i;
        EXPECT_EQ(*records[i], i < c.at ? i : i - c.inserted + c.removed) << i;
      }
    }
  }
}

// A text grown a character at a time (a string's own reserve would double it) keeps a small share.
TEST(ListRoom, AGrowingTextKeepsLittleRoom) {
  std::string text(100000, 'x');
  text.shrink_to_fit();
  for (int key = 0; key < 50; ++key) {
    reserve_list_room(text, text.size() + 1);
    text += 'y';
    EXPECT_LE(text.capacity(), little_room(text.size())) << "after key " << key;
  }
  EXPECT_EQ(text, std::string(100000, 'x') + std::string(50, 'y'));
}

// A list held in blocks, spliced as keys and whole answers splice the lines, holds the records a
// plain list spliced the same way holds, in the same order, in about as many blocks as its size
// asks.
TEST(BlockList, SplicedAsAPlainListItHoldsTheSameRecords) {
  const size_t size = 20000;
  const std::vector<Case> cases = {
      {"Return in the middle, then the join", {{size / 2, 0, 1}, {size / 2, 1, 0}}},
      {"a line added at the start and at the end", {{0, 0, 1}, {size + 1, 0, 1}}},
      {"many lines typed at one place", std::vector<Step>(700, Step{777, 0, 1})},
      {"a paste of many lines, then most of the sheet taken away", {{300, 0, 3000}, {5, size, 0}}},
      {"lines taken away one by one across blocks", std::vector<Step>(600, Step{1000, 1, 0})},
      {"a whole answer replaces every line", {{0, size, size + 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.splices);
    BlockList<std::unique_ptr<size_t>> blocks;
    std::vector<size_t*> plain;  // the same records, spliced as a plain list
    blocks.resize(size);
    for (size_t i = 0; i < size; ++i) {
      blocks[i] = std::make_unique<size_t>(i);
      plain.push_back(blocks[i].get());
    }
    for (const Step& step : c.steps) {
      blocks.erase(step.at, step.at + step.removed);
      plain.erase(
          plain.begin() + static_cast<std::ptrdiff_t>(std::min(step.at, plain.size())),
          plain.begin() + static_cast<std::ptrdiff_t>(std::min(step.at + step.removed, plain.size())));
      const size_t at = std::min(step.at, plain.size());
      blocks.insert(at, step.inserted);
      plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(at), step.inserted, nullptr);
    }
    ASSERT_EQ(blocks.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(blocks[i].get(), plain[i]) << i;
    size_t counted = 0;
    blocks.for_each([&](std::unique_ptr<size_t>& record) { EXPECT_EQ(record.get(), plain[counted++]); });
    EXPECT_EQ(counted, plain.size());
    EXPECT_LE(blocks.block_count(), 2 * (plain.size() / BlockList<int>::kBlock) + 4);
  }
}

// A record that holds its own index, as an answer's line records do.
struct PlacedRecord {
  size_t index = 0;
  size_t id = 0;  // 0: made by the list
  bool operator==(const PlacedRecord&) const = default;
};
struct PlacedRecordPlace {
  static void set(PlacedRecord& record, size_t index) { record.index = index; }
};
using PlacedList = BlockList<PlacedRecord, PlacedRecordPlace>;

// The same records in the same order, each holding its place, read by index, walked in order and
// read through a const copy.
void expectPlacedAsPlain(const PlacedList& blocks, const std::vector<size_t>& plain) {
  ASSERT_EQ(blocks.size(), plain.size());
  const PlacedList copy = blocks;
  for (size_t i = 0; i < plain.size(); i += 7) {
    ASSERT_EQ(copy[i].id, plain[i]) << i;
    ASSERT_EQ(copy[i].index, i) << i;
  }
  size_t i = 0;
  for (const PlacedRecord& record : blocks) {
    ASSERT_EQ(record.id, plain[i]) << i;
    ASSERT_EQ(record.index, i) << i;
    ++i;
  }
  EXPECT_EQ(i, plain.size());
}

// Records that hold their index keep it right through splices, read at once or long after,
// whichever record is read first.
TEST(BlockList, RecordsThatHoldTheirIndexKeepItThroughSplices) {
  const size_t size = 5000;
  const std::vector<Case> cases = {
      {"Return in the middle, then the join", {{size / 2, 0, 1}, {size / 2, 1, 0}}},
      {"Return at the start and past the end", {{0, 0, 1}, {size + 1, 0, 1}}},
      {"Returns typed at one place", std::vector<Step>(600, Step{777, 0, 1})},
      {"lines joined one by one across blocks", std::vector<Step>(600, Step{1000, 1, 0})},
      {"a paste, then most of the sheet taken away", {{300, 0, 3000}, {5, size, 0}}},
      {"a whole answer in place of every line", {{0, size, size + 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.splices);
    PlacedList blocks;
    std::vector<size_t> plain;
    for (size_t i = 0; i < size; ++i) {
      blocks.push_back({i, i + 1});
      plain.push_back(i + 1);
    }
    size_t next = size + 1;
    for (size_t s = 0; s < c.steps.size(); ++s) {
      const Step& step = c.steps[s];
      const size_t at = std::min(step.at, plain.size());
      const size_t to = std::min(step.at + step.removed, plain.size());
      blocks.erase(at, to);
      plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(at),
                  plain.begin() + static_cast<std::ptrdiff_t>(to));
      blocks.insert(at, step.inserted);
      plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(at), step.inserted, 0);
      // A spliced-in record is filled as a delta's line is: by its index.
      if (step.inserted > 0) {
        blocks[at] = {at, next};
        plain[at] = next++;
      }
      // Some records are read between splices, most never until the end.
      if (s % 97 == 0 && !plain.empty()) {
        const size_t read = (s * 131) % plain.size();
        ASSERT_EQ(blocks[read].index, read);
        ASSERT_EQ(blocks[read].id, plain[read]);
      }
    }
    expectPlacedAsPlain(blocks, plain);
    const PlacedList moved(std::move(blocks));
    expectPlacedAsPlain(moved, plain);
  }
}

// A list held in blocks is written as the plain list of the same records: the same bytes, the same
// signature; and read back it is the same list.
TEST(BlockList, OnTheWireItIsAPlainList) {
  for (const size_t size : {size_t{0}, size_t{1}, size_t{1500}}) {
    SCOPED_TRACE(size);
    std::vector<LineResultDto> plain;
    for (size_t i = 0; i < size; ++i) {
      LineResultDto line;
      line.line_index = i;
      line.raw = "x" + std::to_string(i);
      plain.push_back(line);
    }
    const AnswerLines blocks(plain);
    WireWriter fromPlain;
    wire_write(fromPlain, plain);
    WireWriter fromBlocks;
    wire_write(fromBlocks, blocks);
    ASSERT_EQ(fromPlain.take(), fromBlocks.take());
    WireWriter again;
    wire_write(again, blocks);
    const std::vector<uint8_t> bytes = again.take();
    WireReader in(bytes.data(), bytes.size());
    EXPECT_EQ(wire_read<AnswerLines>(in), blocks);
  }
  static_assert(wire_signature_of<AnswerLines>() == wire_signature_of<std::vector<LineResultDto>>());
  static_assert(wire_signature_of<LineResultList>() == wire_signature_of<std::vector<LineResultDto>>());
}

}  // namespace
}  // namespace kiv::wire
