#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "call_helpers.h"

namespace kiv::bridge_test {
namespace {

constexpr uint64_t kSeed = 20240611;
constexpr int kRounds = 4000;

// Random bytes, often opened by a plausible prefix (a small text length, a text, a u64) so that
// decoding gets past the first field and into the later ones and the bodies.
Bytes random_arguments(std::mt19937_64& random) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> choice(0, 5);
  Bytes bytes;
  switch (choice(random)) {
    case 0: break;
    case 1: bytes = args(std::string("{}")); break;
    case 2: bytes = args(std::string("abc"), uint64_t{2}); break;
    case 3: bytes = args(std::string(R"({"decimal_places":3})")); break;
    default: {
      std::uniform_int_distribution<size_t> length(0, 48);
      bytes.resize(length(random));
      for (uint8_t& b : bytes) b = static_cast<uint8_t>(byte(random));
    }
  }
  std::uniform_int_distribution<size_t> tail(0, 12);
  for (size_t i = tail(random); i > 0; --i) bytes.push_back(static_cast<uint8_t>(byte(random)));
  return bytes;
}

TEST(CallFuzz, RandomMessagesToEveryIdAnswerAWellFormedResultAndFreeEverything) {
  std::mt19937_64 random(kSeed);
  std::uniform_int_distribution<int32_t> id(-2, 25);
  std::uniform_int_distribution<int32_t> spare(0, 3);
  int64_t before = live_engine_buffers();
  for (int round = 0; round < kRounds; ++round) {
    int32_t call_id = id(random);
    Bytes arguments = random_arguments(random);
    KivSyncResult result = dispatch_sync_call(call_id, engine_arguments(arguments, spare(random)));
    ASSERT_NE(result.data, nullptr) << "round " << round;
    ASSERT_GT(result.length, 0) << "round " << round;
    Answer answer(Bytes(result.data, result.data + result.length));
    free_result_buffer(result);
    uint8_t status = answer.status();
    ASSERT_TRUE(status == 0 || status == 1 || status == 3) << "round " << round << " id " << call_id;
    if (status == 3) {
      answer.read<std::string>();
      EXPECT_TRUE(answer.fully_read()) << "round " << round;
    }
  }
  EXPECT_EQ(live_engine_buffers(), before);
}

}  // namespace
}  // namespace kiv::bridge_test
