#include <gtest/gtest.h>

#include <pthread.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kiv/engine/core/threads/after_answer.h"
#include "kiv/engine/core/threads/big_stack_thread.h"
#include "kiv/engine/core/threads/big_stack_worker.h"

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
  EXPECT_TRUE(run_with_stack(
      1u << 20, [&] { result = 42; }, "kiv-test"));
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

TEST(BigStackWorker, RunsEveryPieceOfWorkOnItsOneThread) {
  BigStackWorker worker(256u << 20, "kiv-test");
  std::vector<pthread_t> threads;
  size_t depth = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(worker.try_run([&] {
      threads.push_back(pthread_self());
      depth = burn_stack(200000);
    }));
  }
  EXPECT_EQ(depth, 200000u);
  ASSERT_EQ(threads.size(), 3u);
  EXPECT_TRUE(pthread_equal(threads[0], threads[1]) && pthread_equal(threads[1], threads[2]));
  EXPECT_FALSE(pthread_equal(threads[0], pthread_self()));
}

TEST(BigStackWorker, RethrowsTheWorksExceptionAndKeepsServing) {
  BigStackWorker worker(1u << 20, "kiv-test");
  EXPECT_THROW(worker.try_run([] { throw std::runtime_error("inside"); }), std::runtime_error);
  int result = 0;
  EXPECT_TRUE(worker.try_run([&] { result = 7; }));
  EXPECT_EQ(result, 7);
}

TEST(BigStackWorker, RefusesWorkWhileBusy) {
  BigStackWorker worker(1u << 20, "kiv-test");
  bool inner_ran = false;
  bool inner_accepted = true;
  EXPECT_TRUE(worker.try_run([&] { inner_accepted = worker.try_run([&] { inner_ran = true; }); }));
  EXPECT_FALSE(inner_accepted);
  EXPECT_FALSE(inner_ran);
}

// Notes in a log when it is released; a moved-from probe notes nothing.
struct ReleaseProbe {
  explicit ReleaseProbe(std::vector<std::string>* log) : log(log) {}
  ReleaseProbe(ReleaseProbe&& other) noexcept : log(std::exchange(other.log, nullptr)) {}
  ReleaseProbe& operator=(ReleaseProbe&&) = delete;
  ~ReleaseProbe() {
    if (log) log->push_back("released");
  }
  std::vector<std::string>* log;
};

TEST(AfterAnswer, TheWorkerReleasesWhatWorkLeftBehindOnlyOnceItHasAnswered) {
  BigStackWorker worker(1u << 20, "kiv-test");
  std::vector<std::string> log;
  EXPECT_TRUE(worker.try_run([&] {
    release_after_answer(ReleaseProbe(&log));
    log.push_back("answered");
  }));
  // The next piece of work starts only after the worker has released what the last one left.
  EXPECT_TRUE(worker.try_run([] {}));
  EXPECT_EQ(log, (std::vector<std::string>{"answered", "released"}));
}

TEST(AfterAnswer, AnyOtherThreadReleasesAtOnce) {
  std::vector<std::string> log;
  release_after_answer(ReleaseProbe(&log));
  log.push_back("answered");
  EXPECT_EQ(log, (std::vector<std::string>{"released", "answered"}));
}

}  // namespace
}  // namespace kiv
