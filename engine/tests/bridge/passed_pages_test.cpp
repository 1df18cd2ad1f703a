#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kiv/codec/records.h"
#include "kiv/codec/releasing_copy.h"
#include "kiv/codec/wire_codec.h"

namespace kiv::wire {
namespace {

// Whether the page holding `at` is in memory.
bool page_resident(const uint8_t* at) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  unsigned char state = 0;
  void* start = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(at) / page * page);
  return mincore(start, page, &state) == 0 && (state & 1) != 0;
}

std::vector<uint8_t> patterned_bytes(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 131 + i / 4099);
  return bytes;
}

// A long message copied out of a buffer nobody reads again arrives whole, while the pages of the
// buffer already copied are given back; a short one is copied as it is.
TEST(ReleasingCopy, CopiesEveryByteAndGivesBackThePagesCopied) {
  const std::vector<std::pair<const char*, size_t>> cases = {
      {"nothing", 0},
      {"one byte", 1},
      {"just under a step", kPageReleaseStep - 1},
      {"one step", kPageReleaseStep},
      {"one step and a byte", kPageReleaseStep + 1},
      {"several steps and a part", 5 * kPageReleaseStep + 123},
  };
  for (const auto& [name, size] : cases) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> expected = patterned_bytes(size);
    std::vector<uint8_t> source = expected;
    std::vector<uint8_t> copy;
    copy.reserve(size);
    copy_releasing(source.data(), size, [&copy](const uint8_t* bytes, size_t count) {
      copy.insert(copy.end(), bytes, bytes + count);
    });
    EXPECT_EQ(copy, expected);
    if (size >= 2 * kPageReleaseStep) {
      EXPECT_FALSE(page_resident(source.data() + kPageReleaseStep / 2));
    }
  }
}

// What a writer hands over is what it wrote, however long.
TEST(ReleasingCopy, AWriterHandsOverWhatItWrote) {
  for (const size_t size : {size_t{0}, size_t{100}, 3 * kPageReleaseStep + 7}) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> expected = patterned_bytes(size);
    WireWriter out(size / 2);
    out.append(expected);
    EXPECT_EQ(out.take(), expected);
  }
}

// A writer that grows field by field past several steps, from no room or a little, keeps every
// byte it wrote.
TEST(ReleasingCopy, AWriterGrowingFieldByFieldKeepsWhatItWrote) {
  for (const size_t room : {size_t{0}, size_t{100}, kPageReleaseStep + 1}) {
    SCOPED_TRACE(room);
    const std::vector<uint8_t> expected = patterned_bytes(3 * kPageReleaseStep + 5);
    WireWriter out(room);
    for (const uint8_t byte : expected) out.u8(byte);
    EXPECT_EQ(out.take(), expected);
  }
}

// Bytes moved into a room of their own keep their first `used` bytes, whether the room grows,
// shrinks to fit or drops a tail, and the room holds at least what was asked.
TEST(ReleasingCopy, MovingIntoARoomKeepsTheBytesUsed) {
  struct Case {
    const char* name;
    size_t size;
    size_t used;
    size_t capacity;
  };
  const std::vector<Case> cases = {
      {"empty", 0, 0, 64},
      {"grows", 5 * kPageReleaseStep + 9, 5 * kPageReleaseStep + 9, 8 * kPageReleaseStep},
      {"shrinks to fit", 4 * kPageReleaseStep, 2 * kPageReleaseStep + 3, 2 * kPageReleaseStep + 3},
      {"drops the room past what was used", 3 * kPageReleaseStep, kPageReleaseStep, 4 * kPageReleaseStep},
      {"asked for less than is used", 2 * kPageReleaseStep, 2 * kPageReleaseStep, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> pattern = patterned_bytes(c.size);
    WireBytes bytes(pattern.begin(), pattern.end());
    move_into_room(bytes, c.capacity, c.used);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()),
              std::vector<uint8_t>(pattern.begin(), pattern.begin() + static_cast<std::ptrdiff_t>(c.used)));
    EXPECT_GE(bytes.capacity(), std::max(c.capacity, c.used));
  }
}

LineResultDto answer_sheet_line(uint64_t i) {
  LineResultDto line;
  line.line_index = i;
  line.raw = "x" + std::to_string(i) + " = " + std::to_string(i) + " * 3";
  line.result = std::to_string(3 * i);
  line.numeric_value = 3.0 * static_cast<double>(i);
  line.highlights = {{0, 2, "variable"}, {3, 4, "operator"}, {5, 7, "number"}};
  return line;
}

// A sheet's lines read from a message whose holder gives back the pages passed come out as they
// were written, and the pages read early are no longer held.
TEST(PassedPages, ALongListReadWhileItsPagesGoBackIsReadWhole) {
  std::vector<LineResultDto> lines;
  for (uint64_t i = 0; i < 60000; ++i) lines.push_back(answer_sheet_line(i));
  WireWriter out;
  wire_write(out, lines);
  const std::vector<uint8_t> message = out.take();
  ASSERT_GT(message.size(), 2 * kPageReleaseStep);

  PassedPages passed(message.data());
  WireReader in(message.data(), message.size());
  in.release_passed(&passed);
  EXPECT_EQ(wire_read<std::vector<LineResultDto>>(in), lines);
  EXPECT_EQ(in.remaining(), 0u);
  EXPECT_FALSE(page_resident(message.data() + kPageReleaseStep / 2));
}

}  // namespace
}  // namespace kiv::wire
