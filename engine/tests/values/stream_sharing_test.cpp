/*
 * Checks that copying a stream value copies a shared pointer and not the elements, and that the
 * stream is freed with its last holder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "kiv/engine/model/stream.h"
#include "value_builders.h"

namespace kiv {
namespace {

using namespace testing_values;

TEST(StreamSharing, CopiesShareOneStream) {
  Value original = numbers_stream({1, 2, 3});
  Value copy = original;
  EXPECT_EQ(&stream_in(copy), &stream_in(original));
  EXPECT_EQ(original.as<Value::Stream>().box.use_count(), 2);
  {
    Value third = copy;
    EXPECT_EQ(original.as<Value::Stream>().box.use_count(), 3);
  }
  EXPECT_EQ(original.as<Value::Stream>().box.use_count(), 2);
}

TEST(StreamSharing, TheLastReleaseInAnyOrderFreesTheStream) {
  // next_permutation visits all six orders only when it starts from the sorted one.
  std::array<int, 3> order = {0, 1, 2};
  do {
    std::array<std::optional<Value>, 3> values;
    values[0] = values_to_stream({Value::text("a"), Value::number(1)});
    values[1] = *values[0];
    values[2] = *values[1];
    // A weak pointer watches the stream without adding to its use count, so it cannot keep it
    // alive.
    std::weak_ptr<const Stream> watch = values[0]->as<Value::Stream>().box;
    values[order[0]].reset();
    values[order[1]].reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(watch.use_count(), 1);
    values[order[2]].reset();
    EXPECT_TRUE(watch.expired());
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(StreamSharing, AStreamInsideARecordIsSharedToo) {
  Value stream = numbers_stream({1});
  Value holder = record({{"s", stream}});
  Value copy = holder;
  // The three holders are the stream value itself, the record, and the record's copy.
  EXPECT_EQ(stream.as<Value::Stream>().box.use_count(), 3);
}

}  // namespace
}  // namespace kiv
