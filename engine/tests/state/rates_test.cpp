/*
 * Tests the currency rates from the text of a rate document up to a real HTTPS fetch. The first
 * tests feed strings to the reader and writer of rate documents, and the next ones load cache
 * files into a store and check which table, status and times result. The service tests run a
 * RateService over a fake transport, a temporary cache file and a fixed clock, so a refresh can be
 * followed from the answer through the shared store to the file and into a second store that plays
 * the next start. The last group replaces the fake with CurlTransport against a local server. Work
 * done on the service's thread is awaited with eventually(), and data shared with it is touched
 * under a lock.
 */
#include <fstream>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "kiv/engine/core/units/currency_rates.h"
#include "kiv/engine/core/units/units.h"
#include "kiv/engine/evaluator/sheet/document.h"
#include "kiv/engine/state/rates/rate_document.h"
#include "kiv/engine/state/rates/rate_service.h"
#include "kiv/json/bounded_json.h"
#include "rates_support.h"

namespace kiv::rates {
namespace {

namespace fs = std::filesystem;
using test::eventually;
using test::every_builtin_code;
using test::FakeTransport;
using test::LocalHttpsServer;
using test::ScratchFolder;
using Kind = RefreshOutcome::Kind;

// Reads the bytes as they are on disk, without newline translation, so a test can compare a cache
// file exactly. A file that cannot be opened reads as an empty string.
std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Copies the whole table while holding the shared lock, so a test can look through the copy at
// leisure while a service thread goes on writing to the store.
ExchangeRateCache cache_of(const ExchangeRateStore& store) {
  std::shared_lock reading(store.lock);
  return store.cache;
}

// A bad entry costs only itself, not the document: strings, zero and negative rates are dropped,
// as are codes of one or eleven characters or with a hyphen, while "b2" passes. Codes are
// lower-cased, so "EUR" and "eur" fall together into one entry. A timestamp of -5 or 1.5 counts as
// absent, and an empty "usd" object still makes a document.
TEST(RateDocument, TakesOnlySoundCodesAndRates) {
  struct Case {
    const char* text;
    std::map<std::string, double> rates;
    std::optional<uint64_t> timestamp;
  };
  const Case cases[] = {
      {R"({"usd":{"EUR":0.9,"zzz":2,"bad":"1.2"},"timestamp":17})", {{"eur", 0.9}, {"zzz", 2}}, 17},
      {R"({"usd":{"eur":0,"gbp":-2,"x":1,"abcdefghijk":1,"jp-y":1,"b2":3}})", {{"b2", 3}}, std::nullopt},
      {R"({"usd":{"EUR":1,"eur":2}})", {{"eur", 2}}, std::nullopt},
      {R"({"usd":{},"timestamp":-5})", {}, std::nullopt},
      {R"({"usd":{},"timestamp":1.5})", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    RateDocumentRead read = read_rate_document(c.text);
    if (!read.document) {
      ADD_FAILURE() << c.text << ": " << read.error;
      continue;
    }
    EXPECT_EQ(read.document->rates, c.rates) << c.text;
    EXPECT_EQ(read.document->timestamp, c.timestamp) << c.text;
  }
}

// Every reader of the data folder refuses the same nesting, before a value deep enough to exhaust a
// walk over it is built.
TEST(RateDocument, RefusesTextsNestedPastTheBound) {
  // The wrapping object is itself one level, so kMaxJsonDepth - 1 arrays inside it just reach the
  // bound and kMaxJsonDepth arrays pass it by one. The sound "eur" rate makes sure that depth
  // alone decides, even though it lies under a key that carries no rates.
  const auto under_x = [](const std::string& value) { return R"({"usd":{"eur":0.9},"x":)" + value + "}"; };
  const auto arrays = [](size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); };
  std::string objects;
  // Nested objects have to count towards the depth just as arrays do, hence a second deep text
  // built from objects alone.
  for (int i = 0; i < 100'000; ++i) objects += "{\"a\":";
  objects += "1" + std::string(100'000, '}');
  EXPECT_TRUE(read_rate_document(under_x(arrays(kMaxJsonDepth - 1))).document);
  for (const std::string& deep : {arrays(kMaxJsonDepth), arrays(100'000), objects}) {
    const RateDocumentRead read = read_rate_document(under_x(deep));
    // The message gives the size rather than the text, which can run to hundreds of thousands of
    // characters.
    EXPECT_FALSE(read.document) << deep.size();
    EXPECT_EQ(read.error, "Failed to parse JSON response: JSON is nested more than 64 levels deep")
        << deep.size();
  }
}

// Two kinds of refusal are kept apart by their messages: text that is no JSON value, and JSON
// without a "usd" object. The number 1e999 is too large for a double and spoils the whole text,
// unlike a rate of 0 or -2, which is merely skipped.
TEST(RateDocument, RefusesTextsWithoutUsdRates) {
  const std::pair<const char*, const char*> cases[] = {
      {"hello", "Failed to parse JSON response: the text is not one JSON value"},
      {R"({"usd":{"eur":1e999}})", "Failed to parse JSON response: the text is not one JSON value"},
      {R"({"usd":[1]})", "The answer holds no \"usd\" rates"},
      {R"({"rates":{"eur":1}})", "The answer holds no \"usd\" rates"},
      {"[1,2]", "The answer holds no \"usd\" rates"},
  };
  for (const auto& [text, error] : cases) {
    RateDocumentRead read = read_rate_document(text);
    EXPECT_FALSE(read.document) << text;
    EXPECT_EQ(read.error, error) << text;
  }
}

TEST(RateDocument, TakesAtMostFiveHundredRates) {
  std::string text = R"({"usd":{)";
  // The codes run from c1000 to c1599, all of the same length, so their alphabetical order is also
  // their order in the text. The first 500 therefore end at c1499, and c1500 is the first one left
  // out.
  for (int i = 0; i < 600; ++i) text += (i ? "," : "") + ("\"c" + std::to_string(1000 + i) + "\":1");
  text += "}}";
  RateDocumentRead read = read_rate_document(text);
  ASSERT_TRUE(read.document);
  EXPECT_EQ(read.document->rates.size(), kMaxRates);
  EXPECT_TRUE(read.document->rates.contains("c1499"));
  EXPECT_FALSE(read.document->rates.contains("c1500"));
}

TEST(RateDocument, CacheTextHoldsTheTimestampTheRatesAndTheTimesOfOlderRates) {
  EXPECT_EQ(rate_cache_text({{"eur", {0.5, 42}}, {"jpy", {100, 42}}}, 42),
            R"({"timestamp":42,"usd":{"eur":0.5,"jpy":100.0}})");
  // Only a time that differs from the file's own is written under "times": jpy at 7 is listed,
  // while eur at 42 is covered by the timestamp. In the case before this one both match, so the
  // member is left out altogether.
  EXPECT_EQ(rate_cache_text({{"eur", {0.5, 42}}, {"jpy", {100, 7}}}, 42),
            R"({"times":{"jpy":7},"timestamp":42,"usd":{"eur":0.5,"jpy":100.0}})");
  // Read back, each rate has its own time; a time that is no Unix seconds falls back to the file's.
  const RateDocumentRead read = read_rate_document(
      R"({"timestamp":42,"times":{"jpy":7,"eur":-1,"gbp":3},"usd":{"eur":0.5,"jpy":100}})");
  ASSERT_TRUE(read.document);
  // The entry for "gbp" under "times" has no rate beside it and must not create one.
  EXPECT_EQ(cached_rates(*read.document),
            (std::map<std::string, CachedRate>{{"eur", {0.5, 42}}, {"jpy", {100, 7}}}));
}

// What a line shows with the process-wide rates as they stand.
std::string shown_with_live_rates(std::string_view line, bool exact_mode, uint8_t places) {
  // The rates are not an argument here: the evaluation picks them up from the process-wide store,
  // so a caller has to merge its rates there first. An error comes back as its message, which then
  // shows up in the failed comparison.
  EngineConfig settings = engine_config_default();
  settings.exact_mode = exact_mode;
  settings.decimal_places = places;
  const DocumentEvaluation evaluation =
      evaluate_document_text(settings, engine_unit_registry(), line, {}, "rates");
  const LineRecord& record = evaluation.lines.front();
  return record.is_error ? record.error_message.value_or("") : record.result;
}

// A rate the service sends is the decimal its text writes, read by the live path and converted by
// exactly: the euro at 0.9259259259259258, the double of the built-in 1 / 1.08, is that decimal and
// no longer the built-in 25/27. Both modes, at 4, 10 and 15 places.
TEST(CurrencyAmounts, ALiveRateIsTheDecimalTheServiceWrote) {
  const RateDocumentRead read =
      read_rate_document(R"({"usd":{"eur":0.9259259259259258,"chf":0.92,"jpy":149.87,"gbp":0.7891}})");
  ASSERT_TRUE(read.document);
  const std::shared_ptr<ExchangeRateStore> store = exchange_rate_store();
  // This changes the store that the whole process shares, and the end of the test has to undo it.
  // The document is checked before this point, so a failed read leaves the store untouched.
  merge_live_rates(*store, *read.document, 1700000000);
  struct Row {
    const char* line;
    const char* at4;
    const char* at10;
    const char* at15;
  };
  // The rates are per US dollar, so 46 CHF is 46 / 0.92 = 50 USD, and 0.92 CHF is one dollar or
  // 149.87 JPY. In the second row 27 × 0.9259259259259258 is 24.9999999999999966, which is why 25
  // carries the ≈ sign; with 25/27 it would be exact.
  const Row rows[] = {
      {"0.9259259259259258 EUR in USD", "1 USD", "1 USD", "1 USD"},
      {"27 USD in EUR", "≈ 25 EUR", "≈ 25 EUR", "≈ 25 EUR"},
      {"100 USD in CHF", "92 CHF", "92 CHF", "92 CHF"},
      {"46 CHF in USD", "50 USD", "50 USD", "50 USD"},
      {"0.92 CHF in JPY", "149.87 JPY", "149.87 JPY", "149.87 JPY"},
      {"1 GBP in CHF", "≈ 1.1659 CHF", "≈ 1.1658851857 CHF", "≈ 1.165885185655 CHF"},
  };
  for (const bool exact_mode : {true, false}) {
    for (const uint8_t places : {4, 10, 15}) {
      for (const Row& row : rows) {
        const char* shown = places == 4 ? row.at4 : places == 10 ? row.at10 : row.at15;
        EXPECT_EQ(shown_with_live_rates(row.line, exact_mode, places), shown)
            << row.line << (exact_mode ? " exact" : " decimal") << " at " << int{places};
      }
    }
  }
  // Puts the built-in table back for tests that run later in the same process, under the exclusive
  // lock because the store is shared. The generation moves on as well, since the table has changed
  // again. The checks above are EXPECTs, which do not leave the test, so a mismatch does not skip
  // this step.
  std::unique_lock writing(store->lock);
  store->cache = builtin_exchange_rates();
  store->generation.fetch_add(1, std::memory_order_acq_rel);
}

TEST(RateCache, AValidFileReplacesAndAddsRates) {
  ScratchFolder folder;
  const fs::path path = folder.path() / "currency_rates.json";
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the load below. The same form is used wherever these tests write a cache file.
  std::ofstream(path) << R"({"timestamp":1700000000,"usd":{"EUR":0.9,"new":2,"odd":"x"},"other":1})";
  ExchangeRateStore store;
  EXPECT_TRUE(load_rate_cache(store, path));
  ExchangeRateCache cache = cache_of(store);
  EXPECT_EQ(cache.rates.at("eur"), 0.9);
  EXPECT_EQ(cache.rates.at("new"), 2.0);
  EXPECT_EQ(cache.rates.at("usd"), 1.0);
  EXPECT_EQ(cache.rates.at("jpy"), 152.5);
  EXPECT_FALSE(cache.rates.contains("odd"));
  // The sixteen built-in codes plus "new": "EUR" replaces the built-in euro rather than adding an
  // entry, and the string under "odd" is dropped.
  EXPECT_EQ(cache.rates.size(), 17u);
  // A file naming some codes is the source all the same, live from its time on.
  EXPECT_EQ(cache.status, "Disk Cached");
  EXPECT_EQ(cache.last_updated, 1700000000u);
  EXPECT_TRUE(cache.is_live);
}

TEST(RateCache, TheFileIsTheSourceAtItsTimestampAndEachRateKeepsItsOwn) {
  ScratchFolder folder;
  const fs::path path = folder.path() / "currency_rates.json";
  // Names each built-in code, so no rate is left from the built-in table. The older time of jpy
  // must show in its own origin only and not pull back the time of the table as a whole.
  std::ofstream(path) << R"({"timestamp":1700000000,"times":{"jpy":1600000000},"usd":{)" +
                             every_builtin_code() + "}}";
  ExchangeRateStore store;
  EXPECT_TRUE(load_rate_cache(store, path));
  ExchangeRateCache cache = cache_of(store);
  EXPECT_EQ(cache.status, "Disk Cached");
  EXPECT_EQ(cache.last_updated, 1700000000u);
  EXPECT_TRUE(cache.is_live);
  EXPECT_EQ(cache.origins.at("eur").fetched_at, 1700000000u);
  EXPECT_EQ(cache.origins.at("jpy").fetched_at, 1600000000u);
}

TEST(RateCache, MissingCorruptOrOversizedFilesLeaveTheBuiltInTable) {
  ScratchFolder folder;
  const fs::path path = folder.path() / "currency_rates.json";
  // Apart from its length this is a sound document: the padding alone is kMaxDocumentBytes long,
  // so the whole is over the limit and size is the only ground for refusing it.
  const std::string oversized = R"({"usd":{"eur":0.5},"pad":")" + std::string(kMaxDocumentBytes, 'x') + "\"}";
  const std::optional<std::string> contents[] = {std::nullopt, "{\"usd\":{\"eur\":0.5", R"({"usd":5})",
                                                 oversized};
  for (const auto& content : contents) {
    // Clears what the previous case wrote, so that the case without contents really finds no file.
    fs::remove(path);
    if (content) std::ofstream(path) << *content;
    ExchangeRateStore store;
    EXPECT_FALSE(load_rate_cache(store, path));
    ExchangeRateCache cache = cache_of(store);
    EXPECT_EQ(cache.status, "Offline Built-in");
    EXPECT_FALSE(cache.is_live);
    EXPECT_EQ(cache.rates.size(), 16u);
    EXPECT_EQ(cache.rates.at("eur"), 1 / 1.08);
  }
}

TEST(RateAddresses, OnlyLoopbackHttpsAddressesMayReplaceTheService) {
  const std::pair<const char*, bool> cases[] = {
      {"https://127.0.0.1:8443/usd.json", true},
      {"https://localhost/usd.json", true},
      {"https://[::1]:9/x", true},
      {"http://127.0.0.1:8443/usd.json", false},
      {"https://127.0.0.1.example.com/", false},
      {"https://127.0.0.1@example.com/", false},
      {"https://example.com/?127.0.0.1", false},
  };
  for (const auto& [address, loopback] : cases)
    EXPECT_EQ(is_loopback_https_address(address), loopback) << address;
  {
    test::ScopedVariable set("KIV_RATES_ADDRESS", "https://example.com/usd.json");
    // An address that is refused leaves the two usual ones in use, instead of emptying the list or
    // joining it.
    EXPECT_EQ(rate_service_addresses().size(), 2u);
    EXPECT_NE(rate_service_addresses()[0], "https://example.com/usd.json");
  }
  test::ScopedVariable set("KIV_RATES_ADDRESS", "https://127.0.0.1:1/usd.json");
  // An accepted address stands alone, without a mirror behind it, so a failing local server cannot
  // lead to a request to the public service.
  EXPECT_EQ(rate_service_addresses(), std::vector<std::string>{"https://127.0.0.1:1/usd.json"});
}

// A service over its own store, settings and cache file, with a fake network and one "minute" of
// a millisecond.
class RateServiceTest : public ::testing::Test {
 protected:
  // The fake transport shares `net` with the fixture, so a test can change answers or hold a fetch
  // after the service has taken ownership of the transport. With the clock fixed at 1800000000,
  // each time in the store and in the file can be compared exactly. The wait of five seconds lets
  // refresh() return the finished outcome in the tests that expect one.
  std::unique_ptr<RateService> make_service(std::vector<std::string> addresses = {"https://primary",
                                                                                  "https://mirror"}) {
    RateServiceOptions options;
    options.addresses = std::move(addresses);
    options.cache_path = cache_path;
    options.minute = std::chrono::milliseconds(1);
    options.answer_wait = std::chrono::seconds(5);
    options.clock = [] { return uint64_t{1800000000}; };
    return std::make_unique<RateService>(store, sync, std::make_unique<FakeTransport>(net),
                                         std::move(options));
  }
  // Takes the transport's mutex because the service's thread may be adding to the list at this
  // moment.
  size_t asked() {
    std::lock_guard locked(net->mutex);
    return net->asked.size();
  }

  // The folder has to be declared before cache_path, whose initializer asks it for its path,
  // because members are initialized in the order of their declaration.
  ScratchFolder folder;
  fs::path cache_path = folder.path() / "currency_rates.json";
  std::shared_ptr<ExchangeRateStore> store = std::make_shared<ExchangeRateStore>();
  // The service goes on reading this object after it is built, which is how a test can turn sync
  // on halfway. It therefore has to outlive the service, and does, as each service is local to a
  // test body.
  RateSyncValues sync;
  std::shared_ptr<FakeTransport::Shared> net = std::make_shared<FakeTransport::Shared>();
};

TEST_F(RateServiceTest, AGoodDocumentMakesTheRatesLiveAndIsCached) {
  net->answers["https://primary"] = {R"({"date":"x","usd":{)" + every_builtin_code(R"("ABC":3)") + "}}", ""};
  auto service = make_service();
  // The values are the live flag, the time, the source and the number of rates. The count goes
  // from 16 to 17 with the refresh, because the answer names the built-in codes and adds "ABC".
  EXPECT_EQ(service->status(), (wire::FxStatusDto{false, 0, "Offline Built-in", 16}));
  RefreshOutcome outcome = service->refresh();
  EXPECT_EQ(outcome.kind, Kind::kRefreshed);
  EXPECT_EQ(service->status(), (wire::FxStatusDto{true, 1800000000, "Live", 17}));
  EXPECT_EQ(cache_of(*store).rates.at("abc"), 3);
  const RateDocumentRead cached = read_rate_document(file_text(cache_path));
  ASSERT_TRUE(cached.document);
  EXPECT_EQ(cached.document->timestamp, 1800000000u);
  EXPECT_EQ(cached.document->rates.size(), 17u);
  // All rates came from one fetch, so the file's timestamp covers them and no times of their own
  // are needed.
  EXPECT_TRUE(cached.document->times.empty());
}

// A short answer is a fetch like any other: the rates are live from it, the codes it does not name
// keep their rates, and the next start finds the one rate it brought cached with its time.
TEST_F(RateServiceTest, AShortAnswerIsLiveAndCachedForTheCodesItNames) {
  net->answers["https://primary"] = {R"({"usd":{"eur":0.5}})", ""};
  auto service = make_service({"https://primary"});
  EXPECT_EQ(service->refresh().kind, Kind::kRefreshed);
  EXPECT_EQ(service->status(), (wire::FxStatusDto{true, 1800000000, "Live", 16}));
  EXPECT_EQ(cache_of(*store).rates.at("eur"), 0.5);
  // Only the fetched rate is written. The fifteen built-in rates still in use stay out of the
  // file, or the next start would take them for fetched ones.
  EXPECT_EQ(file_text(cache_path), R"({"timestamp":1800000000,"usd":{"eur":0.5}})");

  ExchangeRateStore next_start;
  EXPECT_TRUE(load_rate_cache(next_start, cache_path));
  ExchangeRateCache cache = cache_of(next_start);
  EXPECT_EQ(cache.status, "Disk Cached");
  EXPECT_EQ(cache.last_updated, 1800000000u);
  EXPECT_EQ(cache.rates.at("eur"), 0.5);
  EXPECT_EQ(cache.origins.at("eur").source, "Disk Cached");
  EXPECT_EQ(cache.origins.at("eur").fetched_at, 1800000000u);
}

// Rates an answer does not name keep the time of the fetch that gave them, in the table, in the
// file and at the next start.
TEST_F(RateServiceTest, RatesKeptFromAnOldCacheKeepTheirOwnTime) {
  const std::string old_cache = R"({"timestamp":5,"usd":{)" + every_builtin_code() + "}}";
  std::ofstream(cache_path) << old_cache;
  net->answers["https://primary"] = {R"({"usd":{"eur":0.5}})", ""};
  auto service = make_service({"https://primary"});
  // Loads the old file into the store, which is where jpy gets the time 5 that is checked below.
  // Sync is on, so the service may also fetch by itself, but with the same answer and a fixed
  // clock the result is the same.
  service->start();
  EXPECT_EQ(service->refresh().kind, Kind::kRefreshed);
  EXPECT_EQ(service->status(), (wire::FxStatusDto{true, 1800000000, "Live", 16}));
  const RateDocumentRead cached = read_rate_document(file_text(cache_path));
  ASSERT_TRUE(cached.document);
  const std::map<std::string, CachedRate> rates = cached_rates(*cached.document);
  EXPECT_EQ(rates.at("eur"), (CachedRate{0.5, 1800000000}));
  EXPECT_EQ(rates.at("jpy"), (CachedRate{2, 5}));
  EXPECT_EQ(rates.at("usd"), (CachedRate{1, 5}));

  ExchangeRateStore next_start;
  EXPECT_TRUE(load_rate_cache(next_start, cache_path));
  EXPECT_EQ(cache_of(next_start).status, "Disk Cached");
  EXPECT_EQ(cache_of(next_start).last_updated, 1800000000u);
  EXPECT_EQ(cache_of(next_start).origins.at("jpy").fetched_at, 5u);
}

// The most rates one answer may bring are used and cached alike, so the next start converts as
// this run did.
TEST_F(RateServiceTest, AnAnswerBeyondTheCapIsUsedAndCachedUpToIt) {
  // Sixteen codes and 600 more make 616, over the cap. The built-in codes come first, both in the
  // text and in alphabetical order.
  std::string members = every_builtin_code();
  for (int i = 0; i < 600; ++i) members += ",\"x" + std::to_string(1000 + i) + "\":3";
  net->answers["https://primary"] = {"{\"usd\":{" + members + "}}", ""};
  auto service = make_service({"https://primary"});
  EXPECT_EQ(service->refresh().kind, Kind::kRefreshed);
  EXPECT_EQ(service->status().source, "Live");
  const RateDocumentRead cached = read_rate_document(file_text(cache_path));
  ASSERT_TRUE(cached.document);
  EXPECT_EQ(cached.document->rates.size(), kMaxRates);
  // The table starts out with the sixteen built-in codes, so it can end at exactly kMaxRates only
  // if those are among the rates taken from the answer.
  EXPECT_EQ(cache_of(*store).rates.size(), kMaxRates);
}

TEST_F(RateServiceTest, TheMirrorAnswersWhenThePrimaryFails) {
  // An answer without a body is a failed fetch. One refresh goes on to the second address by
  // itself, so the caller sees a plain success.
  net->answers["https://primary"] = {std::nullopt, "HTTP request failed: down"};
  net->answers["https://mirror"] = {R"({"usd":{"eur":0.25}})", ""};
  auto service = make_service();
  EXPECT_EQ(service->refresh().kind, Kind::kRefreshed);
  EXPECT_EQ(cache_of(*store).rates.at("eur"), 0.25);
}

TEST_F(RateServiceTest, AFailedFetchChangesNothingAndSaysWhy) {
  const std::string cache = R"({"timestamp":5,"usd":{)" + every_builtin_code() + "}}";
  std::ofstream(cache_path) << cache;
  const std::pair<std::optional<std::string>, std::string> answers[] = {
      {std::nullopt, "HTTP request failed: down"},
      {"not json", "Failed to parse JSON response: the text is not one JSON value"},
      {R"({"rates":{"eur":1}})", "The answer holds no \"usd\" rates"},
  };
  // With a single address no mirror can step in, so the reason reported is that of this answer.
  auto service = make_service({"https://primary"});
  service->start();
  for (const auto& [body, reason] : answers) {
    {
      // The service is already running and its thread may be looking up an answer, so the table is
      // changed under the mutex.
      std::lock_guard locked(net->mutex);
      net->answers["https://primary"] = {body, body ? "" : "HTTP request failed: down"};
    }
    RefreshOutcome outcome = service->refresh();
    EXPECT_EQ(outcome.kind, Kind::kFailed);
    EXPECT_EQ(outcome.reason, reason);
    // The status still shows the file's own time, 5, and the file keeps its bytes: a failed fetch
    // neither marks the rates as live nor rewrites the cache.
    EXPECT_EQ(service->status(), (wire::FxStatusDto{true, 5, "Disk Cached", 16}));
    EXPECT_EQ(file_text(cache_path), cache);
  }
}

TEST_F(RateServiceTest, ARefreshThatOutlastsItsWaitIsReportedRunning) {
  net->answers["https://primary"] = {"{\"usd\":{" + every_builtin_code() + "}}", ""};
  net->hold = true;
  sync.enabled = false;
  // Built by hand because make_service() waits up to five seconds for an answer. With a wait of
  // zero, refresh() returns while the transport still holds the fetch. Sync is off and start() is
  // not called, so this is the only fetch.
  RateServiceOptions options;
  options.addresses = {"https://primary"};
  options.answer_wait = std::chrono::milliseconds(0);
  RateService service(store, sync, std::make_unique<FakeTransport>(net), std::move(options));
  EXPECT_EQ(service.refresh().kind, Kind::kRunning);
  // Waits until the fetch is inside the transport. Otherwise the status check below could pass
  // simply because nothing had begun.
  ASSERT_TRUE(eventually([&] {
    std::lock_guard locked(net->mutex);
    return net->waiting;
  }));
  EXPECT_EQ(service.status().source, "Offline Built-in");
  {
    std::lock_guard locked(net->mutex);
    net->hold = false;
  }
  net->released.notify_all();
  // refresh() has long returned, so the end of the fetch is seen through its counter. The fetch is
  // not dropped when the caller stops waiting: its rates still go live.
  ASSERT_TRUE(eventually([&] { return service.fetches_done() == 1; }));
  EXPECT_EQ(service.status().source, "Live");
}

TEST_F(RateServiceTest, StoppingTheServiceCancelsAFetchUnderWay) {
  net->hold = true;
  auto service = make_service();
  service->start();
  // The cancel has to meet a fetch that is already blocked; stopping earlier would test only an
  // idle thread.
  ASSERT_TRUE(eventually([&] {
    std::lock_guard locked(net->mutex);
    return net->waiting;
  }));
  const auto before = std::chrono::steady_clock::now();
  service.reset();  // joins the thread; the fake would hold it for ten seconds without the cancel
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
  EXPECT_EQ(cache_of(*store).status, "Offline Built-in");
}

TEST_F(RateServiceTest, WithSyncOffNothingIsFetchedUntilAsked) {
  net->answers["https://primary"] = {R"({"usd":{"eur":0.5}})", ""};
  sync.enabled = false;
  auto service = make_service();
  service->start();
  // Thirty of the shortened minutes show that the service's loop is turning, so the zero count
  // below means that it chose not to fetch, not that it had yet to run.
  ASSERT_TRUE(eventually([&] { return service->minutes_waited() >= 30; }));
  EXPECT_EQ(asked(), 0u);
  EXPECT_EQ(service->refresh().kind, Kind::kRefreshed);
  EXPECT_EQ(asked(), 1u);
  // Turning sync on takes effect at the next one-minute check: the next periodic fetch follows.
  sync.enabled = true;
  ASSERT_TRUE(eventually([&] { return asked() >= 2; }));
}

TEST_F(RateServiceTest, WithSyncOnTheServiceFetchesAtStartAndAfterEachInterval) {
  net->answers["https://primary"] = {"{\"usd\":{" + every_builtin_code() + "}}", ""};
  sync.interval_mins = 1;  // never below five minutes
  auto service = make_service();
  service->start();
  ASSERT_TRUE(eventually([&] { return service->fetches_done() >= 3; }));
  // With the floor of five minutes the fetches come at the start and after 5 and 10 minutes, so
  // three of them take at least ten. An interval of one minute would reach three after only two.
  EXPECT_GE(service->minutes_waited(), 10u);
  EXPECT_EQ(cache_of(*store).status, "Live");
}

// Against a local HTTPS server with a certificate made for the test. The server starts with the
// first of these tests that runs, not with the program: every other test of the program runs in a
// process of its own and has no use for it.
class HttpsFetch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { started = std::make_unique<LocalHttpsServer>(); }
  static void TearDownTestSuite() { started.reset(); }
  void SetUp() override {
    if (!server.running()) GTEST_SKIP() << "no local HTTPS server (python3 with ssl and openssl needed)";
  }
  // Trusts the server's own certificate unless the test names another one, which is how the
  // untrusted case gets through unchanged.
  FetchAnswer get(const std::string& path, HttpsLimits limits = {}) {
    if (limits.ca_file.empty()) limits.ca_file = server.certificate();
    std::atomic<bool> cancel{false};
    return CurlTransport(limits).get(server.address(path), cancel);
  }
  static inline std::unique_ptr<LocalHttpsServer> started;
  // Bound anew for each test object, which is created after SetUpTestSuite() has filled `started`;
  // before that there would be nothing to refer to.
  LocalHttpsServer& server = *started;
};

TEST_F(HttpsFetch, ReadsAGoodDocumentAndFollowsHttpsRedirects) {
  for (const char* path : {"/good", "/to-https"}) {
    FetchAnswer answer = get(path);
    ASSERT_TRUE(answer.body) << path << ": " << answer.error;
    EXPECT_EQ(*answer.body, R"({"date":"2026-12-14","usd":{"eur":0.5,"JPY":100,"xyz":2}})");
  }
}

TEST_F(HttpsFetch, RefusesWhatItMustNotTrustOrTake) {
  HttpsLimits untrusted;
  untrusted.ca_file = server.other_certificate();
  HttpsLimits hasty;
  // The server delays its /slow answer by 30 seconds, so a limit of 300 milliseconds is sure to
  // run out first.
  hasty.total_timeout = std::chrono::milliseconds(300);
  struct Case {
    const char* path;
    HttpsLimits limits;
    const char* reason;  // a part of the client's description
  };
  // Each case fails for a different reason, and the expected text tells them apart: a certificate
  // from another issuer, a redirect that leaves https, a 3 MiB body against a limit of 1 MiB, a
  // timeout and a status of 500.
  const Case cases[] = {
      {"/good", untrusted, "certificate"},
      {"/to-http", {}, "\"http\""},
      {"/big", {}, "larger than 1048576 bytes"},
      {"/slow", hasty, "timed out"},
      {"/error", {}, "500"},
  };
  for (const Case& c : cases) {
    FetchAnswer answer = get(c.path, c.limits);
    EXPECT_FALSE(answer.body) << c.path;
    EXPECT_TRUE(answer.error.starts_with("HTTP request failed: ")) << c.path << ": " << answer.error;
    EXPECT_NE(answer.error.find(c.reason), std::string::npos) << c.path << ": " << answer.error;
  }
  EXPECT_EQ(get("/big").error, "HTTP request failed: the answer is larger than 1048576 bytes");
  std::atomic<bool> cancel{false};
  FetchAnswer plain = CurlTransport().get("http://127.0.0.1:1/good", cancel);
  EXPECT_FALSE(plain.body);
}

TEST_F(HttpsFetch, TheServiceTakesOnlySoundRatesFromTheServer) {
  ScratchFolder folder;
  auto store = std::make_shared<ExchangeRateStore>();
  RateSyncValues sync;
  sync.enabled = false;
  HttpsLimits limits;
  limits.ca_file = server.certificate();
  struct Case {
    const char* path;
    Kind kind;
    std::map<std::string, double> expected;
  };
  // The order matters, because all cases share one store and one cache file. The aud rate of 2
  // from /invalid is still expected after /good, which does not name it, and the euro at 0.5 from
  // /good has to survive the failure of /notjson. The negative euro and the zero pound in /invalid
  // leave the built-in rates standing.
  const Case cases[] = {
      {"/invalid", Kind::kRefreshed, {{"aud", 2}, {"eur", 1 / 1.08}, {"gbp", 0.785}}},
      {"/nousd", Kind::kFailed, {{"eur", 1 / 1.08}}},
      {"/good", Kind::kRefreshed, {{"eur", 0.5}, {"jpy", 100}, {"xyz", 2}, {"aud", 2}}},
      {"/notjson", Kind::kFailed, {{"eur", 0.5}}},
  };
  for (const Case& c : cases) {
    RateServiceOptions options;
    options.addresses = {server.address(c.path)};
    options.cache_path = folder.path() / "currency_rates.json";
    options.answer_wait = std::chrono::seconds(10);
    RateService service(store, sync, std::make_unique<CurlTransport>(limits), std::move(options));
    EXPECT_EQ(service.refresh().kind, c.kind) << c.path;
    ExchangeRateCache cache = cache_of(*store);
    // `cache` is a private copy, so indexing it does not touch the store. A code that is missing
    // reads as 0 and fails the comparison.
    for (const auto& [code, rate] : c.expected) EXPECT_EQ(cache.rates[code], rate) << c.path << " " << code;
    EXPECT_FALSE(cache.rates.contains("x"));
    // The /invalid answer gives chf as the string "0.9", which must not be turned into a number.
    EXPECT_FALSE(cache.rates.contains("chf") && cache.rates.at("chf") == 0.9);
  }
}

}  // namespace
}  // namespace kiv::rates
