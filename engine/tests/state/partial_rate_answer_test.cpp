#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "kiv/engine/state/rates/rate_document.h"
#include "kiv/engine/state/rates/rate_service.h"
#include "kiv/engine/state/storage/data_folder.h"
#include "rates_support.h"

namespace kiv::rates {
namespace {

namespace fs = std::filesystem;

std::string cache_file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr const char* kCachedRates = R"({"timestamp":5,"usd":{"eur":0.75,"gbp":0.8,"jpy":150.0}})";

// The cache file keeps every currency it had: an answer with entries the engine cannot take updates
// the table with the sound ones but leaves the file as it was, and a complete answer is merged into
// the cached table, however few currencies it names; the rates it does not name keep their time.
TEST(PartialRateAnswer, AnAnswerIsMergedIntoTheCacheFileOnlyWhenComplete) {
  struct Case {
    const char* answer;
    const char* file;  // nullptr: as it was
    double eur;
    double gbp;
  };
  const Case cases[] = {
      {R"({"usd":{"eur":0.5,"gbp":"0.9"}})", nullptr, 0.5, 0.8},
      {R"({"usd":{"eur":0.5,"gbp":-1}})", nullptr, 0.5, 0.8},
      {R"({"usd":{"eur":0.5,"g-p":0.9}})", nullptr, 0.5, 0.8},
      {R"({"usd":{"eur":0.5,"gbp":null,"jpy":{}}})", nullptr, 0.5, 0.8},
      {R"({"usd":{"eur":0.5,"gbp":0.9}})",
       R"({"times":{"jpy":5},"timestamp":1800000000,"usd":{"eur":0.5,"gbp":0.9,"jpy":150.0}})", 0.5, 0.9},
      {R"({"usd":{"EUR":0.5,"eur":0.6}})",
       R"({"times":{"gbp":5,"jpy":5},"timestamp":1800000000,"usd":{"eur":0.6,"gbp":0.8,"jpy":150.0}})", 0.6,
       0.8},
      {R"({"usd":{"chf":0.9}})",
       R"({"times":{"eur":5,"gbp":5,"jpy":5},"timestamp":1800000000,"usd":{"chf":0.9,"eur":0.75,"gbp":0.8,"jpy":150.0}})",
       0.75, 0.8},
  };
  for (const Case& c : cases) {
    test::ScratchFolder folder;
    const fs::path cache = folder.path() / "currency_rates.json";
    std::ofstream(cache) << kCachedRates;
    auto store = std::make_shared<ExchangeRateStore>();
    RateSyncValues sync;
    sync.enabled = false;
    auto net = std::make_shared<test::FakeTransport::Shared>();
    net->answers["https://primary"] = {c.answer, ""};
    RateServiceOptions options;
    options.addresses = {"https://primary"};
    options.cache_path = cache;
    options.answer_wait = std::chrono::seconds(5);
    options.clock = [] { return uint64_t{1800000000}; };
    RateService service(store, sync, std::make_unique<test::FakeTransport>(net), std::move(options));
    EXPECT_EQ(service.refresh().kind, RefreshOutcome::Kind::kRefreshed) << c.answer;
    EXPECT_EQ(cache_file_text(cache), c.file ? c.file : kCachedRates) << c.answer;
    std::shared_lock reading(store->lock);
    EXPECT_EQ(store->cache.rates.at("eur"), c.eur) << c.answer;
    EXPECT_EQ(store->cache.rates.at("gbp"), c.gbp) << c.answer;
    EXPECT_EQ(store->cache.rates.at("jpy"), 150) << c.answer;
  }
}

// An answer without a single usable rate is refused: it neither empties the cache file nor makes
// the rates "Live", and the next start still finds the cached rates on disk.
TEST(PartialRateAnswer, AnAnswerWithoutRatesIsRefusedAndTheCacheSurvivesIt) {
  for (const char* answer : {R"({"usd":{}})", R"({"usd":{"eur":"x"}})", R"({"usd":{},"timestamp":9})"}) {
    test::ScratchFolder folder;
    const fs::path cache = folder.path() / "currency_rates.json";
    std::ofstream(cache) << kCachedRates;
    auto net = std::make_shared<test::FakeTransport::Shared>();
    net->answers["https://primary"] = {answer, ""};
    RateSyncValues sync;
    sync.enabled = false;
    auto make_service = [&](std::shared_ptr<ExchangeRateStore> store) {
      RateServiceOptions options;
      options.addresses = {"https://primary"};
      options.cache_path = cache;
      options.answer_wait = std::chrono::seconds(5);
      options.clock = [] { return uint64_t{1800000000}; };
      return std::make_unique<RateService>(store, sync, std::make_unique<test::FakeTransport>(net),
                                           std::move(options));
    };
    auto service = make_service(std::make_shared<ExchangeRateStore>());
    const RefreshOutcome outcome = service->refresh();
    EXPECT_EQ(outcome.kind, RefreshOutcome::Kind::kFailed) << answer;
    EXPECT_EQ(outcome.reason, "The answer holds no usable rates") << answer;
    // The cached rates stay the source, with their time.
    EXPECT_EQ(service->status(), (wire::FxStatusDto{true, 5, "Disk Cached", 16})) << answer;
    EXPECT_EQ(cache_file_text(cache), kCachedRates) << answer;

    {
      std::lock_guard locked(net->mutex);
      net->answers["https://primary"] = {std::nullopt, "HTTP request failed: offline"};
    }
    auto next_start = std::make_shared<ExchangeRateStore>();
    auto offline = make_service(next_start);
    offline->start();
    EXPECT_EQ(offline->status(), (wire::FxStatusDto{true, 5, "Disk Cached", 16})) << answer;
    std::shared_lock reading(next_start->lock);
    EXPECT_EQ(next_start->cache.rates.at("eur"), 0.75) << answer;
  }
}

// A cache file without a rate, as an earlier version wrote after an empty answer, is not named as
// the source: the built-in rates are what converts.
TEST(PartialRateAnswer, ACacheFileWithoutRatesLeavesTheBuiltInSource) {
  for (const char* file : {R"({"timestamp":5,"usd":{}})", R"({"timestamp":5,"usd":{"eur":"x"}})"}) {
    test::ScratchFolder folder;
    const fs::path cache = folder.path() / "currency_rates.json";
    std::ofstream(cache) << file;
    ExchangeRateStore store;
    EXPECT_FALSE(load_rate_cache(store, cache)) << file;
    std::shared_lock reading(store.lock);
    EXPECT_EQ(store.cache.status, "Offline Built-in") << file;
    EXPECT_EQ(store.cache.last_updated, 0u) << file;
  }
}

// The engine's data folder is the user's alone, also when it was open to others before.
TEST(PrivateDataFolder, ALooserFolderIsMadePrivate) {
  for (const mode_t before : {mode_t(0755), mode_t(0777), mode_t(0750), mode_t(0700)}) {
    test::ScratchFolder base;
    test::ScopedVariable local("LOCALAPPDATA", base.path().string());
    fs::create_directory(base.path() / ".kiv");
    ::chmod((base.path() / ".kiv").c_str(), before);
    ASSERT_EQ(storage::data_folder(), std::optional(base.path() / ".kiv"));
    struct stat info {};
    ASSERT_EQ(::stat((base.path() / ".kiv").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << std::oct << before;
  }
}

}  // namespace
}  // namespace kiv::rates
