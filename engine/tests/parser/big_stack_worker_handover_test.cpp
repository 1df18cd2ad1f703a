#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kiv/engine/core/threads/big_stack_worker.h"

namespace kiv {
namespace {

// Recursion with a frame that cannot be optimised away.
size_t dig_stack(size_t depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth == 0) return frame[0];
  return dig_stack(depth - 1) + frame[0] - frame[0] + 1;
}

size_t resident_bytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  }
  return 0;
}

// Callers on several threads at once: each piece of work runs exactly once when accepted, on the
// worker's thread, and never when refused; whatever a piece threw reaches only its own caller.
TEST(BigStackWorkerHandOver, EveryAcceptedPieceRunsOnceAndAnswersItsOwnCaller) {
  BigStackWorker worker(1u << 20, "kiv-test");
  std::atomic<int> ran{0};
  std::atomic<int> accepted{0};
  std::atomic<int> wrong{0};
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t) {
    callers.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        int mine = 0;
        bool threw = false;
        bool took = false;
        try {
          took = worker.try_run([&] {
            ++mine;
            ran.fetch_add(1);
            if (i % 7 == t) throw i;
          });
        } catch (int thrown) {
          took = true;
          threw = thrown == i;
          if (!threw) wrong.fetch_add(1);
        }
        if (took) accepted.fetch_add(1);
        if (mine != (took ? 1 : 0) || (took && threw != (i % 7 == t))) wrong.fetch_add(1);
      }
    });
  }
  for (auto& caller : callers) caller.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(ran.load(), accepted.load());
  EXPECT_GT(accepted.load(), 0);
}

// Work that went deep leaves the worker's stack small again soon after it answered.
TEST(BigStackWorkerHandOver, DeepStackIsGivenBackAfterTheWork) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer keeps frames of its own beside the stack";
#endif
  BigStackWorker worker(256u << 20, "kiv-test");
  ASSERT_TRUE(worker.try_run([] {}));
  const size_t before = resident_bytes();
  size_t depth = 0;
  ASSERT_TRUE(worker.try_run([&] { depth = dig_stack(200000); }));  // about 100 MB of frames
  EXPECT_EQ(depth, 200000u);
  size_t after = resident_bytes();
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (after > before + (32u << 20) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    after = resident_bytes();
  }
  EXPECT_LT(after, before + (32u << 20))
      << "before " << (before >> 20) << " MiB, after " << (after >> 20) << " MiB";
  // Quick work after it is served as before.
  int result = 0;
  EXPECT_TRUE(worker.try_run([&] { result = 5; }));
  EXPECT_EQ(result, 5);
}

}  // namespace
}  // namespace kiv
