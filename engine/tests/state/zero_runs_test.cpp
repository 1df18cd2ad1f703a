// Line records kept with their zero bytes folded away unfold to the same bytes, whatever their
// length and wherever their zeros lie; a damaged fold is refused rather than read past its end.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kiv/codec/wire_writer.h"
#include "kiv/engine/model/engine_panic.h"
#include "kiv/engine/state/calls/zero_runs.h"

namespace kiv {
namespace {

std::vector<uint8_t> bytes_of(std::initializer_list<int> values) {
  std::vector<uint8_t> bytes;
  for (int value : values) bytes.push_back(static_cast<uint8_t>(value));
  return bytes;
}

// The range must be exactly one fold, since a surplus byte is refused as damage. The bytes are
// copied out because the span points into the local writer, which is gone after the return.
std::vector<uint8_t> unfolded(const wire::WireBytes& folded, size_t at, size_t size) {
  wire::WireWriter out;
  unfold_zero_runs(std::span<const uint8_t>(folded).subspan(at, size), out);
  const std::span<const uint8_t> written = out.bytes();
  return {written.begin(), written.end()};
}

TEST(ZeroRuns, FoldedBytesUnfoldToTheSameBytes) {
  std::vector<uint8_t> long_mixed;
  for (int i = 0; i < 1000; ++i) long_mixed.push_back(static_cast<uint8_t>(i % 3 == 0 ? 0 : i % 251));
  std::vector<uint8_t> record = bytes_of({7, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0});
  for (char c : std::string("x1 = 1 * 3")) record.push_back(static_cast<uint8_t>(c));
  // The lengths fall on and around the eight-byte word: none, one, exactly eight, eleven (a word
  // and three over) and seventeen (two words and one over).
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"nothing", {}},
      {"one zero", bytes_of({0})},
      {"one byte", bytes_of({5})},
      {"eight zeros", std::vector<uint8_t>(8, 0)},
      {"eight ones", std::vector<uint8_t>(8, 1)},
      {"zeros at both ends of a word", bytes_of({0, 0, 1, 0, 2, 0, 0, 0})},
      {"all bits set", std::vector<uint8_t>(17, 0xff)},
      {"a short last word", bytes_of({1, 2, 3, 4, 5, 6, 7, 8, 0, 9, 0})},
      {"a line record", record},
      {"a thousand bytes", long_mixed},
      {"a long run of zeros", std::vector<uint8_t>(300, 0)},
  };
  // Folded one after another into one buffer, as the memo keeps them.
  wire::WireBytes folded;
  // Offsets and not pointers, because the buffer may move as it grows. Unfolding starts only after
  // the last fold, so a fold that disturbed an earlier one would show.
  std::vector<std::pair<size_t, size_t>> places;
  for (const auto& c : cases) {
    const size_t at = folded.size();
    fold_zero_runs(c.bytes, folded);
    places.emplace_back(at, folded.size() - at);
    EXPECT_LE(folded.size() - at, most_folded_bytes(c.bytes.size())) << c.name;
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(unfolded(folded, places[i].first, places[i].second), cases[i].bytes) << cases[i].name;
  }
}

TEST(ZeroRuns, MostlyZeroBytesFoldToFarFewer) {
  std::vector<uint8_t> numbers;
  for (uint64_t i = 0; i < 100; ++i) {
    // Each number takes eight bytes, the lowest holding 1 to 100 and the other seven zero. That
    // makes 800 bytes with 100 that are not zero, and the fold may take at most 266.
    for (int b = 0; b < 8; ++b) numbers.push_back(static_cast<uint8_t>(b == 0 ? i + 1 : 0));
  }
  wire::WireBytes folded;
  fold_zero_runs(numbers, folded);
  EXPECT_LE(folded.size(), numbers.size() / 3);
}

TEST(ZeroRuns, ADamagedFoldIsRefused) {
  wire::WireBytes folded;
  // Sixteen bytes without a zero fill two whole words, so each damaged copy below differs from a
  // valid fold in one known way.
  fold_zero_runs(bytes_of({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}), folded);
  const std::vector<uint8_t> whole(folded.begin(), folded.end());
  std::vector<uint8_t> cut(whole.begin(), whole.end() - 3);
  std::vector<uint8_t> longer = whole;
  longer.push_back(4);
  std::vector<uint8_t> wrong_group = whole;
  wrong_group[1] = 0x79;  // seven zeros and nine bytes: more than a word holds
  const std::vector<uint8_t> no_length = bytes_of({0x80, 0x80});
  // The empty input is damage too. As folding no bytes does unfold in the test above, even that
  // fold must write something.
  for (const std::vector<uint8_t>& damaged : {cut, longer, wrong_group, no_length, std::vector<uint8_t>{}}) {
    wire::WireWriter out;
    EXPECT_THROW(unfold_zero_runs(damaged, out), EnginePanic);
  }
}

}  // namespace
}  // namespace kiv
