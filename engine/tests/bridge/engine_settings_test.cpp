/*
 * Checks how the engine's settings are written as JSON and how JSON updates change them. An update
 * is first read as a complete record, which replaces everything; failing that, it is read as a
 * partial one, which changes just the members it gives. An accepted update also copies the refresh
 * switch and interval into separate synchronisation values, while a refused one leaves both places
 * alone. The last tests cover the cell that holds the record, when a writer throws and when
 * threads overlap.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "kiv/engine/state/settings/engine_config_json.h"
#include "kiv/engine/state/settings/engine_settings.h"

namespace kiv {
namespace {

// Compared byte for byte, both as the writer's output and as the state that must remain after a
// refused update, so a changed default must be changed here too.
constexpr const char* kDefaultsText =
    R"({"decimal_places":4,"rounding_mode":"HalfUp","thousands_separator":",","decimal_separator":".",)"
    R"("angle_unit":"deg","bitwise_width":32,"auto_currency_sync":true,"sync_interval_mins":60,)"
    R"("custom_rates":{},"exact_mode":true,"factor_domain":"complex"})";

// A complete record as the application sends it, with its members changed from the defaults.
constexpr const char* kCompleteText =
    R"({"decimal_places":2,"rounding_mode":"HalfEven","thousands_separator":"","decimal_separator":",",)"
    R"("angle_unit":"rad","bitwise_width":64,"auto_currency_sync":false,"sync_interval_mins":90,)"
    R"("custom_rates":{"abc":2.0},"exact_mode":false,"factor_domain":"real"})";

// A fresh settings value and refresh values for each case; the process-wide ones stay untouched.
struct Settings {
  SettingsCell cell;
  RateSyncValues sync;

  bool update(const std::string& json) { return update_engine_config(cell, sync, json); }
  std::string text() const { return serialize_engine_config(cell.copy()); }
  // Reads the value used for refreshing, which can differ from the stored record: a stored 3 gives
  // 5 here.
  uint32_t sync_interval() const { return sync.interval_mins.load(); }
  bool sync_enabled() const { return sync.enabled.load(); }
};

TEST(SettingsText, DefaultsWriteElevenMembersInOrderWithoutWhiteSpace) {
  EXPECT_EQ(serialize_engine_config(engine_config_default()), kDefaultsText);
}

TEST(SettingsText, RatesAreShortestNumbersWholeOnesWithPointZeroAndNonFiniteOnesNull) {
  // JSON has no infinity or NaN, hence null for both; 2 keeps a fraction so that it still reads as
  // a floating-point number.
  const std::pair<double, std::string> cases[] = {
      {2, "2.0"},
      {0.5, "0.5"},
      {0.1, "0.1"},
      {1e20, "1e+20"},
      {0.9259259259259258, "0.9259259259259258"},
      {std::numeric_limits<double>::infinity(), "null"},
      {std::nan(""), "null"},
  };
  for (const auto& [rate, written] : cases) {
    EngineConfig config;
    config.custom_rates = {{"xyz", rate}};
    std::string text = serialize_engine_config(config);
    // The closing brace fixes where the number ends, so extra digits after the expected text would
    // fail. One rate per case also keeps the map's unspecified order out of the result.
    EXPECT_NE(text.find(R"("custom_rates":{"xyz":)" + written + "}"), std::string::npos) << text;
  }
}

TEST(SettingsText, TextsAreEscapedAndAnEmptySeparatorStaysEmpty) {
  EngineConfig config;
  config.thousands_separator = "";
  config.rounding_mode = "a\"b\\c\n\x01é";
  std::string text = serialize_engine_config(config);
  EXPECT_NE(text.find(R"("thousands_separator":"")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("rounding_mode":"a\"b\\c\n\u0001é")"), std::string::npos) << text;

  Settings settings;
  ASSERT_TRUE(settings.update(text));
  EXPECT_EQ(settings.cell.copy().thousands_separator, "");
  EXPECT_EQ(settings.cell.copy().rounding_mode, "a\"b\\c\n\x01é");
}

TEST(SettingsText, FieldNumbersMatchKeysExactly) {
  // 11 is one past the last field and stands for an unknown key. "precision" is unknown here too,
  // although a partial update accepts it in place of decimal_places.
  const std::pair<const char*, int> cases[] = {
      {"decimal_places", 0},     {"rounding_mode", 1},      {"thousands_separator", 2},
      {"decimal_separator", 3},  {"angle_unit", 4},         {"bitwise_width", 5},
      {"auto_currency_sync", 6}, {"sync_interval_mins", 7}, {"custom_rates", 8},
      {"exact_mode", 9},         {"factor_domain", 10},     {"precision", 11},
      {"DECIMAL_PLACES", 11},    {"decimal_places ", 11},   {"", 11},
  };
  for (const auto& [key, field] : cases) EXPECT_EQ(engine_config_field(key), field) << key;
}

TEST(SettingsUpdate, CompleteRecordReplacesEverythingAndReadsBackTheSame) {
  Settings settings;
  ASSERT_TRUE(settings.update(kCompleteText));
  EXPECT_EQ(settings.text(), kCompleteText);
  EXPECT_FALSE(settings.sync_enabled());
  EXPECT_EQ(settings.sync_interval(), 90u);
}

TEST(SettingsUpdate, CompleteRecordIgnoresOtherKeysAndDefaultsTheLastTwo) {
  Settings settings;
  // Starts from values unlike the defaults, so that a member reset to its default can be told from
  // one that merely kept its value.
  ASSERT_TRUE(settings.update(kCompleteText));
  // The nine required members are all here, so this reads as complete. "precision" and
  // "Decimal_Places" then count as unknown keys, and decimal_places ends as 3 rather than 9 or 7.
  ASSERT_TRUE(settings.update(
      R"({"precision":9,"Decimal_Places":7,"decimal_places":3,"rounding_mode":"HalfUp","thousands_separator":",",)"
      R"("decimal_separator":".","angle_unit":"deg","bitwise_width":32,"auto_currency_sync":true,)"
      R"("sync_interval_mins":60,"custom_rates":{},"extra":{"nested":[1,{"a":null}]}})"));
  EngineConfig config = settings.cell.copy();
  EXPECT_EQ(config.decimal_places, 3);
  EXPECT_TRUE(config.custom_rates.empty()) << "an empty object clears the stored rates";
  EXPECT_TRUE(config.exact_mode);
  EXPECT_EQ(config.factor_domain, FactorDomain::Complex);
}

TEST(SettingsUpdate, PartialRecordChangesOnlyItsMembersAndNeverTheRates) {
  Settings settings;
  ASSERT_TRUE(settings.update(kCompleteText));
  // Most required members are missing, so this can only be a partial update; its rate "zzz" is
  // accepted but not stored, and "abc" stays.
  ASSERT_TRUE(settings.update(R"({"angle_unit":"deg","exact_mode":true,"custom_rates":{"zzz":5}})"));
  EngineConfig config = settings.cell.copy();
  EXPECT_EQ(config.angle_unit, "deg");
  EXPECT_TRUE(config.exact_mode);
  EXPECT_EQ(config.decimal_places, 2);
  EXPECT_EQ(config.custom_rates, (std::unordered_map<std::string, double>{{"abc", 2}}));
}

TEST(SettingsUpdate, RecordThatFailsAsCompleteIsAppliedAsPartial) {
  // A rate that is not a number fails the complete reading; the other members still apply.
  Settings settings;
  ASSERT_TRUE(settings.update(
      R"({"decimal_places":6,"rounding_mode":"HalfUp","thousands_separator":",","decimal_separator":".",)"
      R"("angle_unit":"rad","bitwise_width":32,"auto_currency_sync":true,"sync_interval_mins":60,)"
      R"("custom_rates":{"abc":"high"},"exact_mode":null})"));
  EngineConfig config = settings.cell.copy();
  EXPECT_EQ(config.decimal_places, 6);
  EXPECT_EQ(config.angle_unit, "rad");
  // The partial reading leaves the rates alone, and they were empty to begin with.
  EXPECT_TRUE(config.custom_rates.empty());
  // A null in a partial update means no change, so the default true remains.
  EXPECT_TRUE(config.exact_mode);
}

TEST(SettingsUpdate, DecimalPlacesWinsOverPrecisionWhichOtherwiseStandsForIt) {
  Settings settings;
  ASSERT_TRUE(settings.update(R"({"precision":7})"));
  EXPECT_EQ(settings.cell.copy().decimal_places, 7);
  ASSERT_TRUE(settings.update(R"({"precision":9,"decimal_places":1})"));
  EXPECT_EQ(settings.cell.copy().decimal_places, 1);
  // Null counts as absent, so the 1 set just before stays.
  ASSERT_TRUE(settings.update(R"({"precision":null})"));
  EXPECT_EQ(settings.cell.copy().decimal_places, 1);
}

TEST(SettingsUpdate, RefreshIntervalIsAtLeastFiveWhileTheStoredValueIsKept) {
  // The running interval is the larger of 5 and the given minutes. The last case is the largest
  // uint32_t, which must pass without wrapping.
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0, 5}, {3, 5}, {5, 5}, {90, 90}, {4294967295u, 4294967295u}};
  for (const auto& [minutes, interval] : cases) {
    Settings settings;
    ASSERT_TRUE(settings.update(R"({"sync_interval_mins":)" + std::to_string(minutes) + "}"));
    EXPECT_EQ(settings.sync_interval(), interval) << minutes;
    EXPECT_EQ(settings.cell.copy().sync_interval_mins, minutes);
  }
}

TEST(SettingsUpdate, EmptyObjectChangesNothingButRefreshesTheSyncValues) {
  Settings settings;
  // Both values are set away from what the cell holds, so that the refresh from an empty update
  // becomes visible.
  settings.sync.enabled = false;
  settings.sync.interval_mins = 17;
  ASSERT_TRUE(settings.update("{}"));
  EXPECT_EQ(settings.text(), kDefaultsText);
  EXPECT_TRUE(settings.sync_enabled());
  EXPECT_EQ(settings.sync_interval(), 60u);
}

TEST(SettingsUpdate, FactorDomainIsOneOfThreeWordsOrAOneKeyObjectWithNull) {
  // Words match whole and in exact case. The object form needs exactly one key whose value is
  // null, so a second key, another value or an empty object is refused.
  const std::pair<const char*, std::optional<FactorDomain>> cases[] = {
      {R"("rational")", FactorDomain::Rational},
      {R"("real")", FactorDomain::Real},
      {R"( "complex" )", FactorDomain::Complex},
      {R"({"real":null})", FactorDomain::Real},
      {R"({ "rational" : null })", FactorDomain::Rational},
      {R"("Real")", std::nullopt},
      {R"("reals")", std::nullopt},
      {R"({"real":1})", std::nullopt},
      {R"({"real":null,"complex":null})", std::nullopt},
      {R"({})", std::nullopt},
      {"2", std::nullopt},
      {"[\"real\"]", std::nullopt},
  };
  for (const auto& [word, domain] : cases) {
    Settings settings;
    // The default is Complex, so starting from Rational makes the "complex" case a real change.
    settings.cell.write([](EngineConfig& config) { config.factor_domain = FactorDomain::Rational; });
    bool applied = settings.update(std::string(R"({"factor_domain":)") + word + "}");
    EXPECT_EQ(applied, domain.has_value()) << word;
    if (domain) {
      EXPECT_EQ(settings.cell.copy().factor_domain, *domain) << word;
    }
  }
}

TEST(SettingsUpdate, RefusedTextsChangeNothing) {
  // Several cases sit just past a limit: 256 for decimal_places, and 4294967296, one above the
  // largest uint32_t. Whole numbers written as 2.0 or 1e1 are refused as well, as are repeated
  // keys even with equal values, a leading byte order mark and a stray \x80, which is not valid
  // UTF-8.
  const char* refused[] = {
      "",
      "   ",
      "null",
      "42",
      R"("text")",
      "{} x",
      "{}}",
      "\xEF\xBB\xBF{}",
      R"({"decimal_places":256})",
      R"({"decimal_places":-1})",
      R"({"decimal_places":2.0})",
      R"({"decimal_places":1e1})",
      R"({"decimal_places":"2"})",
      R"({"bitwise_width":-8})",
      R"({"sync_interval_mins":4294967296})",
      R"({"sync_interval_mins":1.5})",
      R"({"exact_mode":1})",
      R"({"angle_unit":5})",
      R"({"decimal_places":2,"decimal_places":2})",
      R"({"precision":2,"precision":3})",
      R"({"factor_domain":"Real"})",
      R"([1,2,3])",
      R"({"decimal_places":2,})",
      "{\"angle_unit\":\"de\x80g\"}",
  };
  for (const char* text : refused) {
    Settings settings;
    // 17 differs from the default 60, so an interval refreshed by a refused update would show.
    settings.sync.interval_mins = 17;
    EXPECT_FALSE(settings.update(text)) << text;
    EXPECT_EQ(settings.text(), kDefaultsText) << text;
    EXPECT_EQ(settings.sync_interval(), 17u) << text;
  }
}

TEST(SettingsUpdate, WhiteSpaceAroundTheValueIsAllowed) {
  Settings settings;
  EXPECT_TRUE(settings.update(" \t\r\n{ \"decimal_places\" : 5 }\n "));
  EXPECT_EQ(settings.cell.copy().decimal_places, 5);
}

TEST(SettingsUpdate, ArrayFormsFollowDeclarationOrder) {
  Settings settings;
  // Complete: nine values, the last two defaulting.
  ASSERT_TRUE(settings.update(R"([3,"Floor",".",",","rad",16,false,10,{"q":1.5}])"));
  // The nine values follow the members' order, so "." is the thousands separator and "," the
  // decimal one.
  EngineConfig config = settings.cell.copy();
  EXPECT_EQ(config.decimal_places, 3);
  EXPECT_EQ(config.rounding_mode, "Floor");
  EXPECT_EQ(config.bitwise_width, 16);
  EXPECT_EQ(config.custom_rates, (std::unordered_map<std::string, double>{{"q", 1.5}}));
  EXPECT_TRUE(config.exact_mode);

  // Partial: exactly eleven values or nulls, in the order with precision second.
  ASSERT_TRUE(settings.update(R"([null,8,null,null,null,null,null,null,null,false,"rational"])"));
  // The eleven places include precision but have none for the rates: 8 lands in precision and sets
  // decimal_places, while false and "rational" fill the last two places. The stored rate "q"
  // therefore survives.
  config = settings.cell.copy();
  EXPECT_EQ(config.decimal_places, 8);
  EXPECT_FALSE(config.exact_mode);
  EXPECT_EQ(config.factor_domain, FactorDomain::Rational);
  EXPECT_EQ(config.custom_rates.size(), 1u);

  // Ten nulls are one short for the partial form, and the complete form does not take null for its
  // required values.
  EXPECT_FALSE(settings.update(R"([null,null,null,null,null,null,null,null,null,null])"));
  // The first eleven values would make a complete record; the twelfth makes both forms fail.
  EXPECT_FALSE(settings.update(R"([3,"Floor",".",",","rad",16,false,10,{},true,"real",1])"));
}

TEST(SettingsCell, PoisonedCellAnswersDefaultsAndRefusesUpdates) {
  Settings settings;
  ASSERT_TRUE(settings.update(kCompleteText));
  // The writer throws after it has already changed a member, leaving a half-edited record. The
  // cell passes the exception on and marks itself poisoned, so that this record is not handed out.
  EXPECT_THROW(settings.cell.write([](EngineConfig& config) {
    config.decimal_places = 9;
    throw std::runtime_error("writer failed");
  }),
               std::runtime_error);
  EXPECT_TRUE(settings.cell.poisoned());
  // Neither the earlier complete record nor the half-written 9 appears; a poisoned cell's copy is
  // the defaults.
  EXPECT_EQ(settings.text(), kDefaultsText);
  settings.sync.interval_mins = 17;
  EXPECT_FALSE(settings.update(kCompleteText));
  // Even an update that would change nothing is refused, and so it does not refresh the interval
  // either.
  EXPECT_FALSE(settings.update("{}"));
  EXPECT_EQ(settings.sync_interval(), 17u);
}

TEST(SettingsCell, CopiesTakenDuringUpdatesAreWholeRecords) {
  Settings settings;
  std::thread writer([&] {
    // Both texts are complete records, so each update replaces every member. A torn copy, such as
    // 2 decimal places with "HalfUp", would equal neither text.
    for (int i = 0; i < 200; ++i) settings.update(i % 2 ? kCompleteText : kDefaultsText);
  });
  for (int i = 0; i < 200; ++i) {
    std::string text = settings.text();
    EXPECT_TRUE(text == kDefaultsText || text == kCompleteText) << text;
  }
  // The thread holds `settings` by reference, so it must finish before that object is destroyed.
  writer.join();
}

}  // namespace
}  // namespace kiv
