#include <gtest/gtest.h>

#include <stdexcept>

#include "core/big_stack_thread.h"

namespace kiv {
namespace {

// Recursion with a frame that cannot be optimised away.
size_t burn_stack(size_t depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth == 0) return frame[0];
  return burn_stack(depth - 1) + frame[0] - frame[0] + 1;
}

TEST(BigStackThread, RunsTheWorkAndWaitsForIt) {
  size_t result = 0;
  EXPECT_TRUE(run_with_stack(1u << 20, [&] { result = 42; }, "kiv-test"));
  EXPECT_EQ(result, 42u);
}

TEST(BigStackThread, GivesDeepRecursionRoom) {
  size_t depth = 0;
  // About 100 MB of frames: far more than a default thread has.
  EXPECT_TRUE(run_with_stack(256u << 20, [&] { depth = burn_stack(200000); }));
  EXPECT_EQ(depth, 200000u);
}

TEST(BigStackThread, RethrowsTheWorksException) {
  EXPECT_THROW(run_with_stack(1u << 20, [] { throw std::runtime_error("inside"); }), std::runtime_error);
}

}  // namespace
}  // namespace kiv
