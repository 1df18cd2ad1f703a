/*
 * Tests how user-defined functions are written as JSON, read back and kept in a registry backed by
 * a file. The first group sets the strict reader for imports, read_function_list, against the file
 * reader, read_function_file_list, which keeps the good records and reports the others. The next
 * group checks the starter functions by evaluating calls to them in a sheet. The last group gives
 * FunctionRegistry a writer that fails or throws, then compares its answers, its snapshot and the
 * file on disk.
 */
#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

#include "kiv/engine/evaluator/runtime/eval_thread.h"
#include "kiv/engine/evaluator/sheet/document.h"
#include "kiv/engine/state/functions/function_json.h"
#include "kiv/engine/state/functions/function_registry.h"
#include "kiv/engine/state/functions/starter_functions.h"
#include "state_support.h"

namespace kiv {
namespace {

namespace fs = std::filesystem;
using test::ScratchFolder;
using Json = nlohmann::ordered_json;

// Binary mode keeps the bytes as written, so a test can show that a file was not touched at all.
std::string text_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FunctionJson, WrittenFormIsIndentedByTwoSpacesWithKeysInFieldOrder) {
  CustomFunction half{"half", {"x"}, "x / 2", std::nullopt, false, false, -5};
  CustomFunction k{"k", {}, "\"q\"\t\x01", std::string("é"), true, true, std::nullopt};
  Result<std::string> text = write_storage_data({half, k});
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, R"({
  "version": 1,
  "functions": [
    {
      "name": "half",
      "params": [
        "x"
      ],
      "body": "x / 2",
      "description": null,
      "is_constant": false,
      "is_starter": false,
      "created_at": -5
    },
    {
      "name": "k",
      "params": [],
      "body": "\"q\"\t\u0001",
      "description": "é",
      "is_constant": true,
      "is_starter": true,
      "created_at": null
    }
  ]
})");
  EXPECT_EQ(*write_storage_data({}), "{\n  \"version\": 1,\n  \"functions\": []\n}");
  // The byte C3 begins a two-byte UTF-8 character that never ends. Such text cannot be written as
  // JSON, and the caller gets a failed result instead of an exception.
  EXPECT_FALSE(write_storage_data({{"bad \xC3", {}, "1"}}).ok());
  // What is written reads back the same.
  Result<std::vector<CustomFunction>> read = read_function_list(*text);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(*read, (std::vector<CustomFunction>{half, k}));
}

TEST(FunctionJson, ReadingIsStrictAboutRecordsAndLenientAboutOtherKeys) {
  // A list of one record: the required members and the given others.
  auto record = [](const std::string& others) {
    return R"([{"name":"a","params":[],"body":"1","is_constant":true,"is_starter":false)" + others + "}]";
  };
  // The time must be an integer that fits 64 signed bits: the lowest one passes, one past the
  // highest fails, and 1e3 and 2.0 fail for their notation although their values are whole. Keys
  // are case-sensitive, so "Name" is just another unknown key, while a second "body" or "version"
  // is refused. A record may also be a list, but then with all seven values. The version has to
  // fit 32 unsigned bits, so 4294967295 is the last one accepted.
  const std::pair<std::string, bool> cases[] = {
      {record(""), true},
      {record(R"(,"description":null,"created_at":null,"id":{"deep":[1,{"x":2}]})"), true},
      {record(R"(,"created_at":-9223372036854775808)"), true},
      {record(R"(,"created_at":9223372036854775808)"), false},
      {record(R"(,"created_at":1e3)"), false},
      {record(R"(,"created_at":2.0)"), false},
      {record(R"(,"description":7)"), false},
      {record(R"(,"Name":"b")"), true},
      {record(R"(,"body":"2")"), false},
      {R"([{"name":"a","params":[],"body":"1","is_constant":true}])", true},
      {R"([{"name":"a","params":[],"is_constant":true,"is_starter":false}])", false},
      {R"([{"name":"a","params":["x",2],"body":"1","is_constant":true,"is_starter":false}])", false},
      {R"([["a",["x"],"x",null,false,false,12]])", true},
      {R"([["a",["x"],"x",null,false,false]])", false},
      {R"({"version":4294967295,"functions":[]})", true},
      {R"({"version":4294967296,"functions":[]})", false},
      {R"({"version":-1,"functions":[]})", false},
      {R"({"version":1,"functions":[],"version":1})", false},
      {R"({"version":1})", false},
      {R"("text")", false},
      {record("") + " x", false},
  };
  for (const auto& [text, accepted] : cases) EXPECT_EQ(read_function_list(text).ok(), accepted) << text;
}

// A record written by hand may give only its name and body: what it leaves out takes a default, and
// the constant flag follows the parameters.
TEST(FunctionJson, AMissingOptionalMemberTakesItsDefault) {
  const CustomFunction full{"myfn", {"x"}, "x * 7", std::string("times seven"), false, true, 1700000000};
  auto without = [](const std::string& left_out) {
    // Starts from a complete record and erases one member, so each case differs from `full` in
    // that member alone.
    Json record = Json::parse(
        R"({"name":"myfn","params":["x"],"body":"x * 7","description":"times seven","is_constant":false,)"
        R"("is_starter":true,"created_at":1700000000})");
    record.erase(left_out);
    return R"({"version":1,"functions":[)" + record.dump() + "]}";
  };
  // Builds the expected function the same way, as `full` with a single change, to match the text
  // made by without().
  auto changed = [&full](auto change) {
    CustomFunction function = full;
    change(function);
    return function;
  };
  // A missing flag is worked out from the parameters: "myfn" takes x and is no constant, so
  // leaving the flag out gives `full` again, while "k" has no parameters and becomes one. A
  // missing description or time stays empty, and a missing starter flag is false.
  const std::pair<std::string, CustomFunction> cases[] = {
      {without("description"), changed([](CustomFunction& f) { f.description.reset(); })},
      {without("created_at"), changed([](CustomFunction& f) { f.created_at.reset(); })},
      {without("is_constant"), full},
      {without("is_starter"), changed([](CustomFunction& f) { f.is_starter = false; })},
      // The flag given wins over what the parameters imply.
      {without("params"), changed([](CustomFunction& f) { f.params.clear(); })},
      {R"({"version":1,"functions":[{"name":"myfn","params":["x"],"body":"x * 7"}]})",
       CustomFunction{"myfn", {"x"}, "x * 7"}},
      {R"([{"name":"k","body":"9.81"}])", CustomFunction{"k", {}, "9.81", std::nullopt, true}},
  };
  for (const auto& [text, expected] : cases) {
    Result<std::vector<CustomFunction>> read = read_function_list(text);
    ASSERT_TRUE(read.ok()) << text;
    EXPECT_EQ(*read, std::vector<CustomFunction>{expected}) << text;
    // The file reader has to give the same defaults as the strict one, and must not report a
    // record as unread merely because it is short.
    Result<FunctionFileList> file = read_function_file_list(text);
    ASSERT_TRUE(file.ok()) << text;
    EXPECT_EQ(file->functions, std::vector<CustomFunction>{expected}) << text;
    EXPECT_TRUE(file->unread.empty()) << text;
  }
}

// In a file, a record that does not read is left out and named; the others are kept. An import
// stays all or nothing.
TEST(FunctionJson, AFileLeavesOutOnlyTheRecordsThatDoNotRead) {
  const std::string good = R"({"name":"a","body":"1"})";
  // Positions count from 1, so the broken record after the good one is number 2. Its name is
  // reported whenever it can be read, even from a list of the wrong length; a missing name or one
  // that is not a string leaves it empty.
  const std::pair<std::string, std::vector<UnreadFunction>> cases[] = {
      {R"({"name":"b","params":["x",2],"body":"x"})",
       {{2, "b", "Function member \"params\" is not a string"}}},
      {R"({"name":"b"})", {{2, "b", "Function member \"body\" is missing"}}},
      {R"({"body":"1"})", {{2, std::nullopt, "Function member \"name\" is missing"}}},
      {R"({"name":7,"body":"1"})", {{2, std::nullopt, "Function member \"name\" is not a string"}}},
      {R"("text")", {{2, std::nullopt, "A function is not a JSON object"}}},
      {R"(["b","x"])", {{2, "b", "A function given as a list needs exactly seven values"}}},
  };
  for (const auto& [broken, unread] : cases) {
    const std::string text = R"({"version":1,"functions":[)" + good + "," + broken + "]}";
    Result<FunctionFileList> file = read_function_file_list(text);
    ASSERT_TRUE(file.ok()) << text;
    EXPECT_EQ(file->functions, (std::vector<CustomFunction>{{"a", {}, "1", std::nullopt, true}})) << text;
    EXPECT_EQ(file->unread, unread) << text;
    // The same text given to the strict reader fails as a whole, although its first record is
    // good.
    EXPECT_FALSE(read_function_list(text).ok()) << text;
  }
  // A text that is no list of functions stays unusable as a whole.
  EXPECT_FALSE(read_function_file_list(R"({"functions":[]})").ok());
  EXPECT_FALSE(read_function_file_list("{ broken").ok());
}

TEST(FunctionJson, NestingIsBoundedAt64Levels) {
  // The outer object is the first level, so it takes levels - 1 arrays to reach the number asked
  // for. They sit under an unknown key, which shows that depth counts even in values that are
  // otherwise ignored.
  auto nested = [](int levels) {
    return R"({"version":1,"functions":[],"x":)" + std::string(levels - 1, '[') +
           std::string(levels - 1, ']') + "}";
  };
  EXPECT_TRUE(read_function_list(nested(64)).ok());
  Result<std::vector<CustomFunction>> refused = read_function_list(nested(65));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(),
            EvalError::message("The function text is not valid: JSON is nested more than 64 levels deep"));
}

TEST(StarterFunctions, NineExamplesInCatalogueOrder) {
  const std::vector<CustomFunction> starters = starter_functions(1700000000);
  ASSERT_EQ(starters.size(), 9u);
  const char* names[] = {"cagr", "bmi", "discount", "tip", "g_force", "roi", "margin", "compound", "vat"};
  for (size_t i = 0; i < starters.size(); ++i) {
    EXPECT_EQ(starters[i].name, names[i]);
    EXPECT_TRUE(starters[i].is_starter);
    EXPECT_EQ(starters[i].created_at, 1700000000);
    // Only g_force, at index 4, is a constant; the other eight take parameters.
    EXPECT_EQ(starters[i].is_constant, i == 4);
    EXPECT_TRUE(starters[i].description.has_value());
  }
  EXPECT_EQ(starters[0].params, (std::vector<std::string>{"begin", "end", "years"}));
  EXPECT_EQ(starters[0].body, "(end / begin) ^ (1 / years) - 1 in %");
  EXPECT_EQ(starters[8].description, "Value Added Tax (20%)");
}

// Each starter read as its definition line would read: called in a sheet, it gives its answer, in
// exact mode and in Decimal mode.
TEST(StarterFunctions, EachAnswersWhenASheetCallsIt) {
  const std::vector<CustomFunction> starters = starter_functions(1700000000);
  // The calls stand in the order of starter_functions(), and `exact` and `decimal` run parallel to
  // them, so a new starter needs an entry in the same place in all three.
  const std::vector<std::string> calls = {
      "cagr(100, 200, 5)", "bmi(70, 175)",     "discount(100, 20)",        "tip(50, 15)", "g_force",
      "roi(150, 100)",     "margin(150, 100)", "compound(1000, 0.05, 10)", "vat(100)"};
  // Exact mode keeps fractions: bmi(70, 175) is 70 / 1.75², or 160/7, where Decimal mode shows
  // 22.8571. The growth rate is the fifth root of 2 less one, which no fraction can hold, so it
  // carries the ≈ sign in both modes.
  const std::vector<std::string> exact = {
      "≈ 14.8698%", "160/7", "80", "15/2", "196133/20000", "50", "≈ 33.3333%", "16679880978201/10240000000",
      "20"};
  const std::vector<std::string> decimal = {"≈ 14.8698%", "≈ 22.8571",  "80",           "7.5", "≈ 9.8067",
                                            "50",         "≈ 33.3333%", "≈ 1,628.8946", "20"};
  for (const bool exact_mode : {true, false}) {
    EngineConfig settings = engine_config_default();
    settings.exact_mode = exact_mode;
    for (size_t i = 0; i < calls.size(); ++i) {
      DocumentEvaluation evaluation = run_with_large_stack([&] {
        return evaluate_document_text(settings, engine_unit_registry(), calls[i], starters, "starters");
      });
      const LineRecord& line = evaluation.lines.at(0);
      // An error is compared as its message with a prefix, so a failing case says what went wrong
      // instead of showing an empty result.
      EXPECT_EQ(line.is_error ? "error: " + line.error_message.value_or("") : line.result,
                exact_mode ? exact[i] : decimal[i])
          << calls[i];
    }
  }
}

// The name is the registry's key and is lower-cased; a parameter is a binding of its exact spelling
// that the body reads it by, and keeps its case.
TEST(StarterFunctions, NewRecordsAreTrimmedTheirNamesLowerCasedTheirParametersAsWritten) {
  // The blanks around the name and the body are removed before they are stored, and the last
  // argument becomes the creation time.
  const CustomFunction constant = new_custom_constant(" G_Force ", " 9.80665 ", 3);
  EXPECT_EQ(constant, (CustomFunction{"g_force", {}, "9.80665", std::nullopt, true, false, 3}));
  const CustomFunction function = new_custom_function("ÉTÉ", {" A ", "Ñ"}, "A+Ñ", 4);
  // É becomes é, so lower-casing reaches beyond ASCII. The parameter " A " loses its blanks but
  // not its case, or the A in the body would no longer find it.
  EXPECT_EQ(function, (CustomFunction{"été", {"A", "Ñ"}, "A+Ñ", std::nullopt, false, false, 4}));
}

// A writer that fails, or throws, whoever runs the test.
FunctionRegistry::Options failing_writes(bool throws) {
  FunctionRegistry::Options options;
  // Takes the place of the real file writer. A returned text is the reason for a failure, so this
  // writer reports one on each call that does not throw.
  options.writer = [throws](const fs::path&, std::string_view) -> std::optional<std::string> {
    if (throws) throw std::runtime_error("disk vanished");
    return "Cannot write";
  };
  return options;
}

TEST(FunctionRegistry, AFailedWriteAnswersFalseLeavesTheFileAndKeepsTheChangeInMemory) {
  ScratchFolder folder;
  const fs::path file = folder.path() / "saved_functions.json";
  { std::ofstream(file) << R"({"version":1,"functions":[]})"; }
  FunctionRegistry registry(file, failing_writes(false));
  EXPECT_FALSE(registry.save(new_custom_constant("k", "1", 0)));
  EXPECT_FALSE(registry.import(R"([["j",[],"2",null,true,false,null]])"));
  EXPECT_EQ(text_of(file), R"({"version":1,"functions":[]})");
  // Both changes are in memory although neither reached the file, and j, which was imported after
  // k, comes first.
  ASSERT_EQ(registry.snapshot().size(), 2u);
  EXPECT_EQ(registry.snapshot()[0].name, "j");
  // False tells of the failed write, not of a missing function: k has already left the memory,
  // which is why the same call on the next line has nothing to do and succeeds.
  EXPECT_FALSE(registry.remove("k"));
  EXPECT_TRUE(registry.remove("k"));  // nothing left under that name: nothing to write
}

TEST(FunctionRegistry, ALongBodyIsRefusedBeforeItEntersTheStore) {
  ScratchFolder folder;
  FunctionRegistry registry(folder.path() / "f.json", {});
  // One byte over 64 KiB is refused, and the last line of the test shows that exactly 64 KiB is
  // accepted.
  EXPECT_FALSE(registry.save(new_custom_constant("k", std::string(64 * 1024 + 1, '1'), 0)));
  // No file exists yet, so the registry holds the nine starters, and the refused constant has not
  // joined them.
  EXPECT_EQ(registry.snapshot().size(), 9u);
  EXPECT_TRUE(registry.save(new_custom_constant("k", std::string(64 * 1024, '1'), 0)));
}

TEST(FunctionRegistry, AChangeThatThrowsPoisonsTheStoreForGood) {
  ScratchFolder folder;
  const fs::path file = folder.path() / "saved_functions.json";
  { std::ofstream(file) << "[]"; }
  FunctionRegistry registry(file, failing_writes(true));
  EXPECT_THROW((void)registry.save(new_custom_constant("k", "1", 0)), std::runtime_error);
  // After the exception the store answers as if empty and refuses each change, so a state that may
  // be half changed is neither shown nor written.
  EXPECT_EQ(registry.export_text(), "");
  EXPECT_TRUE(registry.snapshot().empty());
  EXPECT_FALSE(registry.save(new_custom_constant("j", "1", 0)));
  EXPECT_FALSE(registry.import("[]"));
  // In a working registry, removing a name that is not there succeeds because there is nothing to
  // write. Here it fails too, so the refusal comes before any look at the name.
  EXPECT_FALSE(registry.remove("nothing"));
  EXPECT_EQ(text_of(file), "[]");
}

}  // namespace
}  // namespace kiv
