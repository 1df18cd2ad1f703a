#include "kiv/engine/state/functions/function_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

namespace kiv {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kRecordKeys[] = {"name",        "params",     "body",      "description",
                                       "is_constant", "is_starter", "created_at"};

// Thrown by the parser callback to stop at the first problem instead of reading on.
struct Refused {
  std::string reason;
};

// Parses JSON no deeper than kMaxJsonDepth and without a key given twice in any object.
Json parse_bounded(std::string_view text) {
  std::vector<std::set<std::string>> open_objects;
  auto watch = [&open_objects](int depth, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        if (static_cast<std::size_t>(depth) >= kMaxJsonDepth) {
          throw Refused{"JSON is nested more than " + std::to_string(kMaxJsonDepth) + " levels deep"};
        }
        if (event == Json::parse_event_t::object_start) open_objects.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        if (!open_objects.empty()) open_objects.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!open_objects.empty() && !open_objects.back().insert(parsed.get<std::string>()).second) {
          throw Refused{"the key \"" + parsed.get<std::string>() + "\" is given twice"};
        }
        break;
      default: break;
    }
    return true;
  };
  try {
    return Json::parse(text.begin(), text.end(), watch);
  } catch (const Json::exception& error) {
    throw Refused{error.what()};
  }
}

bool is_blank(std::string_view text) {
  return text.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos;
}

std::optional<std::string> read_text(const Json& value, std::string& out) {
  if (!value.is_string()) return "is not a string";
  out = value.get<std::string>();
  if (out.size() > kMaxFunctionFieldBytes) {
    return "is longer than " + std::to_string(kMaxFunctionFieldBytes) + " bytes";
  }
  return std::nullopt;
}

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
      if (value.is_null()) {
        out.description.reset();
        return std::nullopt;
      }
      return read_text(value, out.description.emplace());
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
  for (std::size_t field : {0, 1, 2, 4, 5}) {
    if (!seen[field]) return refuse(kRecordKeys[field], "is missing");
  }
  return function;
}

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
  if (value.is_number_unsigned()) return value.get<uint64_t>() <= std::numeric_limits<uint32_t>::max();
  return value.is_number_integer() && value.get<int64_t>() == 0;
}

// The `functions` of a StorageData, or nothing when the value is not one.
const Json* storage_functions(const Json& value) {
  if (value.is_array()) {
    if (value.size() != 2 || !is_version(value[0]) || !value[1].is_array()) return nullptr;
    return &value[1];
  }
  if (!value.is_object()) return nullptr;
  auto version = value.find("version");
  auto functions = value.find("functions");
  if (version == value.end() || functions == value.end()) return nullptr;
  if (!is_version(*version) || !functions->is_array()) return nullptr;
  return &*functions;
}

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

}  // namespace

Result<std::string> write_storage_data(const std::vector<CustomFunction>& functions) {
  Json data = Json::object();
  data["version"] = 1;
  data["functions"] = Json::array();
  for (const CustomFunction& function : functions) data["functions"].push_back(record_json(function));
  try {
    return data.dump(2);
  } catch (const Json::exception& error) {
    return EvalError::message(error.what());
  }
}

Result<std::vector<CustomFunction>> read_function_list(std::string_view text) {
  if (text.size() > kMaxFunctionTextBytes) {
    return EvalError::message("The function text is larger than " +
                              std::to_string(kMaxFunctionTextBytes / (1024 * 1024)) + " MiB");
  }
  if (is_blank(text)) return std::vector<CustomFunction>{};
  Json parsed;
  try {
    parsed = parse_bounded(text);
  } catch (const Refused& refused) {
    return EvalError::message("The function text is not valid: " + refused.reason);
  }
  // A two-element array can be both a StorageData and a list of two records: the StorageData wins.
  if (const Json* functions = storage_functions(parsed)) {
    Result<std::vector<CustomFunction>> read = read_records(*functions);
    if (read.ok() || !parsed.is_array()) return read;
  }
  if (parsed.is_array()) return read_records(parsed);
  return EvalError::message("The function text is neither a StorageData object nor a list of functions");
}

std::optional<std::string> function_bound_problem(const CustomFunction& function) {
  auto too_long = [](std::string_view text) { return text.size() > kMaxFunctionFieldBytes; };
  bool over = too_long(function.name) || too_long(function.body) ||
              (function.description && too_long(*function.description));
  for (const std::string& param : function.params) over = over || too_long(param);
  if (!over) return std::nullopt;
  return "A text of the function is longer than " + std::to_string(kMaxFunctionFieldBytes) + " bytes";
}

void sort_by_name(std::vector<CustomFunction>& functions) {
  std::sort(functions.begin(), functions.end(),
            [](const CustomFunction& a, const CustomFunction& b) { return a.name < b.name; });
}

}  // namespace kiv
