#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "kiv/codec/records.h"
#include "kiv/engine/state/rates/rate_service.h"
#include "rates_support.h"

namespace kiv::rates::status_source_test {
namespace {

namespace fs = std::filesystem;

// A service over its own store, with an optional cache file and a fake network whose one address
// answers `answer`.
struct ServiceSetup {
  std::optional<std::string> cache_file;
  FetchAnswer answer;
};

class StatusSourceTest : public ::testing::Test {
 protected:
  std::unique_ptr<RateService> service_for(const ServiceSetup& setup) {
    if (setup.cache_file) std::ofstream(cache_path) << *setup.cache_file;
    net->answers["https://rates"] = setup.answer;
    sync.enabled = false;  // fetch only when asked
    RateServiceOptions options;
    options.addresses = {"https://rates"};
    options.cache_path = cache_path;
    options.answer_wait = std::chrono::seconds(5);
    options.clock = [] { return uint64_t{1800000000}; };
    auto service = std::make_unique<RateService>(store, sync, std::make_unique<test::FakeTransport>(net),
                                                 std::move(options));
    service->start();
    return service;
  }

  test::ScratchFolder folder;
  fs::path cache_path = folder.path() / "currency_rates.json";
  std::shared_ptr<ExchangeRateStore> store = std::make_shared<ExchangeRateStore>();
  RateSyncValues sync;
  std::shared_ptr<test::FakeTransport::Shared> net = std::make_shared<test::FakeTransport::Shared>();
};

// A whole answer and a whole cache file: every built-in code, so no built-in rate is left in use.
const FetchAnswer kGoodAnswer{"{\"usd\":{" + test::every_builtin_code(R"("abc":3)") + "}}", ""};
const FetchAnswer kNoAnswer{std::nullopt, "HTTP request failed: down"};
const std::string kCacheFile = R"({"timestamp":5,"usd":{)" + test::every_builtin_code() + "}}";

// The built-in table is not live; the source is always the word of where the rates come from, and
// a failed refresh leaves it as it was.
TEST_F(StatusSourceTest, TheBuiltInTableIsNotLiveAndAFailedRefreshLeavesIt) {
  auto service = service_for({std::nullopt, kNoAnswer});
  EXPECT_EQ(service->status(), (wire::FxStatusDto{false, 0, "Offline Built-in", 16}));
  const RefreshOutcome failed = service->refresh();
  EXPECT_EQ(failed.kind, RefreshOutcome::Kind::kFailed);
  EXPECT_EQ(failed.reason, "HTTP request failed: down");
  EXPECT_EQ(service->status(), (wire::FxStatusDto{false, 0, "Offline Built-in", 16}));
}

// A cache file loaded is live at its timestamp, whichever codes it names, and stays the source
// through a failed refresh.
TEST_F(StatusSourceTest, TheCacheFileIsLiveAtItsTimeAndOutlastsAFailedRefresh) {
  for (const std::string& file : {kCacheFile, std::string(R"({"timestamp":5,"usd":{"eur":0.9}})")}) {
    auto service = service_for({file, kNoAnswer});
    EXPECT_EQ(service->status(), (wire::FxStatusDto{true, 5, "Disk Cached", 16})) << file;
    EXPECT_EQ(service->refresh().kind, RefreshOutcome::Kind::kFailed) << file;
    EXPECT_EQ(service->status(), (wire::FxStatusDto{true, 5, "Disk Cached", 16})) << file;
  }
}

TEST_F(StatusSourceTest, AFetchMakesTheRatesLiveAtItsTime) {
  auto service = service_for({kCacheFile, kGoodAnswer});
  EXPECT_EQ(service->status(), (wire::FxStatusDto{true, 5, "Disk Cached", 16}));
  EXPECT_EQ(service->refresh().kind, RefreshOutcome::Kind::kRefreshed);
  EXPECT_EQ(service->status(), (wire::FxStatusDto{true, 1800000000, "Live", 17}));
}

TEST_F(StatusSourceTest, AFetchUnderWayLeavesTheSourceAsItWas) {
  net->hold = true;
  auto service = service_for({kCacheFile, kGoodAnswer});
  std::thread asking([&] { service->refresh(); });
  ASSERT_TRUE(test::eventually([&] {
    std::lock_guard locked(net->mutex);
    return net->waiting;
  }));
  EXPECT_EQ(service->status(), (wire::FxStatusDto{true, 5, "Disk Cached", 16}));
  {
    std::lock_guard locked(net->mutex);
    net->hold = false;
  }
  net->released.notify_all();
  asking.join();
  EXPECT_EQ(service->status().source, "Live");
}

// A refresh asked for returns before its fetch has an answer, whether the fetch then succeeds or
// fails; what it brought shows in the status.
TEST_F(StatusSourceTest, ARequestedRefreshReturnsAtOnceAndItsOutcomeShowsInTheStatus) {
  const std::pair<FetchAnswer, wire::FxStatusDto> cases[] = {
      {kGoodAnswer, {true, 1800000000, "Live", 17}},
      {kNoAnswer, {true, 5, "Disk Cached", 16}},
  };
  for (const auto& [answer, after] : cases) {
    store = std::make_shared<ExchangeRateStore>();
    net->hold = true;
    auto service = service_for({kCacheFile, answer});
    const uint64_t fetched = service->fetches_done();
    service->request_refresh();
    ASSERT_TRUE(test::eventually([&] {
      std::lock_guard locked(net->mutex);
      return net->waiting;
    }));
    EXPECT_EQ(service->status(), (wire::FxStatusDto{true, 5, "Disk Cached", 16}));
    {
      std::lock_guard locked(net->mutex);
      net->hold = false;
    }
    net->released.notify_all();
    ASSERT_TRUE(test::eventually([&] { return service->fetches_done() > fetched; }));
    EXPECT_EQ(service->status(), after);
  }
}

}  // namespace
}  // namespace kiv::rates::status_source_test
