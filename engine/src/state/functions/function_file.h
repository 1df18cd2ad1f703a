#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/engine/evaluator/sheet/document.h"
#include "kiv/engine/state/functions/function_json.h"

// The engine's saved-function file, saved_functions.json in the data folder.
namespace kiv {

// Writes a file's whole text; nothing on success, else the reason. The store writes through one so
// that tests can make a write fail whoever runs them.
using FileWriter = std::function<std::optional<std::string>(const std::filesystem::path&, std::string_view)>;

// The atomic writer of the engine's files: the old file stays whole when writing fails.
FileWriter atomic_file_writer();

// What reading the file found.
struct FunctionFileRead {
  enum class Status { kMissing, kRead, kUnusable };
  Status status = Status::kMissing;
  std::vector<CustomFunction> functions;
  std::vector<UnreadFunction> unread;  // when read: the records left out
  std::string error;                   // why the file is unusable
};

// Reads the file: never through a symbolic link, at most 16 MiB, a leading byte-order mark ignored,
// a text of white space only giving no functions; a record that does not read is left out and named,
// and a file that does not read as a function list is unusable.
FunctionFileRead load_functions_file(const std::filesystem::path& path);

// Writes the records, in the order given, as the file's whole new content; creates a missing folder.
// Nothing on success, else the reason.
std::optional<std::string> save_functions_file(const std::filesystem::path& path,
                                               const std::vector<CustomFunction>& functions,
                                               const FileWriter& writer);

// Moves an unusable file out of the way so that a new one can take its name: renamed within its
// folder to its name + ".unreadable-" + the Unix time (+ "-n" when that name is taken). Returns the
// new name, or nothing when it could not be moved.
std::optional<std::filesystem::path> keep_file_aside(const std::filesystem::path& path, int64_t now);

}  // namespace kiv
