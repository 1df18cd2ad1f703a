#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <string_view>

#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/runtime/poisonable_lock.h"
#include "kiv/engine/evaluator/sheet/line.h"
#include "kiv/engine/evaluator/sheet/line_cache.h"
#include "kiv/engine/evaluator/sheet/siphash.h"
#include "kiv/engine/model/engine_panic.h"
#include "kiv/engine/model/unicode.h"
#include "sheet_support.h"

namespace kiv {
namespace {

LineCacheEntry entry_for(const std::string& text) {
  std::shared_ptr<LineParse> parse = LineParse::make();
  parse->set_statement(Expr(Expr::Comment{text}));
  return LineCacheEntry{LineCacheIdentity{text, "|", true}, std::move(parse)};
}

TEST(SipHash, MatchesThePublishedVectorWithTwoAndFourRounds) {
  SipHasher<2, 4> hasher(0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL);
  for (uint8_t b = 0; b < 15; ++b) hasher.write_byte(b);
  EXPECT_EQ(hasher.finish(), 0xa129ca6149be45e5ULL);
  SipHasher<2, 4> empty(0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL);
  EXPECT_EQ(empty.finish(), 0x726fdb47dd0e0e31ULL);
}

TEST(SipHash, GivesTheSameHashHoweverTheBytesAreSplit) {
  const std::string bytes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  for (size_t split : {0, 1, 3, 8, 9, 15}) {
    SipHasher<2, 4> hasher(0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL);
    hasher.write(std::string_view(bytes).substr(0, split));
    hasher.write(std::string_view(bytes).substr(split));
    EXPECT_EQ(hasher.finish(), 0xa129ca6149be45e5ULL) << split;
  }
}

// Whole blocks are read at once and a short rest is taken in one go: the same as byte by byte, at
// every length and every split around the block edges.
TEST(SipHash, ReadsWholeBlocksAsItReadsSingleBytes) {
  std::string bytes;
  for (int b = 0; b < 40; ++b) bytes.push_back(static_cast<char>(0xF0 - 7 * b));
  for (size_t length = 0; length <= bytes.size(); ++length) {
    SipHasher<1, 3> byte_by_byte(1, 2);
    for (size_t i = 0; i < length; ++i) byte_by_byte.write_byte(static_cast<uint8_t>(bytes[i]));
    for (size_t split = 0; split <= length; ++split) {
      SipHasher<1, 3> in_two(1, 2);
      in_two.write(std::string_view(bytes).substr(0, split));
      in_two.write(std::string_view(bytes).substr(split, length - split));
      EXPECT_EQ(in_two.finish(), byte_by_byte.finish()) << length << " split at " << split;
    }
  }
}

TEST(LineCacheKey, DependsOnTextSignatureAndModeAndNothingElse) {
  const uint64_t key = line_cache_key("a + 1", "|1", true);
  EXPECT_EQ(key, line_cache_key("a + 1", "|1", true));
  EXPECT_NE(key, line_cache_key("a + 1", "|0", true));
  EXPECT_NE(key, line_cache_key("a + 1", "|1", false));
  EXPECT_NE(key, line_cache_key("a + 2", "|1", true));
  // The separators keep the parts apart.
  EXPECT_NE(line_cache_key("ab", "c", true), line_cache_key("a", "bc", true));
}

TEST(LineCache, EvictsTheOldestInsertionWhenFull) {
  LineCache cache = line_cache_new(4096);
  for (uint64_t k = 1; k <= 4097; ++k) line_cache_insert(cache, k, entry_for("x"));
  EXPECT_EQ(cache.count, 4096u);
  EXPECT_FALSE(line_cache_get(cache, 1, "x", "|", true));
  EXPECT_TRUE(line_cache_get(cache, 2, "x", "|", true));
  EXPECT_TRUE(line_cache_get(cache, 4097, "x", "|", true));
}

// A key is a hash: a hit also needs the same text, signature and mode.
TEST(LineCache, AHitComparesTheWholeIdentity) {
  LineCache cache = line_cache_new(8);
  line_cache_insert(cache, 5, entry_for("a + 1"));
  EXPECT_TRUE(line_cache_get(cache, 5, "a + 1", "|", true));
  EXPECT_FALSE(line_cache_get(cache, 5, "a + 2", "|", true));
  EXPECT_FALSE(line_cache_get(cache, 5, "a + 1", "|1", true));
  EXPECT_FALSE(line_cache_get(cache, 5, "a + 1", "|", false));
}

TEST(LineCache, ReplacingAKeyKeepsItsPlaceInTheEvictionOrder) {
  LineCache cache = line_cache_new(2);
  line_cache_insert(cache, 1, entry_for("one"));
  line_cache_insert(cache, 2, entry_for("two"));
  line_cache_insert(cache, 1, entry_for("uno"));
  EXPECT_TRUE(line_cache_get(cache, 1, "uno", "|", true));
  EXPECT_FALSE(line_cache_get(cache, 1, "one", "|", true));
  line_cache_insert(cache, 3, entry_for("three"));
  EXPECT_FALSE(line_cache_get(cache, 1, "uno", "|", true));
  EXPECT_TRUE(line_cache_get(cache, 2, "two", "|", true));
}

// Keys that share their home slot in the index, inserted, replaced and evicted at random, against
// a plain model of the same rules: every key the model holds is found with its latest text, and
// no other key is.
TEST(LineCache, CollidingKeysStayReachableThroughEvictionsAndReplacements) {
  constexpr size_t kCapacity = 64;
  LineCache cache = line_cache_new(kCapacity, 1 << 20);
  std::deque<uint64_t> order;             // by first insertion
  std::map<uint64_t, std::string> texts;  // what the cache should hold
  std::map<uint64_t, std::string> ever;   // every key's latest text, evicted or not
  std::mt19937_64 random(7);
  for (int step = 0; step < 5000; ++step) {
    // Few distinct low bits, so most keys probe past others from the same home slot.
    const uint64_t key = (random() % 200) << 8 | (random() % 3);
    const std::string text = "line " + std::to_string(step);
    line_cache_insert(cache, key, entry_for(text));
    if (!texts.contains(key)) {
      if (order.size() == kCapacity) {
        texts.erase(order.front());
        order.pop_front();
      }
      order.push_back(key);
    }
    texts[key] = text;
    ever[key] = text;
    if (step % 97 != 0) continue;
    for (const auto& [k, latest] : ever) {
      EXPECT_EQ(line_cache_get(cache, k, latest, "|", true) != nullptr, texts.contains(k))
          << k << " at step " << step;
    }
  }
  EXPECT_EQ(cache.count, kCapacity);
}

TEST(LineCache, AHitNeedsTheSameTextNotJustTheSameKey) {
  LineCache cache = line_cache_new(8);
  line_cache_insert(cache, 7, entry_for("a"));
  EXPECT_FALSE(line_cache_get(cache, 7, "b", "|", true));
}

TEST(LineCache, KeepsTheTextOfItsLinesWithinABudget) {
  LineCache cache = line_cache_new(100, 10);
  line_cache_insert(cache, 1, entry_for("aaaa"));
  line_cache_insert(cache, 2, entry_for("bbbb"));
  line_cache_insert(cache, 3, entry_for("cccc"));
  EXPECT_FALSE(line_cache_get(cache, 1, "aaaa", "|", true));
  EXPECT_TRUE(line_cache_get(cache, 2, "bbbb", "|", true));
  EXPECT_TRUE(line_cache_get(cache, 3, "cccc", "|", true));
  line_cache_insert(cache, 4, entry_for("a line too long for the whole budget"));
  EXPECT_FALSE(line_cache_get(cache, 4, "a line too long for the whole budget", "|", true));
  EXPECT_TRUE(line_cache_get(cache, 2, "bbbb", "|", true));
}

TEST(PoisonableMutex, AHolderLeavingByAnExceptionPoisonsIt) {
  PoisonableMutex mutex;
  { PoisonGuard calm(mutex); }
  EXPECT_FALSE(mutex.poisoned);
  try {
    PoisonGuard guard(mutex);
    throw EnginePanic("while holding the lock");
  } catch (const EnginePanic&) {
  }
  EXPECT_TRUE(mutex.poisoned);
  PoisonGuard later(mutex);
  EXPECT_TRUE(later.poisoned());
}

TEST(LineSignature, MarksWhichIdentifiersAreVariables) {
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  scope_set(ev, "a", Value::number(1));
  EXPECT_EQ(line_signature("a b", ev), "|10");
  EXPECT_EQ(line_signature("2x", ev), "|0");
  // "a/b" divides unless the joined word is itself a name; "a²" squares a.
  EXPECT_EQ(line_signature("a/b/a", ev), "|10010");
  EXPECT_EQ(line_signature("a²", ev), "|1");
  // A, the ampere's symbol, is no other spelling of a: the parse reads it as unbound.
  EXPECT_EQ(line_signature("A + a_1 + é", ev), "|000");
  scope_set(ev, "Price", Value::number(2));
  EXPECT_EQ(line_signature("price + PRICE", ev), "|11");
  ev.settings.custom_rates["ZZZ"] = 2;
  EXPECT_EQ(line_signature("", ev), "ZZZ|");
}

// A line's evaluation reads the signature of the line trimmed: white space, ASCII or not, is never
// part of a name, even next to a broken byte sequence.
TEST(LineSignature, IsTheSameForTheLineTrimmed) {
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  scope_set(ev, "a", Value::number(1));
  for (const std::string raw : {"  a b  ", "\u00a0a\u3000", "a\xE2 ", "\xC3 a \t", "a/b  ", " \u00e9\u2003",
                                "x\xE2\x80 ", "\u2028a/b\u0085",
                                "\u00a0\xE2\x80"
                                "a\u00a0",
                                "\xF0\x9F a\xC2"}) {
    EXPECT_EQ(line_signature(unicode_trim(raw), ev), line_signature(raw, ev)) << raw;
  }
}

bool cached(const std::string& raw, const Evaluator& before) {
  SharedLineCache& shared = process_line_cache();
  const std::lock_guard guard(shared.lock);
  const std::string signature = line_signature(raw, before);
  const bool mode = before.settings.exact_mode;
  return line_cache_get(shared.cache, line_cache_key(raw, signature, mode), raw, signature, mode) != nullptr;
}

TEST(LineCache, HoldsEveryLineThatWorkedButNoFailureNorComment) {
  const std::string sheet =
      "cache_probe_a = 41\n# cache probe heading\n// cache probe note\ncache_probe_missing\n";
  const DocumentEvaluation evaluation = test::run_sheet(sheet);
  Evaluator fresh = evaluator_new(engine_config_default(), engine_unit_registry());
  EXPECT_TRUE(cached("cache_probe_a = 41", fresh));
  EXPECT_FALSE(cached("cache_probe_missing", fresh));
  // A heading or a comment is only tokenized: its room in the cache is kept for a line worth
  // keeping. It is still shown as a comment, coloured as one.
  EXPECT_FALSE(cached("# cache probe heading", fresh));
  EXPECT_FALSE(cached("// cache probe note", fresh));
  for (const size_t line : {1, 2}) {
    EXPECT_TRUE(evaluation.lines[line].is_comment) << line;
    ASSERT_FALSE(evaluation.lines[line].spans.empty()) << line;
    EXPECT_EQ(evaluation.lines[line].spans[0].start, 0u) << line;
    EXPECT_EQ(evaluation.lines[line].spans.back().end, evaluation.lines[line].raw.size()) << line;
  }
}

TEST(LineCache, AnUnchangedSheetGivesIdenticalRecordsAgain) {
  const std::string sheet =
      "# Budget\nrent = 1200\nfood = 300\ntotal\n\n// done\nrent + food\nf(x) = x * 3\nf(rent)\nbad +";
  DocumentEvaluation first = test::run_sheet(sheet);
  DocumentEvaluation second = test::run_sheet(sheet);
  ASSERT_EQ(first.lines.size(), second.lines.size());
  for (size_t i = 0; i < first.lines.size(); ++i) {
    const LineRecord& a = first.lines[i];
    const LineRecord& b = second.lines[i];
    EXPECT_EQ(test::shown(a), test::shown(b)) << i;
    EXPECT_EQ(a.numeric_value, b.numeric_value) << i;
    EXPECT_EQ(a.spans.size(), b.spans.size()) << i;
    EXPECT_EQ(a.is_subtotal, b.is_subtotal) << i;
  }
  EXPECT_EQ(test::shown_lines(first),
            (std::vector<std::string>{"(comment)", "1,200", "300", "1,500", "(blank)", "(comment)", "1,500",
                                      "fn f(x)", "3,600", test::shown(first.lines[9])}));
  EXPECT_TRUE(first.lines[9].is_error);
}

TEST(LineCache, ABindingThatChangesTheParseGivesAFreshOne) {
  // "pi r" reads as a product only when r is a variable.
  test::expect_sheets({
      {{"2pi r"}, {"2π"}},
      {{"r = 3", "2pi r"}, {"3", "6π"}},
      {{"2pi r"}, {"2π"}},
  });
}

}  // namespace
}  // namespace kiv
