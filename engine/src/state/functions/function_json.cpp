/*
 * Turns saved functions into JSON text and back. Both list readers start with parse_function_text
 * and read each record with read_record, but read_function_list refuses the text for one bad
 * record, while read_function_file_list keeps the good ones and reports the rest. The functions
 * may stand in a bare list, in an object with a version, or in a pair of version and list; a
 * two-element array can thus be tried both ways. Writing uses only the object forms, which the
 * readers take back.
 */
#include "kiv/engine/state/functions/function_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

namespace kiv {
namespace {

using Json = nlohmann::ordered_json;

// The position of a key is its field number: the cases of read_field, the `seen` flags and the
// order of a record given as a list all rely on it. A key moved here must move there too.
constexpr const char* kRecordKeys[] = {"name",        "params",     "body",      "description",
                                       "is_constant", "is_starter", "created_at"};

bool is_blank(std::string_view text) {
  return text.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos;
}

// Answers the end of a sentence that read_record begins, as in: Function member "body" is not a
// string. The limit counts bytes, not characters, and `out` is already overwritten when the text
// is too long.
std::optional<std::string> read_text(const Json& value, std::string& out) {
  if (!value.is_string()) return "is not a string";
  out = value.get<std::string>();
  if (out.size() > kMaxFunctionFieldBytes) {
    return "is longer than " + std::to_string(kMaxFunctionFieldBytes) + " bytes";
  }
  return std::nullopt;
}

// Reads the member with the given number in kRecordKeys into `out`; answers nothing on success,
// else what is wrong with it. After a failure `out` may be half filled, for instance with some of
// the parameters, so read_record drops the whole function.
std::optional<std::string> read_field(const Json& value, std::size_t field, CustomFunction& out) {
  switch (field) {
    case 0: return read_text(value, out.name);
    case 1:
      if (!value.is_array()) return "is not a list";
      out.params.clear();
      for (const Json& param : value) {
        if (auto problem = read_text(param, out.params.emplace_back())) return problem;
      }
      return std::nullopt;
    case 2: return read_text(value, out.body);
    case 3:
      // Null means no description, which is not the same as an empty one: "" gives a description
      // that is present and empty.
      if (value.is_null()) {
        out.description.reset();
        return std::nullopt;
      }
      return read_text(value, out.description.emplace());
    // Both flags take a JSON boolean only; 0, 1 or "true" is refused.
    case 4:
    case 5:
      if (!value.is_boolean()) return "is not true or false";
      (field == 4 ? out.is_constant : out.is_starter) = value.get<bool>();
      return std::nullopt;
    default:
      if (value.is_null()) {
        out.created_at.reset();
        return std::nullopt;
      }
      // The library stores a whole number without a minus sign as unsigned, and is_number_integer
      // accepts those too. So the unsigned case must come first: 9223372036854775808 is refused
      // here, where reading it as int64_t would turn it negative. What passes on to the check
      // below is signed or no whole number, such as 1.5.
      if (value.is_number_unsigned()) {
        if (value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
          return "is out of range";
        }
        out.created_at = static_cast<int64_t>(value.get<uint64_t>());
        return std::nullopt;
      }
      if (!value.is_number_integer()) return "is not a whole number";
      out.created_at = value.get<int64_t>();
      return std::nullopt;
  }
}

// One record, as an object with its keys or as an array of its seven values in field order.
Result<CustomFunction> read_record(const Json& value) {
  CustomFunction function;
  auto refuse = [](std::string_view key, const std::string& problem) {
    return EvalError::message("Function member \"" + std::string(key) + "\" " + problem);
  };
  if (value.is_array()) {
    // Values in a list are known by place alone, so none may be left out; an absent description or
    // time has to be written as null.
    if (value.size() != std::size(kRecordKeys)) {
      return EvalError::message("A function given as a list needs exactly seven values");
    }
    for (std::size_t field = 0; field < std::size(kRecordKeys); ++field) {
      if (auto problem = read_field(value[field], field, function))
        return refuse(kRecordKeys[field], *problem);
    }
    return function;
  }
  if (!value.is_object()) return EvalError::message("A function is not a JSON object");
  bool seen[std::size(kRecordKeys)] = {};
  for (const auto& [key, member] : value.items()) {
    const auto* found = std::find(std::begin(kRecordKeys), std::end(kRecordKeys), key);
    if (found == std::end(kRecordKeys)) continue;  // the application's own keys
    const auto field = static_cast<std::size_t>(found - std::begin(kRecordKeys));
    seen[field] = true;
    if (auto problem = read_field(member, field, function)) return refuse(key, *problem);
  }
  // Only the name and the body are needed: a record written by hand may leave out the rest, which
  // then says what its parameters imply.
  for (std::size_t field : {0, 2}) {
    if (!seen[field]) return refuse(kRecordKeys[field], "is missing");
  }
  // Decided after the loop, when the parameters have been read wherever they stood. Without the
  // key, a record with only a name and a body becomes a constant, and one with params ["x"] does
  // not. A key that is present is taken as it is.
  if (!seen[4]) function.is_constant = function.params.empty();
  return function;
}

// The name of a record that does not read, when it has a usable one.
std::optional<std::string> record_name(const Json& value) {
  const Json* name = nullptr;
  if (value.is_object() && value.contains("name")) name = &value.at("name");
  if (value.is_array() && !value.empty()) name = &value.at(0);
  // A name past the field limit is treated as no name, so the report of unread records never
  // carries one that long.
  if (!name || !name->is_string() || name->get_ref<const std::string&>().size() > kMaxFunctionFieldBytes) {
    return std::nullopt;
  }
  return name->get<std::string>();
}

// The strict reading: the first record that does not read ends it, and its error is the answer.
// The count is checked before room is reserved.
Result<std::vector<CustomFunction>> read_records(const Json& list) {
  if (list.size() > kMaxSavedFunctions) {
    return EvalError::message("More than " + std::to_string(kMaxSavedFunctions) + " functions");
  }
  std::vector<CustomFunction> functions;
  functions.reserve(list.size());
  for (const Json& item : list) {
    KIV_TRY(CustomFunction function, read_record(item));
    functions.push_back(std::move(function));
  }
  return functions;
}

// A version is a whole number from 0 to 4294967295 ("-0" included).
bool is_version(const Json& value) {
  // A minus sign makes the library store the number as signed, which is why "-0" needs the second
  // test; -1 fails it, and 1.0 is no integer to the library.
  if (value.is_number_unsigned()) return value.get<uint64_t>() <= std::numeric_limits<uint32_t>::max();
  return value.is_number_integer() && value.get<int64_t>() == 0;
}

// The `functions` of a StorageData, or nothing when the value is not one.
const Json* storage_functions(const Json& value) {
  if (value.is_array()) {
    if (value.size() != 2 || !is_version(value[0]) || !value[1].is_array()) return nullptr;
    // The pair form is [version, functions], as in [1, []]. The pointer returned leads into
    // `value`, so the caller must keep the parsed text as long as it uses the functions.
    return &value[1];
  }
  if (!value.is_object()) return nullptr;
  auto version = value.find("version");
  auto functions = value.find("functions");
  if (version == value.end() || functions == value.end()) return nullptr;
  if (!is_version(*version) || !functions->is_array()) return nullptr;
  return &*functions;
}

// Writes all seven members, the optional ones as null when absent, which read_field turns back
// into absent.
Json record_json(const CustomFunction& function) {
  Json record = Json::object();
  record["name"] = function.name;
  record["params"] = function.params;
  record["body"] = function.body;
  record["description"] = function.description ? Json(*function.description) : Json(nullptr);
  record["is_constant"] = function.is_constant;
  record["is_starter"] = function.is_starter;
  record["created_at"] = function.created_at ? Json(*function.created_at) : Json(nullptr);
  return record;
}

// The record of what a load left out. An absent name or kept_as is written as null, whereas "file"
// is missing altogether when the file itself had no problem.
Json unread_report_json(const UnreadReport& report) {
  Json json = Json::object();
  json["functions"] = Json::array();
  for (const UnreadFunction& function : report.functions) {
    Json entry = Json::object();
    entry["position"] = function.position;
    entry["name"] = function.name ? Json(*function.name) : Json(nullptr);
    entry["reason"] = function.reason;
    json["functions"].push_back(std::move(entry));
  }
  json["kept_as"] = report.kept_as ? Json(*report.kept_as) : Json(nullptr);
  // The reason may quote the file's own bytes, which need not be UTF-8: they are replaced, so that
  // the report is always written.
  if (report.file_problem) {
    // dump puts the replacement character where bytes are not UTF-8 and gives a quoted JSON
    // string, which parse turns back into a value. With the raw text in the report, the dump in
    // write_storage_data would throw and nothing would be written.
    json["file"] =
        Json::parse(Json(*report.file_problem).dump(-1, ' ', false, Json::error_handler_t::replace));
  }
  return json;
}

}  // namespace

Result<std::string> write_storage_data(const std::vector<CustomFunction>& functions,
                                       const UnreadReport* unread) {
  Json data = Json::object();
  // The number has to pass is_version, or storage_functions would not know the text again.
  data["version"] = 1;
  data["functions"] = Json::array();
  for (const CustomFunction& function : functions) data["functions"].push_back(record_json(function));
  // Reading the text back ignores this member, since storage_functions looks only for the version
  // and the functions.
  if (unread) data["unread"] = unread_report_json(*unread);
  // dump throws when a name, body or other text is not UTF-8; the caller then gets an error and no
  // partial text.
  try {
    return data.dump(2);
  } catch (const Json::exception& error) {
    return EvalError::message(error.what());
  }
}

namespace {

Result<Json> parse_function_text(std::string_view text) {
  if (text.size() > kMaxFunctionTextBytes) {
    return EvalError::message("The function text is larger than " +
                              std::to_string(kMaxFunctionTextBytes / (1024 * 1024)) + " MiB");
  }
  // Blank text stands for an empty list, so both readers answer with no functions instead of a
  // parse error. A form feed or vertical tab counts as blank too, though JSON does not allow them
  // as white space.
  if (is_blank(text)) return Json::array();
  BoundedJson<Json> parsed = parse_bounded_json<Json>(text, /*refuse_repeated_keys=*/true);
  if (!parsed.value) return EvalError::message("The function text is not valid: " + parsed.problem);
  return std::move(*parsed.value);
}

EvalError not_a_function_list() {
  return EvalError::message("The function text is neither a StorageData object nor a list of functions");
}

// Every record of the list that reads; the others are named in `unread`.
Result<FunctionFileList> read_records_that_read(const Json& list) {
  // Too many records fail the whole list; only faults within a record are left to `unread`.
  if (list.size() > kMaxSavedFunctions) {
    return EvalError::message("More than " + std::to_string(kMaxSavedFunctions) + " functions");
  }
  FunctionFileList read;
  for (std::size_t i = 0; i < list.size(); ++i) {
    Result<CustomFunction> function = read_record(list[i]);
    if (function.ok()) {
      read.functions.push_back(std::move(*function));
    } else {
      // Positions count from 1, so a fault in list[0] is reported as record 1.
      read.unread.push_back({i + 1, record_name(list[i]), eval_error_message(function.error())});
    }
  }
  return read;
}

}  // namespace

Result<std::vector<CustomFunction>> read_function_list(std::string_view text) {
  KIV_TRY(Json parsed, parse_function_text(text));
  // A two-element array can be both a StorageData and a list of two records: the StorageData wins.
  if (const Json* functions = storage_functions(parsed)) {
    Result<std::vector<CustomFunction>> read = read_records(*functions);
    // For an object this answer is final, good or bad. A pair whose functions do not read goes on
    // to the list reading, so the error the caller sees is that one's.
    if (read.ok() || !parsed.is_array()) return read;
  }
  if (parsed.is_array()) return read_records(parsed);
  return not_a_function_list();
}

Result<FunctionFileList> read_function_file_list(std::string_view text) {
  KIV_TRY(Json parsed, parse_function_text(text));
  const Json* functions = storage_functions(parsed);
  // An object has just one reading, so nothing needs comparing.
  if (functions && !parsed.is_array()) return read_records_that_read(*functions);
  if (!parsed.is_array()) return not_a_function_list();
  Result<FunctionFileList> as_list = read_records_that_read(parsed);
  if (!functions) return as_list;
  // A two-element array read both ways: the reading that leaves out fewer records wins, the
  // StorageData on a tie.
  Result<FunctionFileList> as_storage = read_records_that_read(*functions);
  // Take [1, [f, g]] with f and g good: as a list both elements are left out, a number and a list
  // of two values, while as storage none is, so the storage reading wins. [1, [5, 6, 7]] leaves
  // out three as storage but two as a list, so the list reading wins. A reading that failed
  // outright cannot win against one that succeeded.
  if (!as_list.ok() || (as_storage.ok() && as_storage->unread.size() <= as_list->unread.size())) {
    return as_storage;
  }
  return as_list;
}

// Holds a function to the same byte limit as read_text, so that one which passes is not refused
// for its length when read back. It does not say which text is too long.
std::optional<std::string> function_bound_problem(const CustomFunction& function) {
  auto too_long = [](std::string_view text) { return text.size() > kMaxFunctionFieldBytes; };
  bool over = too_long(function.name) || too_long(function.body) ||
              (function.description && too_long(*function.description));
  for (const std::string& param : function.params) over = over || too_long(param);
  if (!over) return std::nullopt;
  return "A text of the function is longer than " + std::to_string(kMaxFunctionFieldBytes) + " bytes";
}

// Compares bytes, not letters as a reader would sort them: "Z" comes before "a". std::sort does
// not keep the order of equal names, so two functions of one name may change places.
void sort_by_name(std::vector<CustomFunction>& functions) {
  std::sort(functions.begin(), functions.end(),
            [](const CustomFunction& a, const CustomFunction& b) { return a.name < b.name; });
}

}  // namespace kiv
