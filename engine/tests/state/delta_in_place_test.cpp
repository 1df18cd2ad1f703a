#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kiv/codec/evaluation_delta.h"

namespace kiv {
namespace {

wire::LineResultDto in_place_line(size_t index, std::string raw) {
  wire::LineResultDto line;
  line.line_index = index;
  line.result = raw + " =";
  line.raw = std::move(raw);
  return line;
}

// Lines long enough that their texts live outside the records, so that a line left alone keeps
// its very bytes.
wire::DocumentEvaluationResultDto in_place_held(size_t lines) {
  wire::DocumentEvaluationResultDto held;
  for (size_t i = 0; i < lines; ++i)
    held.lines.push_back(in_place_line(i, "line number " + std::to_string(i) + " of the held answer"));
  held.variables = {{"x", "1"}};
  return held;
}

wire::DocumentEvaluationDeltaDto in_place_delta(size_t at, size_t removed, size_t inserted, size_t count,
                                                std::vector<size_t> named) {
  wire::DocumentEvaluationDeltaDto delta;
  delta.version = 2;
  delta.base_version = 1;
  delta.splice_at = at;
  delta.removed = removed;
  delta.inserted = inserted;
  delta.line_count = count;
  for (size_t i : named) delta.lines.push_back(in_place_line(i, "new line " + std::to_string(i)));
  delta.metrics.total_lines = count;
  return delta;
}

TEST(DeltaInPlace, AnswersWhatTheCopyingApplicationDoesAndLeavesOtherLinesAlone) {
  struct Case {
    const char* edit;
    size_t at, removed, inserted, count;
    std::vector<size_t> named;
  };
  const std::vector<Case> cases = {
      {"a key typed in a line", 4, 1, 1, 10, {4}},
      {"a key typed in a line above a total that changed", 4, 1, 1, 10, {4, 9}},
      {"Return splitting a line", 4, 1, 2, 11, {4, 5}},
      {"two lines joined", 4, 2, 1, 9, {4}},
      {"lines added at the end", 10, 0, 2, 12, {10, 11}},
      {"the last lines taken away", 8, 2, 0, 8, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    wire::DocumentEvaluationResultDto held = in_place_held(10);
    std::vector<const char*> bytes;
    for (const wire::LineResultDto& line : held.lines) bytes.push_back(line.raw.data());
    const wire::DocumentEvaluationDeltaDto delta =
        in_place_delta(c.at, c.removed, c.inserted, c.count, c.named);
    const std::optional<wire::DocumentEvaluationResultDto> copied =
        wire::apply_evaluation_delta(in_place_held(10), delta);
    ASSERT_TRUE(copied);
    wire::DocumentEvaluationDeltaDto sent = delta;
    ASSERT_TRUE(wire::apply_evaluation_delta_in_place(held, std::move(sent)));
    EXPECT_EQ(held, *copied);
    ASSERT_EQ(held.lines.size(), c.count);
    for (size_t i = 0; i < c.count; ++i) {
      EXPECT_EQ(held.lines[i].line_index, i);
      const bool named = std::find(c.named.begin(), c.named.end(), i) != c.named.end();
      // A line the delta does not name is the held line that now stands there, not a copy.
      size_t before = i;
      if (i >= c.at + c.inserted) before = i - c.inserted + c.removed;
      if (named) continue;
      EXPECT_FALSE(i >= c.at && i < c.at + c.inserted) << "line " << i << " left unfilled";
      EXPECT_EQ(held.lines[i].raw.data(), bytes[before]) << "line " << i;
    }
    EXPECT_EQ(held.variables, (std::vector<wire::VariableDto>{{"x", "1"}}));
  }
}

// The held answer of a long sheet spends a small share of its size on room to grow: a line added
// to an answer that fills its room, or lines taken away, leave no room for a second sheet beside it.
TEST(DeltaInPlace, TheHeldAnswerKeepsLittleRoomToSpare) {
  struct Case {
    const char* edit;
    size_t at, removed, inserted, count;
    std::vector<size_t> named;
  };
  const size_t lines = 4000;
  const std::vector<Case> cases = {
      {"Return at the end", lines - 1, 1, 2, lines + 1, {lines - 1, lines}},
      {"Return in the middle", lines / 2, 1, 2, lines + 1, {lines / 2, lines / 2 + 1}},
      {"a line past the end", lines, 0, 0, lines + 1, {lines}},
      {"most lines taken away", 10, lines - 20, 0, 20, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    wire::DocumentEvaluationResultDto held = in_place_held(lines);
    ASSERT_TRUE(wire::apply_evaluation_delta_in_place(
        held, in_place_delta(c.at, c.removed, c.inserted, c.count, c.named)));
    ASSERT_EQ(held.lines.size(), c.count);
    EXPECT_LE(held.lines.capacity(), c.count + c.count / 8 + 64);
  }
}

TEST(DeltaInPlace, ADeltaThatDoesNotFitLeavesTheHeldAnswerAsItWas) {
  const std::vector<wire::DocumentEvaluationDeltaDto> misfits = {
      in_place_delta(4, 1, 2, 11, {4}),        // a spliced-in line without its record
      in_place_delta(9, 3, 1, 8, {9}),         // removes lines the held answer does not have
      in_place_delta(4, 1, 1, 10, {4, 10}),    // names a line past the answer's end
      in_place_delta(10, 0, 0, 12, {10}),      // leaves a line past the held ones without a record
      in_place_delta(11, 0, 1, 12, {11, 10}),  // splices past the held answer's end
  };
  for (size_t i = 0; i < misfits.size(); ++i) {
    SCOPED_TRACE(i);
    wire::DocumentEvaluationResultDto held = in_place_held(10);
    wire::DocumentEvaluationDeltaDto sent = misfits[i];
    EXPECT_FALSE(wire::apply_evaluation_delta_in_place(held, std::move(sent)));
    EXPECT_EQ(held, in_place_held(10));
  }
}

// Return in a long sheet whose answer is held sized to its lines: the held lines grow by a little,
// not to twice as many records, which a long sheet would keep for as long as it is open.
TEST(DeltaInPlace, ReturnGrowsTheHeldLinesByALittle) {
  constexpr size_t kLines = 4000;
  wire::DocumentEvaluationResultDto held = in_place_held(kLines);
  for (size_t key = 0; key < 3; ++key) {
    const size_t count = held.lines.size();
    ASSERT_TRUE(wire::apply_evaluation_delta_in_place(
        held, in_place_delta(count / 2, 1, 2, count + 1, {count / 2, count / 2 + 1})));
    ASSERT_EQ(held.lines.size(), count + 1);
    EXPECT_LE(held.lines.capacity(), kLines + kLines / 16) << "after Return " << key + 1;
  }
}

}  // namespace
}  // namespace kiv
