#include "kiv/engine/state/rates/rate_document.h"

#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>

#include "kiv/engine/model/unicode.h"
#include "kiv/engine/state/storage/text_file.h"

namespace kiv::rates {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kNotJson = "Failed to parse JSON response: the text is not one JSON value";
constexpr std::string_view kNoUsdRates = "The answer holds no \"usd\" rates";

std::optional<uint64_t> timestamp_of(const Json& document) {
  auto found = document.find("timestamp");
  if (found == document.end()) return std::nullopt;
  if (found->is_number_unsigned()) return found->get<uint64_t>();
  if (found->is_number_integer() && found->get<int64_t>() >= 0)
    return static_cast<uint64_t>(found->get<int64_t>());
  return std::nullopt;
}

// Lower-cased keys in ascending byte order of the keys as they came (nlohmann keeps object members
// sorted), so the later of two keys that lower-case alike wins. Complete when nothing was skipped.
RateDocument sound_rates(const Json& usd) {
  RateDocument document;
  std::map<std::string, double>& rates = document.rates;
  const auto taken = [&rates](const std::string& key, const Json& value) {
    if (!value.is_number()) return false;
    const double rate = value.get<double>();
    if (!std::isfinite(rate) || !(rate > 0)) return false;
    std::string code = unicode_lower(key);
    if (!is_rate_code(code)) return false;
    if (rates.size() >= kMaxRates && !rates.contains(code)) return false;
    rates[std::move(code)] = rate;
    return true;
  };
  for (const auto& [key, value] : usd.items()) {
    if (!taken(key, value)) document.complete = false;
  }
  return document;
}

// `status` says where the rates come from; only a fetch of this run makes them live.
void write_rates(ExchangeRateStore& store, const std::map<std::string, double>& rates,
                 std::string_view status, uint64_t updated_at) {
  std::unique_lock writing(store.lock);
  if (store.poisoned) return;
  store.generation.fetch_add(1, std::memory_order_acq_rel);
  try {
    ExchangeRateCache& cache = store.cache;
    for (const auto& [code, rate] : rates) cache.rates[code] = rate;
    cache.rates["usd"] = 1;
    cache.status = std::string(status);
    cache.last_updated = updated_at;
    cache.is_live = status == kRatesLive;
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
  Json document = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return {std::nullopt, std::string(kNotJson)};
  if (!document.is_object()) return {std::nullopt, std::string(kNoUsdRates)};
  auto usd = document.find("usd");
  if (usd == document.end() || !usd->is_object()) return {std::nullopt, std::string(kNoUsdRates)};
  RateDocument rates = sound_rates(*usd);
  rates.timestamp = timestamp_of(document);
  return {std::move(rates), ""};
}

std::string rate_cache_text(const std::map<std::string, double>& rates, uint64_t timestamp) {
  Json usd = Json::object();
  for (const auto& [code, rate] : rates) usd[code] = rate;
  Json document = Json::object();
  document["timestamp"] = timestamp;
  document["usd"] = std::move(usd);
  return document.dump();
}

bool load_rate_cache(ExchangeRateStore& store, const std::filesystem::path& path) {
  storage::FileText file = storage::read_text_file(path, kMaxDocumentBytes);
  if (file.status != storage::FileText::Status::kRead) return false;
  RateDocumentRead read = read_rate_document(file.text);
  // A file without a rate would name the disk as the source of rates that are all built in.
  if (!read.document || read.document->rates.empty()) return false;
  write_rates(store, read.document->rates, kRatesDiskCached, read.document->timestamp.value_or(0));
  return true;
}

void merge_live_rates(ExchangeRateStore& store, const RateDocument& document, uint64_t now) {
  write_rates(store, document.rates, kRatesLive, now);
}

}  // namespace kiv::rates
