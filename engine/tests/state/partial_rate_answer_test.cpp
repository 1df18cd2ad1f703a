#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <shared_mutex>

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

// The cache file keeps the currencies of the last complete answer: an answer with entries the engine
// cannot take updates the table with the sound ones but leaves the file as it was.
TEST(PartialRateAnswer, OnlyACompleteAnswerReplacesTheCacheFile) {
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
      {R"({"usd":{"eur":0.5,"gbp":0.9}})", R"({"timestamp":1800000000,"usd":{"eur":0.5,"gbp":0.9}})", 0.5,
       0.9},
      {R"({"usd":{"EUR":0.5,"eur":0.6}})", R"({"timestamp":1800000000,"usd":{"eur":0.6}})", 0.6, 0.8},
      {R"({"usd":{}})", R"({"timestamp":1800000000,"usd":{}})", 0.75, 0.8},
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
