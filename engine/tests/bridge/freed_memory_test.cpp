#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "call_helpers.h"
#include "kiv/engine/bridge/bridge_handler.h"
#include "kiv/engine/bridge/freed_memory.h"

namespace kiv::bridge_test::freed_memory {
namespace {

using wire::CallId;
constexpr size_t kMiB = size_t{1} << 20;

// Each reading of the arenas' free bytes after a call, and whether memory goes back then.
TEST(FreedMemoryGauge, GivesMemoryBackOnlyWhenTheFreeBytesGrewByMoreThanTheThreshold) {
  const std::vector<std::pair<size_t, bool>> readings = {
      {10 * kMiB, false},  {63 * kMiB, false},  {65 * kMiB, true},  // 65 MiB more than the first reading of 0
      {65 * kMiB, false},                       // the same free blocks, already given back
      {100 * kMiB, false}, {20 * kMiB, false},  // reused: the new, lower level counts from here
      {85 * kMiB, true},                        // 65 MiB more than 20
      {300 * kMiB, true},  {300 * kMiB, false},
  };
  FreedMemoryGauge gauge;
  for (const auto& [free_bytes, returns] : readings) {
    EXPECT_EQ(gauge.should_return(free_bytes), returns) << free_bytes / kMiB << " MiB";
    if (returns) gauge.returned(free_bytes);
  }
}

// Stand-ins for what the check after a call reads: the resident bytes and the arenas' free bytes
// to report next, and how often the arenas were walked and memory given back.
struct FakeMemory {
  size_t resident = 0;
  size_t free = 0;
  int walks = 0;
  int give_backs = 0;
  static FakeMemory& now() {
    static FakeMemory memory;
    return memory;
  }
  static FreedMemoryCheck check() {
    now() = FakeMemory{};
    return FreedMemoryCheck({[] { return now().resident; },
                             [] {
                               ++now().walks;
                               return now().free;
                             },
                             [] {
                               ++now().give_backs;
                               now().resident -= std::min(now().resident, now().free);
                             }});
  }
};

// Each call's resident and free bytes, and the walks of the arenas and returns counted so far.
struct CheckStep {
  size_t resident;
  size_t free;
  int walks;
  int give_backs;
};

TEST(FreedMemoryCheck, WalksTheArenasOnlyAfterTheResidentMemoryGrew) {
  const std::vector<std::pair<const char*, std::vector<CheckStep>>> cases = {
      {"typing into a big sheet: the resident memory stays level",
       {{500 * kMiB, 0, 1, 0},
        {501 * kMiB, 2 * kMiB, 1, 0},
        {500 * kMiB, kMiB, 1, 0},
        {530 * kMiB, 0, 1, 0}}},
      {"a call that held and freed much memory",
       {{100 * kMiB, 0, 1, 0}, {400 * kMiB, 290 * kMiB, 2, 1}, {110 * kMiB, 290 * kMiB, 2, 1}}},
      {"memory that grew and is still held: walked once, not again at the same level",
       {{100 * kMiB, 0, 1, 0},
        {300 * kMiB, 5 * kMiB, 2, 0},
        {300 * kMiB, 5 * kMiB, 2, 0},
        {400 * kMiB, 80 * kMiB, 3, 1}}},
      {"the resident memory unknown: walked after every call",
       {{0, 0, 1, 0}, {0, 0, 2, 0}, {0, 100 * kMiB, 3, 1}}},
  };
  for (const auto& [name, steps] : cases) {
    FreedMemoryCheck check = FakeMemory::check();
    for (size_t i = 0; i < steps.size(); ++i) {
      FakeMemory::now().resident = steps[i].resident;
      FakeMemory::now().free = steps[i].free;
      check.after_call();
      EXPECT_EQ(FakeMemory::now().walks, steps[i].walks) << name << ", call " << i + 1;
      EXPECT_EQ(FakeMemory::now().give_backs, steps[i].give_backs) << name << ", call " << i + 1;
    }
  }
}

struct SheetReplies {
  std::mutex mutex;
  std::condition_variable arrived;
  std::map<int64_t, Bytes> messages;

  static SheetReplies& instance() {
    static SheetReplies replies;
    return replies;
  }
  static bool post(int64_t port, const uint8_t* message, int32_t length) {
    SheetReplies& replies = instance();
    std::lock_guard hold(replies.mutex);
    replies.messages[port] = Bytes(message, message + length);
    replies.arrived.notify_all();
    return true;
  }
  Bytes wait_for(int64_t port) {
    std::unique_lock hold(mutex);
    arrived.wait_for(hold, std::chrono::seconds(60), [&] { return messages.contains(port); });
    return messages.contains(port) ? messages[port] : Bytes{};
  }
};

// Evaluates a sheet as the application does and waits for its answer.
Bytes evaluated(int64_t port, const std::string& sheet) {
  dispatch_async_call(static_cast<int32_t>(CallId::EvaluateDocumentScoped), port,
                      engine_arguments(args(sheet, std::string("page_freed_memory"))));
  return SheetReplies::instance().wait_for(port);
}

size_t resident_bytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  }
  return 0;
}

// A sheet whose evaluation held a few hundred MiB (a stream of large matrices) leaves the process
// about as large as it was before, once the line is edited away.
TEST(FreedMemory, AnEvaluationThatHeldMuchMemoryGivesItBack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's allocator holds freed memory in its quarantine";
#endif
  BridgeHandler::instance().set_post_function(&SheetReplies::post);
  ASSERT_FALSE(evaluated(4201, "1 + 1").empty());
  const size_t before = resident_bytes();
  const Bytes heavy = evaluated(4202, "len((1 .. 24) * ones(1000))");
  ASSERT_FALSE(heavy.empty());
  EXPECT_EQ(heavy[0], 0);
  ASSERT_FALSE(evaluated(4203, "1 + 1").empty());
  const size_t after = resident_bytes();
  EXPECT_LT(after, before + 64 * kMiB)
      << "before " << before / kMiB << " MiB, after " << after / kMiB << " MiB";
}

}  // namespace
}  // namespace kiv::bridge_test::freed_memory
