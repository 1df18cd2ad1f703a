#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/engine/evaluator/sheet/document.h"
#include "kiv/engine/model/eval_error.h"
#include "kiv/json/bounded_json.h"

// The JSON form of saved functions: the file saved_functions.json, the export text and the import
// text share it. Written as a `StorageData` object ("version" 1, then "functions"), indented by two
// spaces; read strictly and within bounds, since the text comes from outside the engine.
namespace kiv {

// Bounds on what a function text may hold. A text past one of them is refused as a whole.
inline constexpr std::size_t kMaxFunctionTextBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kMaxSavedFunctions = 10'000;
inline constexpr std::size_t kMaxFunctionFieldBytes = 64 * 1024;  // one body, name, description, …

// A record of a list that could not be read: its place in the list (from 1), its name when it has
// a readable one, and why.
struct UnreadFunction {
  std::size_t position = 0;
  std::optional<std::string> name;
  std::string reason;

  bool operator==(const UnreadFunction&) const = default;
};

// What the store could not read of its file: the records left out, or why none of the file could be
// read, and the name of the copy of the file as it was (nothing when it could not be moved aside).
struct UnreadReport {
  std::vector<UnreadFunction> functions;
  std::optional<std::string> kept_as;
  std::optional<std::string> file_problem;
};

// The `StorageData` text of the records, in the order given; with a report, a member "unread" after
// "functions" gives it ({"functions": [{"position", "name", "reason"}…], "kept_as"}, and "file" with
// the reason when the whole file could not be read), which readers of the text pass over. Fails (with the
// writer's reason) only when a text of a record is not UTF-8.
Result<std::string> write_storage_data(const std::vector<CustomFunction>& functions,
                                       const UnreadReport* unread = nullptr);

// Reads a `StorageData` object (or its two-element array form) or a bare JSON array of records.
// A record needs its name and its body; a missing description or creation time is none, missing
// parameters are none, and a missing constant flag says whether there are parameters, a missing
// starter flag false. Every record must be well-formed: a missing name or body, a key given twice,
// a value of the wrong type or a bound passed refuses the whole text, with a sentence saying why.
Result<std::vector<CustomFunction>> read_function_list(std::string_view text);

// The records of a list read as read_function_list reads them, except that a record that is not
// well-formed is left out and named instead of refusing the whole text.
struct FunctionFileList {
  std::vector<CustomFunction> functions;
  std::vector<UnreadFunction> unread;
};
Result<FunctionFileList> read_function_file_list(std::string_view text);

// Why a record cannot be kept: a text past its bound (the file would not read back). Nothing when
// it fits.
std::optional<std::string> function_bound_problem(const CustomFunction& function);

// Sorts records by name, byte-wise ascending (capitals before small letters).
void sort_by_name(std::vector<CustomFunction>& functions);

}  // namespace kiv
