/*
 * Compares the display text of streams and records with exact strings: a stream shrinks to its
 * first value, last value and count, while a record prints every entry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_support.h"
#include "kiv/engine/core/display/value_display.h"

namespace kiv::display_test {
namespace {

// A lone element serves as both ends, and an empty unit string adds no trailing space.
TEST(StreamSummary, FirstLastAndCount) {
  expect_texts({
      {numbers({}), "Stream[]"},
      {values({}), "Stream[]"},
      {numbers({1, 2, 3}, "m"), "[1 m -> 3 m (3)]"},
      {numbers({1, 2, 3, 4, 5}), "[1 -> 5 (5)]"},
      {numbers({1, 2.5}, ""), "[1 -> 2.5 (2)]"},
      {numbers({1234.5}), "[1,234.5 -> 1,234.5 (1)]"},
  });
}

TEST(StreamSummary, ValueStreamsShowTheirEndsAsValues) {
  expect_texts({
      {values({Value::text("a"), Value::Quantity{"$", 2}, Value::Percentage{5}}), "[a -> 5% (3)]"},
      {values({Value::text("only")}), "[only -> only (1)]"},
      {values({numbers({1, 2}), numbers({7, 8, 9})}), "[[1 -> 2 (2)] -> [7 -> 9 (3)] (2)]"},
  });
}

// Each inner list is one field's column, so two lists of four give a count of 4, not 2. With no
// fields, the empty name list leaves two spaces.
TEST(StreamSummary, RecordStreamsNameTheirFieldsWithoutUnits) {
  Stream::Records two_fields{{"a", "b"}, {{1, 2, 3, 4}, {5, 6, 7, 8}}, {std::string("m"), std::nullopt}};
  Stream::Records no_fields{{}, {}, {}};
  expect_texts({
      {make_stream_value(two_fields), "[RecordStream: a, b (4)]"},
      {make_stream_value(no_fields), "[RecordStream:  (0)]"},
  });
}

// The sort compares more than the names: the space in "a b: 2" sorts before the colon in "a: 1",
// so "a b" comes first.
TEST(RecordDisplay, EntriesSortedByTheirWholeText) {
  expect_texts({
      {record({{"b", Value::number(2)}, {"a", Value::text("x")}}), "{ a: x, b: 2 }"},
      {record({}), "{  }"},
      {record({{"inner", record({{"x", Value::number(1)}})}}), "{ inner: { x: 1 } }"},
      {record({{"a", Value::number(1)}, {"a b", Value::number(2)}}), "{ a b: 2, a: 1 }"},
      {record({{"B", Value::number(1)}, {"a", Value::number(2)}, {"é", Value::number(3)}}),
       "{ B: 1, a: 2, é: 3 }"},
  });
}

}  // namespace
}  // namespace kiv::display_test
