#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "kiv/engine/core/units/currency_rates.h"

// The rates documents the engine reads: what the rate service sends and the cache file it keeps.
// Both carry a "usd" object from currency code to units per one US dollar; only sound entries are
// taken, so a broken or hostile document cannot fill the table with junk.
namespace kiv::rates {

// The largest document read, from the service or from the cache file.
inline constexpr std::size_t kMaxDocumentBytes = std::size_t{1} << 20;
// The most rates taken from one document.
inline constexpr std::size_t kMaxRates = 500;

// The sound part of a document: codes (lower case) in ascending order with their rates, and the
// document's "timestamp" when it is a non-negative integer. The cache file also keeps, under
// "times", the fetch time of each rate older than its "timestamp". Complete when every member of
// its "usd" object was sound (members beyond kMaxRates are ignored, not unsound); a partly broken
// answer updates the table but does not replace the cache file, which would lose the currencies it
// skipped.
struct RateDocument {
  std::map<std::string, double> rates;
  std::map<std::string, uint64_t> times;
  std::optional<uint64_t> timestamp;
  bool complete = true;
};

// One rate of the cache file with the Unix seconds of the fetch that gave it.
struct CachedRate {
  double rate = 0;
  uint64_t fetched_at = 0;
  bool operator==(const CachedRate&) const = default;
};

// Why an answer whose "usd" object holds no sound rate is not taken.
inline constexpr std::string_view kNoSoundRates = "The answer holds no usable rates";

// A code is 2 to 10 lower-case ASCII letters or digits (after lower-casing the key as it came).
bool is_rate_code(std::string_view code);

// Reads a document's text: none, with the reason, when it is not one JSON value or has no "usd"
// object. Entries whose code or rate is unsound are skipped; after kMaxRates sound ones the rest
// are ignored. Of two keys that lower-case alike, the later in byte order gives the rate.
struct RateDocumentRead {
  std::optional<RateDocument> document;
  std::string error;  // a sentence saying why there is no document
};
RateDocumentRead read_rate_document(std::string_view text);

// The rates of a document with the fetch time of each: its own under "times", else the document's
// "timestamp", else 0.
std::map<std::string, CachedRate> cached_rates(const RateDocument& document);

// The cache file's text: {"times": {…}, "timestamp": …, "usd": {…}}, compact, keys in ascending
// order; "times" names only the rates fetched at another time than `timestamp`, and is left out when
// there are none.
std::string rate_cache_text(const std::map<std::string, CachedRate>& rates, uint64_t timestamp);

// Loads the cache file into the store: its rates over the built-in ones, "usd" 1, each rate with its
// own fetch time; the status "Disk Cached", live, at the file's "timestamp" (0 without one). A
// missing, oversized, unreadable or malformed file, or one without a sound rate, changes nothing.
// True when the file was taken.
bool load_rate_cache(ExchangeRateStore& store, const std::filesystem::path& path);

// Merges fetched rates into the store, each with the given time, "usd" 1; the status "Live" at that
// time. Codes the document does not name keep their rates and times. A poisoned store is left alone.
void merge_live_rates(ExchangeRateStore& store, const RateDocument& document, uint64_t now);

}  // namespace kiv::rates
