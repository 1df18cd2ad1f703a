/*
 * Loads and saves the file of saved functions and moves an unusable one aside. A load folds the
 * storage read and the JSON reading into one of three outcomes: missing, read or unusable with a
 * reason. A save makes the whole text before it calls the writer it was given, so functions that
 * cannot be serialized leave the old file alone. Neither of them moves a file aside; that is a
 * separate call for the caller to make.
 */
#include "kiv/engine/state/functions/function_file.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <system_error>

#include "kiv/engine/state/functions/function_json.h"
#include "kiv/engine/state/storage/text_file.h"

namespace kiv {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

FunctionFileRead unusable(std::string error) {
  FunctionFileRead read;
  read.status = FunctionFileRead::Status::kUnusable;
  read.error = std::move(error);
  return read;
}

}  // namespace

FileWriter atomic_file_writer() {
  return [](const fs::path& path, std::string_view text) { return storage::write_text_file(path, text); };
}

FunctionFileRead load_functions_file(const fs::path& path) {
  storage::FileText file = storage::read_text_file(path, kMaxFunctionTextBytes);
  switch (file.status) {
    // A default FunctionFileRead already has the status kMissing, which is no error.
    case storage::FileText::Status::kMissing: return {};
    case storage::FileText::Status::kTooLarge:
    case storage::FileText::Status::kFailed:
      return unusable("Failed to read functions file from '" + path.string() + "': " + file.error);
    case storage::FileText::Status::kRead: break;
  }
  std::string_view text = file.text;
  // Taken off before the text is read, so that a file with only the mark and white space still
  // counts as blank and gives no functions.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  Result<FunctionFileList> list = read_function_file_list(text);
  if (!list.ok()) {
    return unusable("Invalid or corrupted JSON in function file '" + path.string() +
                    "': " + eval_error_message(list.error()));
  }
  FunctionFileRead read;
  read.status = FunctionFileRead::Status::kRead;
  read.functions = std::move(list->functions);
  read.unread = std::move(list->unread);
  return read;
}

std::optional<std::string> save_functions_file(const fs::path& path,
                                               const std::vector<CustomFunction>& functions,
                                               const FileWriter& writer) {
  const fs::path folder = path.parent_path();
  std::error_code error;
  if (!folder.empty() && !fs::is_directory(folder, error)) {
    fs::create_directories(folder, error);
    if (error) return "Failed to create directory '" + folder.string() + "': " + error.message();
  }
  // No unread report is passed, so the file gets only the version and the functions.
  Result<std::string> text = write_storage_data(functions);
  if (!text.ok()) return "Failed to serialize function storage data: " + eval_error_message(text.error());
  if (std::optional<std::string> failed = writer(path, *text)) {
    return "Failed to persist function file to '" + path.string() + "': " + *failed;
  }
  return std::nullopt;
}

std::optional<fs::path> keep_file_aside(const fs::path& path, int64_t now) {
  const std::string stem = path.string() + ".unreadable-" + std::to_string(now);
  // Tries the plain name first, then "-1" up to "-99", and gives up after these hundred names.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string aside = attempt == 0 ? stem : stem + "-" + std::to_string(attempt);
    // Never over another file: an earlier unreadable copy is kept too.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno == EINVAL) {
      // A file system without the no-replace rename: look first, then rename.
      std::error_code error;
      // symlink_status does not follow links, so a link that points nowhere still counts as a
      // taken name.
      if (fs::exists(fs::symlink_status(aside, error))) continue;
      if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
      return std::nullopt;
    }
    // Only a taken name is worth another try; other errors, such as a missing source file, would
    // not go away with a new name.
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace kiv
