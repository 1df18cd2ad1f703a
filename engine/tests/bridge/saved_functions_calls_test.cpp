/*
 * Drives the saved-function calls through the bridge and checks three things against each other:
 * the answer, the JSON file on disk and what a sheet evaluates to. The store is process-wide and
 * reads its file on first use, so the fixture gives each test its own data folder and forgets the
 * store before and after. A test that needs a certain file puts it in place before the first call.
 * To open a second file it must call `forget_function_registry` again, or the store already in
 * memory answers.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../state/state_support.h"
#include "call_helpers.h"
#include "kiv/codec/records.h"
#include "kiv/engine/state/functions/function_registry.h"
#include "test_support/pipe_in_place.h"
#include "test_support/unprivileged.h"

namespace kiv::bridge_test {
namespace {

namespace fs = std::filesystem;
using wire::CallId;
using Json = nlohmann::ordered_json;

// Sorted as the store writes them. Tests compare the whole list, so order counts as well as
// content, and one test relies on `g_force` being at index 4.
const std::vector<std::string> kStarterNames = {"bmi",    "cagr", "compound", "discount", "g_force",
                                                "margin", "roi",  "tip",      "vat"};

// `times` must not be negative, because the cast would turn it into a huge size to reserve.
std::string repeated(const std::string& piece, int times) {
  std::string text;
  text.reserve(piece.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Reads the bytes unchanged. A file that is absent or cannot be opened gives an empty text, not an
// error, so a comparison with the expected text is what reveals it.
std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held. The stream is a temporary that closes at the end of its statement,
// so the text is in the file before the next call reads it.
void put_file(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A status other than 0 fails the test here, so a `false` expected by a caller means that the call
// completed and answered false, not that it panicked.
bool bool_answer(const Bytes& message) {
  Answer answer(message);
  EXPECT_EQ(answer.status(), 0) << panic_text(message);
  return answer.status() == 0 && answer.read<bool>();
}

// After a failed status the empty text lets the caller go on, and parsing it as JSON then throws,
// which also ends the test as failed.
std::string text_answer(const Bytes& message) {
  Answer answer(message);
  EXPECT_EQ(answer.status(), 0) << panic_text(message);
  return answer.status() == 0 ? answer.read<std::string>() : "";
}

// The arguments are encoded in the order the call reads them, so their order and types here must
// match the call's. Without a description an empty optional is sent, which the file shows as null.
bool save_function(const std::string& name, const std::vector<std::string>& params, const std::string& body,
                   std::optional<std::string> description = std::nullopt, bool constant = false) {
  return bool_answer(call(CallId::SaveGlobalFunction, args(name, params, body, description, constant)));
}
bool import_functions(const std::string& json) {
  return bool_answer(call(CallId::ImportFunctionsJson, args(json)));
}
bool delete_function(const std::string& name) {
  return bool_answer(call(CallId::DeleteGlobalFunction, args(name)));
}
std::string export_text() {
  return text_answer(call(CallId::ExportFunctionsJson));
}

// Keeps the order of the list, so callers can check sorting too. A text that is not JSON, or lacks
// `functions` or a `name`, throws and fails the test.
std::vector<std::string> names_of(const std::string& storage_text) {
  const Json data = Json::parse(storage_text);
  std::vector<std::string> names;
  for (const Json& function : data.at("functions")) names.push_back(function.at("name"));
  return names;
}

// The result texts of a sheet evaluated through the call.
std::vector<std::string> evaluated(const std::string& sheet) {
  Answer answer(call(CallId::EvaluateDocument, args(sheet)));
  EXPECT_EQ(answer.status(), 0);
  std::vector<std::string> results;
  // The range is a member of a temporary, whose life is extended through the loop because the
  // reference binds to that member directly. Going through a function that returns a reference
  // would lose this.
  for (const wire::LineResultDto& line : answer.read<wire::DocumentEvaluationResultDto>().lines) {
    // An error takes its line's place in the list with a prefix, so one comparison covers good and
    // failing lines, by position.
    results.push_back(line.is_error ? "error: " + line.error_message.value_or("") : line.result);
  }
  return results;
}

// Each test starts the process-wide store afresh, in a data folder of its own.
class SavedFunctionCalls : public ::testing::Test {
 protected:
  // Forgetting at the start drops a store that something earlier in the process opened from
  // another folder. The destructor's body runs before the members go, so the store is forgotten
  // while the folder and the variable are still in place.
  SavedFunctionCalls() : local_("LOCALAPPDATA", folder_.path().string()) { forget_function_registry(); }
  ~SavedFunctionCalls() override { forget_function_registry(); }

  fs::path data_folder() const { return folder_.path() / ".kiv"; }
  fs::path file() const { return data_folder() / "saved_functions.json"; }
  std::vector<fs::path> set_aside() const {
    std::vector<fs::path> found;
    // Iterating a folder that does not exist would throw, and before the first write there may be
    // none.
    if (!fs::exists(data_folder())) return found;
    for (const auto& entry : fs::directory_iterator(data_folder())) {
      // Only the fixed start of the name is matched, since the rest differs from copy to copy. The
      // iterator promises no order, so tests check the count before they use the first entry.
      if (entry.path().filename().string().starts_with("saved_functions.json.unreadable-")) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  // Must be declared before `local_`: the variable's value is taken from this folder's path, and
  // on the way out the variable is released first.
  test::ScratchFolder folder_;
  test::ScopedVariable local_;
};

TEST_F(SavedFunctionCalls, FirstUseWithoutAFileWritesTheNineStartersSortedByName) {
  // This first call opens the store, which finds no file and writes one; the file does not exist
  // before it.
  const std::string exported = export_text();
  EXPECT_EQ(file_text(file()), exported);
  const Json data = Json::parse(exported);
  // `ordered_json` keeps members as written, so this checks which one comes first in the file. A
  // sorting JSON type would show `functions` here whatever the file held.
  EXPECT_EQ(data.begin().key(), "version");
  EXPECT_EQ(data.at("version"), 1);
  EXPECT_EQ(names_of(exported), kStarterNames);
  for (const Json& function : data.at("functions")) {
    EXPECT_EQ(function.at("is_starter"), true);
    EXPECT_EQ(function.at("is_constant"), function.at("name") == "g_force");
    EXPECT_TRUE(function.at("description").is_string());
    EXPECT_TRUE(function.at("created_at").is_number_integer());
  }
  // Index 4 is `g_force`, a constant and therefore without parameters.
  EXPECT_EQ(data.at("functions")[4].at("params"), Json::array());
  // The list call adds an `unread` member when something in the file could not be read; here
  // nothing was left out, so both texts are the same.
  EXPECT_EQ(text_answer(call(CallId::ListGlobalFunctionsJson)), exported);
  // Evaluations call them before anything is imported.
  EXPECT_EQ(evaluated("tip(80, 15)\ng_force\nvat(100)"),
            (std::vector<std::string>{"12", "196133/20000", "20"}));
}

TEST_F(SavedFunctionCalls, SavedFunctionsAreTrimmedLowerCasedWrittenAndCallable) {
  // The surrounding blanks are dropped and the name becomes `half`, which is what lets the later
  // save as `HALF` replace it.
  ASSERT_TRUE(save_function("  Half ", {" X "}, "  x / 2 "));
  // A constant drops the parameters it was given, while its description keeps its blanks; both are
  // checked below.
  ASSERT_TRUE(save_function("K", {"ignored"}, "7", std::string(" kept as given "), true));
  ASSERT_TRUE(save_function("HALF", {"y"}, "y / 4"));  // replaces half
  const Json data = Json::parse(file_text(file()));
  // Nine starters, `half` and `k` make 11; the third save replaced a function and added none.
  EXPECT_EQ(names_of(file_text(file())).size(), 11u);
  for (const Json& function : data.at("functions")) {
    if (function.at("name") == "half") {
      EXPECT_EQ(function.at("params"), Json::array({"y"}));
      EXPECT_EQ(function.at("body"), "y / 4");
      EXPECT_TRUE(function.at("description").is_null());
      EXPECT_EQ(function.at("is_starter"), false);
    }
    if (function.at("name") == "k") {
      EXPECT_EQ(function.at("params"), Json::array());
      EXPECT_EQ(function.at("description"), " kept as given ");
      EXPECT_EQ(function.at("is_constant"), true);
    }
  }
  // half(10) is 10 / 4 = 5/2 by the second body; the first body would have given 5.
  EXPECT_EQ(evaluated("half(10)\nk * 2"), (std::vector<std::string>{"5/2", "14"}));
}

// A parameter keeps the case it was saved with, whichever call saves it: the body reads it by that
// spelling, as a line reads a binding.
TEST_F(SavedFunctionCalls, ParametersKeepTheirCaseInEveryWayAFunctionIsSaved) {
  struct Row {
    std::vector<std::string> params;
    std::string body;
    std::string call;
    std::string shown;
  };
  // `m`, `A`, `W` and `H` are also unit symbols, yet the results must be plain numbers: the body
  // has to find its parameter by exact spelling. With m = 2 and A = 3, `m A` is a product written
  // without a sign and gives 6.
  const std::vector<Row> rows = {
      {{"m", "A"}, "m A", "(2, 3)", "6"},
      {{"W"}, "3 W", "(2)", "6"},
      {{"W", "H"}, "W * H", "(2, 3)", "6"},
      {{"Km"}, "Km*2", "(2)", "4"},
  };
  for (const bool imported : {false, true}) {
    // Every row saves under the same name, so each save must replace the one before, and a refused
    // replacement would show as the previous row's result.
    for (const Row& row : rows) {
      if (imported) {
        // Description and creation time are left out, which an import accepts. The record is sent
        // as a bare list, without the object holding the version.
        const Json record = {{"name", "sf"},
                             {"params", row.params},
                             {"body", row.body},
                             {"is_constant", false},
                             {"is_starter", false}};
        ASSERT_TRUE(import_functions(Json::array({record}).dump()));
      } else {
        ASSERT_TRUE(save_function("sf", row.params, row.body));
      }
      EXPECT_EQ(evaluated("sf" + row.call), std::vector<std::string>{row.shown})
          << (imported ? "imported: " : "saved: ") << row.body;
    }
  }
}

TEST_F(SavedFunctionCalls, ImportKeepsNamesAsWrittenAndReplacesWithoutRegardToCase) {
  ASSERT_TRUE(import_functions(R"([{"name":"Tip","params":["b"],"body":"b / 10","is_constant":false,
      "is_starter":true,"id":"x","category":"Finance"},
      {"name":"Zeta","params":[],"body":"3","is_constant":true,"is_starter":false}])"));
  const std::string exported = export_text();
  EXPECT_EQ(file_text(file()), exported);
  const std::vector<std::string> names = names_of(exported);
  // Capitals sort before small letters; Tip replaced the starter tip.
  EXPECT_EQ(names, (std::vector<std::string>{"Tip", "Zeta", "bmi", "cagr", "compound", "discount", "g_force",
                                             "margin", "roi", "vat"}));
  // Zeta is second in byte order, after Tip. Its record came without a description or a creation
  // time, and both are written as null instead of being left out.
  const Json zeta = Json::parse(exported).at("functions")[1];
  EXPECT_TRUE(zeta.at("description").is_null());
  EXPECT_TRUE(zeta.at("created_at").is_null());
  // The text form is compared so that the order of the members is fixed too.
  EXPECT_EQ(zeta.dump(), R"({"name":"Zeta","params":[],"body":"3","description":null,"is_constant":true,)"
                         R"("is_starter":false,"created_at":null})");
  // tip(50) is 50 / 10 = 5: the imported function with one parameter answers to the small-letter
  // name, although it is stored as `Tip`.
  EXPECT_EQ(evaluated("tip(50)\nzeta"), (std::vector<std::string>{"5", "3"}));
}

TEST_F(SavedFunctionCalls, ARefusedImportChangesNothing) {
  const std::string before = export_text();
  // The first text holds a valid record before the bad one: an import is taken whole or not at
  // all, so `a` must not get in. The others break one rule each: no version, a member given twice,
  // a parameter that is no string, a fractional time, no JSON, 70 nested lists, and a body one
  // byte over 64 KiB.
  const std::string refused[] = {
      R"([{"name":"a","params":[],"body":"1","is_constant":true,"is_starter":false},
          {"name":"b","params":[],"is_constant":true}])",  // b lacks its body
      R"({"functions":[]})",                               // no version
      R"([{"name":"a","name":"b","params":[],"body":"1","is_constant":true,"is_starter":false}])",
      R"([{"name":"a","params":[1],"body":"1","is_constant":true,"is_starter":false}])",
      R"([{"name":"a","params":[],"body":"1","is_constant":true,"is_starter":false,"created_at":1.5}])",
      "not json",
      std::string(70, '[') + std::string(70, ']'),
      R"([{"name":"a","params":[],"body":")" + std::string(64 * 1024 + 1, 'x') +
          R"(","is_constant":true,"is_starter":false}])",
  };
  for (const std::string& text : refused) {
    EXPECT_FALSE(import_functions(text)) << text.substr(0, 80);
    // The store in memory and the file are checked separately, since a refusal could spare one and
    // still change the other.
    EXPECT_EQ(export_text(), before);
    EXPECT_EQ(file_text(file()), before);
  }
}

TEST_F(SavedFunctionCalls, AnImportPastTheFunctionCountIsRefused) {
  std::string many = "[";
  // The names f0 to f10000 all differ, so no record replaces another and the count stays at
  // 10,001.
  for (int i = 0; i < 10'001; ++i) {
    if (i > 0) many += ",";
    many += R"({"name":"f)" + std::to_string(i) +
            R"(","params":[],"body":"1","is_constant":true,"is_starter":false})";
  }
  many += "]";
  const std::string before = export_text();
  EXPECT_FALSE(import_functions(many));
  EXPECT_EQ(file_text(file()), before);
}

TEST_F(SavedFunctionCalls, AnEmptyImportRewritesTheFile) {
  export_text();
  // With the store already open, removing the file makes the write visible: if the file exists
  // afterwards, the empty import wrote it from memory.
  fs::remove(file());
  EXPECT_TRUE(import_functions("  \n"));
  EXPECT_EQ(names_of(file_text(file())), kStarterNames);
  // A version other than 1 and an unknown member are both accepted, and an empty list is no error.
  EXPECT_TRUE(import_functions(R"({"version":7,"functions":[],"extra":{"any":[1]}})"));
}

TEST_F(SavedFunctionCalls, DeletingIgnoresCaseButNotBlanksAndAnAbsentNameWritesNothing) {
  // The imported `Tip` takes the place of the starter `tip`, so the store still holds nine
  // functions.
  ASSERT_TRUE(
      import_functions(R"([{"name":"Tip","params":[],"body":"1","is_constant":true,"is_starter":false}])"));
  // From here on, an existing file proves that a write took place.
  fs::remove(file());
  EXPECT_TRUE(delete_function("nothing"));
  EXPECT_FALSE(fs::exists(file()));
  // The leading blank makes this a different name. Deleting an absent name still answers true, so
  // only the missing file shows that nothing was done.
  EXPECT_TRUE(delete_function(" tip"));
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_TRUE(delete_function("TIP"));
  const std::vector<std::string> names = names_of(file_text(file()));
  EXPECT_EQ(std::count(names.begin(), names.end(), "Tip"), 0);
  // Nine functions less the deleted one. The starter `tip` does not come back, as the next check
  // confirms.
  EXPECT_EQ(names.size(), 8u);
  EXPECT_EQ(evaluated("tip(1, 2)")[0], "error: Evaluation error: Unknown function 'tip'");
}

TEST_F(SavedFunctionCalls, AnExistingFileIsReadAsItIsAndGetsNoStarters) {
  const std::string record =
      R"({"name":"Double","params":["x"],"body":"x * 2","is_constant":false,"is_starter":false})";
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> names;
  };
  // An empty list and a blank file both count as a user's file with no functions, not as a missing
  // one. The last form gives version and functions by position, without member names.
  const Case cases[] = {
      {"an empty list", R"({"version":1,"functions":[]})", {}},
      {"white space only", " \n\t ", {}},
      {"a bare list", "[" + record + "]", {"Double"}},
      {"a byte-order mark", "\xEF\xBB\xBF{\"version\":1,\"functions\":[" + record + "]}", {"Double"}},
      {"the list form", "[1,[" + record + "]]", {"Double"}},
  };
  for (const Case& c : cases) {
    // Without this the store opened for the previous case would answer, and the new file would
    // never be read.
    forget_function_registry();
    put_file(file(), c.text);
    EXPECT_EQ(names_of(export_text()), c.names) << c.what;
    EXPECT_EQ(file_text(file()), c.text) << c.what << ": the file is not rewritten";
    EXPECT_TRUE(set_aside().empty()) << c.what;
  }
  // The store of the last case is still open, and its `Double` is callable in small letters.
  EXPECT_EQ(evaluated("double(4)")[0], "8");
}

TEST_F(SavedFunctionCalls, AnUnusableFileIsKeptAsideAndANewOneStartsWithTheStarters) {
  // Apart from its 80 nested lists in an unknown member, this text is valid, so depth alone can be
  // the reason it is refused.
  std::string deep =
      "{\"version\":1,\"functions\":[],\"x\":" + std::string(80, '[') + std::string(80, ']') + "}";
  // The padding alone is 16 MiB, so the whole text is a little over that. It has a version and a
  // list of functions, which leaves size as the only fault.
  std::string oversized =
      R"({"version":1,"functions":[],"pad":")" + std::string(16 * 1024 * 1024, ' ') + "\"}";
  // Each text must lead to a set-aside file, never to a crash: with 100,000 levels, a parser that
  // calls itself for each level could exhaust the stack. In the UTF-8 case, C3 announces a second
  // byte that 28 cannot be. 1e400 exceeds the largest double, about 1.8e308.
  const std::pair<const char*, std::string> cases[] = {
      {"not JSON", "{ not json"},
      {"no version", R"({"functions":[]})"},
      {"a list that is no list of functions", R"({"version":1,"functions":{"name":"a","body":"1"}})"},
      {"nested too deeply", deep},
      {"larger than the bound", oversized},
      {"not UTF-8", "{\"version\":1,\"functions\":[],\"x\":\"\xC3\x28\"}"},
      {"100,000 nested objects", repeated("{\"a\":", 100'000) + "1" + std::string(100'000, '}')},
      {"100,000 nested arrays", std::string(100'000, '[') + std::string(100'000, ']')},
      {"a version past every integer", R"({"version":99999999999999999999999,"functions":[]})"},
      {"a time past every double",
       R"({"version":1,"functions":[{"name":"f","params":[],"body":"1","created_at":1e400}]})"},
  };
  for (const auto& [what, text] : cases) {
    forget_function_registry();
    // Copies from earlier cases would spoil the count of one below.
    for (const fs::path& old : set_aside()) fs::remove(old);
    put_file(file(), text);
    EXPECT_EQ(names_of(export_text()), kStarterNames) << what;
    const std::vector<fs::path> aside = set_aside();
    ASSERT_EQ(aside.size(), 1u) << what;
    // Compared inside `EXPECT_TRUE` so that a failure does not print both texts, one of which is
    // over 16 MiB.
    EXPECT_TRUE(file_text(aside[0]) == text) << what << ": the unreadable file is kept whole";
    EXPECT_EQ(names_of(file_text(file())), kStarterNames) << what;
    // The list says the file was set aside and where, for the window to tell the user.
    const Json unread = Json::parse(text_answer(call(CallId::ListGlobalFunctionsJson))).at("unread");
    EXPECT_EQ(unread.at("kept_as"), aside[0].filename().string()) << what;
    EXPECT_TRUE(unread.at("file").is_string() && !unread.at("file").get<std::string>().empty()) << what;
    // After the file was set aside the store works normally, and a change is written again.
    EXPECT_TRUE(save_function("mine", {}, "1", std::nullopt, true)) << what;
  }
}

// A saved function's parameter is no binding of the sheet: the refusal inside an algebra argument
// says what holds on an empty sheet too.
TEST_F(SavedFunctionCalls, AParameterInsideAnAlgebraArgumentHasNoValueThere) {
  ASSERT_TRUE(save_function("sv", {"k"}, "solve(x^2 = k)"));
  EXPECT_EQ(evaluated("sv(4)"), (std::vector<std::string>{
                                    "error: Evaluation error: Cannot use 'k' here: these arguments see only "
                                    "their unknown, so 'k' has no value in them (write its value instead)"}));
}

// The file may change under a running store. One that no longer reads whole is set aside before
// the next save writes the store in its place; one that reads (a byte-order mark is no damage) is
// simply written.
TEST_F(SavedFunctionCalls, ASaveSetsAsideAFileDamagedSinceOpeningAndNeverWritesOverIt) {
  const std::string record =
      R"({"name":"Triple","params":["x"],"body":"x * 3","is_constant":false,"is_starter":false})";
  // The flag says whether the file counts as damaged. In the third text one record reads and the
  // other does not, which is enough: saving over it would lose the record that could not be read.
  const std::pair<std::string, bool> cases[] = {
      {"{ cut sho", true},
      {R"({"functions":[]})", true},
      {"[" + record + R"(,{"name":3}])", true},
      {"\xEF\xBB\xBF{\"version\":1,\"functions\":[" + record + "]}", false},
  };
  for (const auto& [text, damaged] : cases) {
    forget_function_registry();
    for (const fs::path& old : set_aside()) fs::remove(old);
    // Removed so that the next opening finds no file and starts from the starters, whatever the
    // previous case left.
    fs::remove(file());
    export_text();  // opens the store, which writes the starters
    put_file(file(), text);
    EXPECT_TRUE(save_function("mine", {}, "1", std::nullopt, true)) << text;
    const std::vector<fs::path> aside = set_aside();
    // The undamaged file must leave no copy at all; it is the only case that skips the checks
    // after the names.
    ASSERT_EQ(aside.size(), damaged ? 1u : 0u) << text;
    const std::vector<std::string> names = names_of(file_text(file()));
    EXPECT_NE(std::find(names.begin(), names.end(), "mine"), names.end()) << text;
    if (!damaged) continue;
    EXPECT_TRUE(file_text(aside[0]) == text) << text << ": the damaged file is kept whole";
    const Json unread = Json::parse(text_answer(call(CallId::ListGlobalFunctionsJson))).at("unread");
    EXPECT_EQ(unread.at("kept_as"), aside[0].filename().string()) << text;
  }
}

// A record written by hand with only some of its members is read with defaults for the others; the
// file is read as it is and not set aside.
TEST_F(SavedFunctionCalls, ARecordWithoutItsOptionalMembersIsCallable) {
  const Json full = Json::parse(R"({"name":"myfn","params":["x"],"body":"x * 7","description":"seven times",)"
                                R"("is_constant":false,"is_starter":false,"created_at":1700000000})");
  std::vector<std::pair<std::string, Json>> cases;
  for (const char* left_out : {"description", "created_at", "is_constant", "is_starter"}) {
    // A fresh copy each time, so exactly one member is missing from each record.
    Json record = full;
    record.erase(left_out);
    cases.emplace_back(std::string("without ") + left_out, record);
  }
  // The smallest record accepted here: name, parameters and body.
  cases.emplace_back("with its name, parameters and body alone",
                     Json::parse(R"({"name":"myfn","params":["x"],"body":"x * 7"})"));
  for (const auto& [what, record] : cases) {
    forget_function_registry();
    const std::string text = R"({"version":1,"functions":[)" + record.dump() + "]}";
    put_file(file(), text);
    EXPECT_EQ(evaluated("myfn(6)"), std::vector<std::string>{"42"}) << what;
    EXPECT_EQ(names_of(export_text()), std::vector<std::string>{"myfn"}) << what;
    EXPECT_EQ(file_text(file()), text) << what << ": the file is not rewritten";
    EXPECT_TRUE(set_aside().empty()) << what;
  }
}

// A record that does not read is left out alone: the others stay callable and go into a new file,
// the file as it was is kept aside, and the list says which record was left out and where the copy is.
TEST_F(SavedFunctionCalls, ARecordThatDoesNotReadIsLeftOutAndNamed) {
  // The middle record's body is the number 7 instead of a text, while its neighbours are whole.
  // They stand in the order `myfn`, `half`, and the rewritten file sorts them.
  const std::string text = R"({"version":1,"functions":[{"name":"myfn","params":["x"],"body":"x * 7"},)"
                           R"({"name":"broken","params":["x"],"body":7},{"name":"half","params":["x"],)"
                           R"("body":"x / 2"}]})";
  put_file(file(), text);
  EXPECT_EQ(evaluated("myfn(6)\nhalf(6)\nbroken(6)"),
            (std::vector<std::string>{"42", "3", "error: Evaluation error: Unknown function 'broken'"}));
  const std::vector<fs::path> aside = set_aside();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(file_text(aside[0]) == text) << "the file as it was is kept whole";
  EXPECT_EQ(names_of(file_text(file())), (std::vector<std::string>{"half", "myfn"}));
  const Json listed = Json::parse(text_answer(call(CallId::ListGlobalFunctionsJson)));
  // Positions count from 1, so the second record is 2. The whole object is compared, so it must
  // hold these two members and nothing else: no `file` member as when an entire file is
  // unreadable.
  EXPECT_EQ(listed.at("unread"), Json::parse(R"({"functions":[{"position":2,"name":"broken",)"
                                             R"("reason":"Function member \"body\" is not a string"}],)"
                                             R"("kept_as":")" +
                                             aside[0].filename().string() + R"("})"));
  // The new file names nothing left out: the next start reads it whole.
  EXPECT_FALSE(Json::parse(file_text(file())).contains("unread"));
  // Opening again reads the rewritten file. The count staying at 1 shows that this second opening
  // set nothing aside.
  forget_function_registry();
  EXPECT_FALSE(Json::parse(export_text()).contains("unread"));
  EXPECT_EQ(set_aside().size(), 1u);
}

TEST_F(SavedFunctionCalls, APipeInTheFilesPlaceIsSetAsideWithoutWaitingOnIt) {
  fs::create_directories(data_folder());
  // Opening a pipe for reading normally blocks until a writer opens it, so a store that opened
  // this path like a plain file would hang.
  test::PipeInPlace pipe(file());
  ASSERT_TRUE(pipe.made());
  EXPECT_EQ(names_of(export_text()), kStarterNames);
  EXPECT_FALSE(pipe.released()) << "the store waited for a writer to come";
  const std::vector<fs::path> aside = set_aside();
  ASSERT_EQ(aside.size(), 1u);
  // The copy is still a pipe: it was moved as it stood, not read and written out anew.
  EXPECT_TRUE(fs::is_fifo(aside[0]));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
  EXPECT_EQ(names_of(file_text(file())), kStarterNames);
}

// The temporary file of a save that a kill cut short is removed when the store opens; one of a
// writer that still runs stays.
TEST_F(SavedFunctionCalls, TemporaryFilesOfEndedWritersAreRemovedWhenTheStoreOpens) {
  fs::create_directories(data_folder());
  // Provides a process number whose process has ended. The child leaves through `_exit`, so it
  // neither runs the parent's exit handlers nor flushes its copied buffers. Waiting for it
  // matters: until it is collected, its number still belongs to an existing process.
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const fs::path left = data_folder() / (".saved_functions.json." + std::to_string(ended) + ".Ab12Cd");
  // The parent of the test process is still running, so its number stands for a live writer. The
  // two file names differ only in that number, which is therefore what decides.
  const fs::path running =
      data_folder() / (".saved_functions.json." + std::to_string(::getppid()) + ".Ab12Cd");
  put_file(left, "{");
  put_file(running, "{");
  EXPECT_EQ(names_of(export_text()), kStarterNames);
  EXPECT_FALSE(fs::exists(left));
  EXPECT_TRUE(fs::exists(running));
}

// A link in the file's place that leads to a readable file (a good copy kept elsewhere) is read; the
// first save puts a regular file of the data folder in the link's place and leaves the copy as it was.
TEST_F(SavedFunctionCalls, AFileThatIsALinkToAReadableFileIsReadAndReplacedOnlyBySaving) {
  const fs::path elsewhere = folder_.path() / "elsewhere.json";
  const std::string kept =
      R"({"version":1,"functions":[{"name":"kept","params":[],"body":"7","is_constant":true,"is_starter":false}]})";
  put_file(elsewhere, kept);
  fs::create_directories(data_folder());
  // Made before the first call, so the store meets the link when it opens.
  fs::create_symlink(elsewhere, file());
  EXPECT_EQ(names_of(export_text()), std::vector<std::string>{"kept"});
  EXPECT_EQ(evaluated("kept")[0], "7");
  EXPECT_TRUE(fs::is_symlink(file())) << "nothing was saved yet";
  EXPECT_TRUE(set_aside().empty());

  ASSERT_TRUE(save_function("mine", {}, "1"));
  EXPECT_FALSE(fs::is_symlink(file()));
  EXPECT_EQ(names_of(file_text(file())), (std::vector<std::string>{"kept", "mine"}));
  // Writing through the link would have changed this file as well; its text must be the same as
  // before the save.
  EXPECT_EQ(file_text(elsewhere), kept);
}

// A link that leads to no regular file is no readable file: it is set aside like one.
TEST_F(SavedFunctionCalls, ALinkToAFolderIsSetAside) {
  fs::create_directories(data_folder());
  fs::create_directory_symlink(folder_.path(), file());
  EXPECT_EQ(names_of(export_text()), kStarterNames);
  EXPECT_EQ(set_aside().size(), 1u);
  // `symlink_status` looks at the path itself. Without it a link leading to a regular file would
  // pass too.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
}

TEST_F(SavedFunctionCalls, AWriteThatFailsAnswersFalseKeepsTheOldFileAndTheChangeInMemory) {
  const std::string before = export_text();
  // The data folder is replaced by a plain file: no temporary file can be made in it, for any user.
  const fs::path moved = folder_.path() / "moved";
  fs::rename(data_folder(), moved);
  // A plain file under the folder's name also keeps the store from creating the folder again.
  std::ofstream(data_folder()) << "";
  EXPECT_FALSE(save_function("late", {}, "42", std::nullopt, true));
  // False means only that the file was not written; the function is in use all the same.
  EXPECT_EQ(evaluated("late")[0], "42");
  EXPECT_NE(export_text().find("\"late\""), std::string::npos);

  // The plain file has to go first, since a folder cannot be renamed onto it.
  fs::remove(data_folder());
  fs::rename(moved, data_folder());
  EXPECT_EQ(file_text(file()), before);
  // The next write that succeeds puts the change into the file.
  EXPECT_TRUE(delete_function("vat"));
  // Finding `late` after deleting `vat` shows that a write puts down the whole store, not just the
  // latest change.
  const std::vector<std::string> names = names_of(file_text(file()));
  EXPECT_NE(std::find(names.begin(), names.end(), "late"), names.end());
}

// The superuser writes into read-only folders: these checks run as a user that cannot.
TEST_F(SavedFunctionCalls, AReadOnlyFolderKeepsTheOldFileWhole) {
  const std::string before = export_text();
  // The routine reports through its text, empty for success, and the check after it turns that
  // into a test result. Mode 0500 lets the owner list and enter the folder but create nothing in
  // it.
  const std::string failed = test::run_unprivileged({folder_.path()}, [&]() -> std::string {
    ::chmod(data_folder().c_str(), 0500);
    const bool saved = save_function("late", {}, "42", std::nullopt, true);
    // An empty import changes no function but still has to write the file, so it must answer false
    // here too.
    const bool imported = import_functions("[]");
    const bool deleted = delete_function("tip");
    ::chmod(data_folder().c_str(), 0700);
    // The answers are judged only after the folder is writable again, so no early return leaves it
    // read-only for the clean-up.
    if (saved || imported || deleted) return "a change into a read-only folder answered true";
    if (file_text(file()) != before) return "the file changed to " + file_text(file());
    if (evaluated("late")[0] != "42") return "the saved function is not in use: " + evaluated("late")[0];
    return "";
  });
  EXPECT_EQ(failed, "");
}

TEST_F(SavedFunctionCalls, AnUnreadableFileThatCannotBeMovedLeavesAStoreWhoseChangesAnswerFalse) {
  // Placed before any call, so the store first meets the broken file inside the read-only folder,
  // where it can neither move it aside nor write a new one.
  put_file(file(), "{ broken");
  const std::string failed = test::run_unprivileged({folder_.path()}, [&]() -> std::string {
    ::chmod(data_folder().c_str(), 0500);
    const bool starters = names_of(export_text()) == kStarterNames;
    const bool saved = save_function("mine", {}, "1", std::nullopt, true);
    ::chmod(data_folder().c_str(), 0700);
    if (!starters) return "the store does not hold the starters";
    if (saved) return "a change into a read-only folder answered true";
    // The broken text may be the user's only copy, so it must stay in place when it cannot be set
    // aside.
    if (file_text(file()) != "{ broken") return "the unreadable file changed to " + file_text(file());
    if (evaluated("mine")[0] != "1") return "the saved function is not in use: " + evaluated("mine")[0];
    return "";
  });
  EXPECT_EQ(failed, "");
}

TEST_F(SavedFunctionCalls, WithoutADataFolderTheStoreHasTheStartersAndChangesAnswerFalse) {
  // `/dev/null` is not a folder, so nothing can be created beneath it, whatever the user's rights.
  // This variable is restored at the end of the test, before the fixture restores its own.
  test::ScopedVariable nowhere("LOCALAPPDATA", "/dev/null/kiv");
  forget_function_registry();
  EXPECT_EQ(names_of(export_text()), kStarterNames);
  EXPECT_FALSE(save_function("mine", {}, "5", std::nullopt, true));
  // The change lives in memory only, and is lost once the store is forgotten.
  EXPECT_EQ(evaluated("mine")[0], "5");
}

}  // namespace
}  // namespace kiv::bridge_test
