#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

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

// A process forked from one whose worker runs has no such thread: the child's worker refuses the
// work at once (its caller then runs it on a thread of its own) instead of waiting for ever.
TEST(BigStackWorker, AForkedChildIsRefusedInsteadOfWaitingForTheParentsThread) {
  BigStackWorker worker(1u << 20, "kiv-test");
  ASSERT_TRUE(worker.try_run([] {}));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(10);  // a hang ends the child with a signal
    _exit(worker.try_run([] {}) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child hung or died";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(worker.try_run([] {}));  // the parent's thread serves as before
}

}  // namespace
}  // namespace kiv
