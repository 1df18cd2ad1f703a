#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/engine/evaluator/sheet/document.h"
#include "kiv/engine/model/eval_error.h"

// The JSON form of saved functions: the file saved_functions.json, the export text and the import
// text share it. Written as a `StorageData` object ("version" 1, then "functions"), indented by two
// spaces; read strictly and within bounds, since the text comes from outside the engine.
namespace kiv {

// Bounds on what a function text may hold. A text past one of them is refused as a whole.
inline constexpr std::size_t kMaxFunctionTextBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kMaxJsonDepth = 64;
inline constexpr std::size_t kMaxSavedFunctions = 10'000;
inline constexpr std::size_t kMaxFunctionFieldBytes = 64 * 1024;  // one body, name, description, …

// The `StorageData` text of the records, in the order given. Fails (with the writer's reason) only
// when a text of a record is not UTF-8.
Result<std::string> write_storage_data(const std::vector<CustomFunction>& functions);

// Reads a `StorageData` object (or its two-element array form) or a bare JSON array of records.
// Every record must be well-formed: a missing required key, a key given twice, a value of the wrong
// type or a bound passed refuses the whole text, with a sentence saying why.
Result<std::vector<CustomFunction>> read_function_list(std::string_view text);

// Why a record cannot be kept: a text past its bound (the file would not read back). Nothing when
// it fits.
std::optional<std::string> function_bound_problem(const CustomFunction& function);

// Sorts records by name, byte-wise ascending (capitals before small letters).
void sort_by_name(std::vector<CustomFunction>& functions);

}  // namespace kiv
