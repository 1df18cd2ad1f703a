/*
 * Checks how values_to_stream chooses the storage for a list and whether stream_element gives back
 * what went in. Plain numbers, or quantities in one unit, become a single run of doubles; records
 * whose fields all fit that pattern become one column per field; other lists keep their values
 * whole. The guiding rule is that compact storage may not change an element, so many tests build a
 * stream and read it back through expect_elements_unchanged. The last tests build record streams
 * by hand to cover shapes whose parts do not match.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kiv/engine/model/engine_panic.h"
#include "kiv/engine/model/stream.h"
#include "value_builders.h"

namespace kiv {
namespace {

using namespace testing_values;

using Units = std::vector<std::optional<std::string>>;

// Every element read back equals the value that went in.
void expect_elements_unchanged(const Stream& stream, const std::vector<Value>& source) {
  // The length is compared first because the loop visits only as many elements as the source has
  // and would miss extra ones. A failed ASSERT leaves this helper, not the test that called it.
  ASSERT_EQ(stream_len(stream), source.size());
  for (size_t i = 0; i < source.size(); ++i) {
    auto element = stream_element(stream, i);
    ASSERT_TRUE(element.has_value()) << "element " << i;
    EXPECT_TRUE(same_value(*element, source[i])) << "element " << i;
  }
}

// With no element to decide the storage, the list falls to the numeric form without a unit.
// Reading index 0 gives an empty optional, not an error.
TEST(StreamBuilding, AnEmptyListIsAnEmptyNumberStream) {
  Value value = values_to_stream({});
  const Stream& stream = stream_in(value);
  ASSERT_TRUE(stream.is<Stream::Numeric>());
  EXPECT_FALSE(stream.as<Stream::Numeric>().unit.has_value());
  EXPECT_EQ(stream_len(stream), 0u);
  EXPECT_TRUE(stream_is_empty(stream));
  EXPECT_FALSE(stream_element(stream, 0).has_value());
}

TEST(StreamBuilding, PlainNumbersAreKeptAsDoubles) {
  Value value = values_to_stream({Value::number(1), Value::number(2), Value::number(3)});
  const Stream& stream = stream_in(value);
  ASSERT_TRUE(stream.is<Stream::Numeric>());
  // The extra parentheses keep the preprocessor from splitting the macro's arguments at the commas
  // inside the braces.
  EXPECT_EQ(stream.as<Stream::Numeric>().values, (std::vector<double>{1, 2, 3}));
  EXPECT_TRUE(same_value(*stream_element(stream, 1), Value::number(2)));
  EXPECT_FALSE(stream_element(stream, 3).has_value());
}

// The unit is stored once for the whole run, so reading an element has to join it to the bare
// double again.
TEST(StreamBuilding, QuantitiesInOneUnitKeepTheUnitOnce) {
  Value value = values_to_stream({quantity(5, "m"), quantity(7, "m")});
  const Stream& stream = stream_in(value);
  ASSERT_TRUE(stream.is<Stream::Numeric>());
  EXPECT_EQ(stream.as<Stream::Numeric>().values, (std::vector<double>{5, 7}));
  EXPECT_EQ(stream.as<Stream::Numeric>().unit, std::optional<std::string>("m"));
  EXPECT_TRUE(same_value(*stream_element(stream, 0), quantity(5, "m")));
}

// Each list would lose something as a run of doubles under one unit: 5 m and 7 cm need two units,
// a bare 7 would gain one, and percentages and big integers would lose their kind. Records with
// different field sets have no common columns.
TEST(StreamBuilding, MixedListsAreKeptAsValues) {
  const std::vector<std::vector<Value>> lists = {
      {quantity(5, "m"), quantity(7, "cm")},
      {quantity(5, "m"), Value::number(7)},
      {Value::number(7), quantity(5, "m")},
      {percent(10), percent(20)},
      {Value::text("a"), Value::text("b")},
      {integer(pow2(70)), integer(1)},
      {record({{"a", Value::number(1)}}), record({{"a", Value::number(2)}, {"b", Value::number(3)}})},
      {record({{"a", Value::number(1)}}), Value::number(2)},
  };
  for (size_t i = 0; i < lists.size(); ++i) {
    SCOPED_TRACE("list " + std::to_string(i));
    Value value = values_to_stream(lists[i]);
    const Stream& stream = stream_in(value);
    EXPECT_TRUE(stream.is<Stream::Values>());
    expect_elements_unchanged(stream, lists[i]);
  }
}

// Rows turn into columns: the first record holds a = 1, b = 2 and the second a = 3, b = 4, so
// column a is {1, 3} and column b is {2, 4}. Names, columns and units run in parallel, sorted by
// name whatever order a record was written in.
TEST(StreamBuilding, RecordsWithNumericFieldsBecomeSortedColumns) {
  Value value = values_to_stream({record({{"b", Value::number(2)}, {"a", Value::number(1)}}),
                                  record({{"a", Value::number(3)}, {"b", Value::number(4)}})});
  const Stream& stream = stream_in(value);
  ASSERT_TRUE(stream.is<Stream::Records>());
  const auto& records = stream.as<Stream::Records>();
  EXPECT_EQ(records.names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(records.columns, (std::vector<std::vector<double>>{{1, 3}, {2, 4}}));
  EXPECT_EQ(records.units, (Units{std::nullopt, std::nullopt}));
  EXPECT_TRUE(
      same_value(*stream_element(stream, 1), record({{"a", Value::number(3)}, {"b", Value::number(4)}})));
}

// Byte order puts capitals before small letters and the accented letter last, since its UTF-8 form
// starts above the ASCII range. A locale's order would place them differently.
TEST(StreamBuilding, FieldNamesAreOrderedByTheirBytes) {
  auto row = [](double x) {
    return record({{"é", Value::number(x)},
                   {"b", Value::number(x)},
                   {"B", Value::number(x)},
                   {"ab", Value::number(x)}});
  };
  Value value = values_to_stream({row(1), row(2)});
  ASSERT_TRUE(stream_in(value).is<Stream::Records>());
  EXPECT_EQ(stream_in(value).as<Stream::Records>().names, (std::vector<std::string>{"B", "ab", "b", "é"}));
}

TEST(StreamBuilding, RecordFieldsInOneUnitKeepTheUnit) {
  const std::vector<Value> source = {record({{"w", quantity(5, "kg")}, {"n", Value::number(1)}}),
                                     record({{"w", quantity(3, "kg")}, {"n", Value::number(2)}})};
  Value value = values_to_stream(source);
  const Stream& stream = stream_in(value);
  ASSERT_TRUE(stream.is<Stream::Records>());
  // Units follow the sorted names, so the entry for n, which has none, comes before the kg of w.
  EXPECT_EQ(stream.as<Stream::Records>().units, (Units{std::nullopt, std::string("kg")}));
  expect_elements_unchanged(stream, source);
}

// A column would turn these fields into numbers or relabel them, so the records stay whole.
TEST(StreamBuilding, RecordsAColumnCannotHoldStayValuesUnchanged) {
  // One unsuitable field keeps the whole list as values, even beside a numeric one. Records
  // without fields need this too: with no column to give a length, three of them would read back
  // as an empty stream.
  const std::vector<std::pair<std::string, std::vector<Value>>> lists = {
      {"a text field", {record({{"a", Value::text("x")}}), record({{"a", Value::text("y")}})}},
      {"5 kg then 3 lb", {record({{"w", quantity(5, "kg")}}), record({{"w", quantity(3, "lb")}})}},
      {"percentages", {record({{"p", percent(15)}}), record({{"p", percent(20)}})}},
      {"a number then a quantity", {record({{"a", Value::number(1)}}), record({{"a", quantity(2, "m")}})}},
      {"a quantity then a number", {record({{"a", quantity(1, "m")}}), record({{"a", Value::number(2)}})}},
      {"a big integer field", {record({{"a", integer(pow2(80))}}), record({{"a", Value::number(1)}})}},
      {"one numeric field, one text field",
       {record({{"a", Value::number(1)}, {"t", Value::text("x")}}),
        record({{"a", Value::number(2)}, {"t", Value::text("y")}})}},
      {"records without fields", {Value::Record{}, Value::Record{}, Value::Record{}}},
  };
  for (const auto& [what, source] : lists) {
    SCOPED_TRACE(what);
    Value value = values_to_stream(source);
    const Stream& stream = stream_in(value);
    EXPECT_TRUE(stream.is<Stream::Values>());
    expect_elements_unchanged(stream, source);
  }
}

TEST(StreamBuilding, AValueStreamHandsOutCopies) {
  Value value = values_to_stream({Value::text("a"), Value::number(1)});
  auto element = stream_element(stream_in(value), 0);
  // Changing the returned element must leave the stream alone, because copies of a value share one
  // stream and would all see the change.
  element->as<Value::Text>().text = "changed";
  EXPECT_TRUE(same_value(*stream_element(stream_in(value), 0), Value::text("a")));
}

// Names, columns and units must match in number, and each column must reach the index that is
// read. A mismatch throws EnginePanic instead of giving an empty optional, which is kept for an
// index past the end.
TEST(StreamBuilding, ABrokenRecordStreamEndsTheCall) {
  const Stream missing_column = Stream::Records{{"a", "b"}, {{1, 2}}, {std::nullopt, std::nullopt}};
  EXPECT_THROW((void)stream_element(missing_column, 0), EnginePanic);

  const Stream missing_unit = Stream::Records{{"a", "b"}, {{1, 2}, {3, 4}}, {std::nullopt}};
  EXPECT_THROW((void)stream_element(missing_unit, 0), EnginePanic);

  // The damage shows only where it is reached: row 0 is complete in both columns and reads
  // normally, while row 1 exists in the first column but not in the second.
  const Stream short_column = Stream::Records{{"a", "b"}, {{1, 2}, {3}}, {std::nullopt, std::nullopt}};
  EXPECT_TRUE(same_value(*stream_element(short_column, 0),
                         record({{"a", Value::number(1)}, {"b", Value::number(3)}})));
  EXPECT_THROW((void)stream_element(short_column, 1), EnginePanic);
}

TEST(StreamBuilding, ARecordStreamWithoutColumnsIsEmpty) {
  const Stream stream = Stream::Records{};
  EXPECT_EQ(stream_len(stream), 0u);
  EXPECT_FALSE(stream_element(stream, 0).has_value());
}

}  // namespace
}  // namespace kiv
