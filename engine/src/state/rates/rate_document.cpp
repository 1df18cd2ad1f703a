#include "kiv/engine/state/rates/rate_document.h"

#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>

#include "kiv/engine/model/unicode.h"
#include "kiv/engine/state/storage/text_file.h"
#include "kiv/json/bounded_json.h"

namespace kiv::rates {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kNotJson = "Failed to parse JSON response: the text is not one JSON value";
constexpr std::string_view kNoUsdRates = "The answer holds no \"usd\" rates";

std::optional<uint64_t> unix_seconds_of(const Json& value) {
  if (value.is_number_unsigned()) return value.get<uint64_t>();
  if (value.is_number_integer() && value.get<int64_t>() >= 0)
    return static_cast<uint64_t>(value.get<int64_t>());
  return std::nullopt;
}

std::optional<uint64_t> timestamp_of(const Json& document) {
  auto found = document.find("timestamp");
  if (found == document.end()) return std::nullopt;
  return unix_seconds_of(*found);
}

// The fetch times the cache file keeps for rates older than its timestamp, for the rates taken.
std::map<std::string, uint64_t> rate_times_of(const Json& document,
                                              const std::map<std::string, double>& rates) {
  std::map<std::string, uint64_t> times;
  auto found = document.find("times");
  if (found == document.end() || !found->is_object()) return times;
  for (const auto& [code, value] : found->items()) {
    const std::optional<uint64_t> seconds = unix_seconds_of(value);
    if (seconds && rates.contains(code)) times[code] = *seconds;
  }
  return times;
}

// Lower-cased keys in ascending byte order of the keys as they came (nlohmann keeps object members
// sorted), so the later of two keys that lower-case alike wins. Complete when nothing was unsound;
// sound members beyond the cap are ignored.
RateDocument sound_rates(const Json& usd) {
  RateDocument document;
  std::map<std::string, double>& rates = document.rates;
  for (const auto& [key, value] : usd.items()) {
    const double rate = value.is_number() ? value.get<double>() : 0;
    std::string code = unicode_lower(key);
    if (!std::isfinite(rate) || !(rate > 0) || !is_rate_code(code)) {
      document.complete = false;
      continue;
    }
    if (rates.size() >= kMaxRates && !rates.contains(code)) continue;
    rates[std::move(code)] = rate;
  }
  return document;
}

// `source` says where the rates come from; each keeps its own fetch time. The status names the
// load that came last, with its time: the rates are live from then on, whichever codes it named.
void write_rates(ExchangeRateStore& store, const std::map<std::string, CachedRate>& rates,
                 std::string_view source, uint64_t loaded_at) {
  std::unique_lock writing(store.lock);
  if (store.poisoned) return;
  store.generation.fetch_add(1, std::memory_order_acq_rel);
  try {
    ExchangeRateCache& cache = store.cache;
    for (const auto& [code, cached] : rates) {
      cache.rates[code] = cached.rate;
      cache.origins[code] = RateOrigin{source, cached.fetched_at};
    }
    cache.rates["usd"] = 1;
    cache.origins.erase("usd");
    cache.status = std::string(source);
    cache.last_updated = loaded_at;
    cache.is_live = true;
  } catch (...) {
    store.poisoned = true;
    throw;
  }
}

}  // namespace

bool is_rate_code(std::string_view code) {
  if (code.size() < 2 || code.size() > 10) return false;
  for (char c : code) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

RateDocumentRead read_rate_document(std::string_view text) {
  BoundedJson<Json> parsed = parse_bounded_json<Json>(text);
  if (parsed.too_deep) return {std::nullopt, "Failed to parse JSON response: " + parsed.problem};
  if (!parsed.value) return {std::nullopt, std::string(kNotJson)};
  const Json document = std::move(*parsed.value);
  if (!document.is_object()) return {std::nullopt, std::string(kNoUsdRates)};
  auto usd = document.find("usd");
  if (usd == document.end() || !usd->is_object()) return {std::nullopt, std::string(kNoUsdRates)};
  RateDocument rates = sound_rates(*usd);
  rates.timestamp = timestamp_of(document);
  rates.times = rate_times_of(document, rates.rates);
  return {std::move(rates), ""};
}

std::map<std::string, CachedRate> cached_rates(const RateDocument& document) {
  std::map<std::string, CachedRate> rates;
  for (const auto& [code, rate] : document.rates) {
    auto time = document.times.find(code);
    rates[code] = {rate, time != document.times.end() ? time->second : document.timestamp.value_or(0)};
  }
  return rates;
}

std::string rate_cache_text(const std::map<std::string, CachedRate>& rates, uint64_t timestamp) {
  Json usd = Json::object();
  Json times = Json::object();
  for (const auto& [code, cached] : rates) {
    usd[code] = cached.rate;
    if (cached.fetched_at != timestamp) times[code] = cached.fetched_at;
  }
  Json document = Json::object();
  document["timestamp"] = timestamp;
  if (!times.empty()) document["times"] = std::move(times);
  document["usd"] = std::move(usd);
  return document.dump();
}

bool load_rate_cache(ExchangeRateStore& store, const std::filesystem::path& path) {
  storage::FileText file = storage::read_text_file(path, kMaxDocumentBytes);
  if (file.status != storage::FileText::Status::kRead) return false;
  RateDocumentRead read = read_rate_document(file.text);
  // A file without a rate would name the disk as the source of rates that are all built in.
  if (!read.document || read.document->rates.empty()) return false;
  write_rates(store, cached_rates(*read.document), kRatesDiskCached, read.document->timestamp.value_or(0));
  return true;
}

void merge_live_rates(ExchangeRateStore& store, const RateDocument& document, uint64_t now) {
  std::map<std::string, CachedRate> rates;
  for (const auto& [code, rate] : document.rates) rates[code] = {rate, now};
  write_rates(store, rates, kRatesLive, now);
}

}  // namespace kiv::rates
