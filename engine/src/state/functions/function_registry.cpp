#include "kiv/engine/state/functions/function_registry.h"

#include <mutex>
#include <utility>

#include "kiv/engine/model/unicode.h"
#include "kiv/engine/state/functions/function_json.h"
#include "kiv/engine/state/functions/starter_functions.h"
#include "kiv/engine/state/storage/data_folder.h"
#include "kiv/engine/state/storage/text_file.h"

namespace kiv {
namespace {

constexpr const char* kFileName = "saved_functions.json";

struct ProcessRegistry {
  std::mutex opening;
  std::shared_ptr<FunctionRegistry> registry;
};

ProcessRegistry& process_registry() {
  static ProcessRegistry holder;
  return holder;
}

}  // namespace

FunctionRegistry::FunctionRegistry(std::optional<std::filesystem::path> path, Options options)
    : path_(std::move(path)), writer_(std::move(options.writer)) {
  load(options);
}

void FunctionRegistry::load(Options& options) {
  if (!path_) {
    merge_starters(options.now);
    return;
  }
  // Writes cut short by a crash or a kill left their temporary files beside the file.
  storage::remove_stale_temp_files(*path_);
  FunctionFileRead read = load_functions_file(*path_);
  if (read.status == FunctionFileRead::Status::kRead) {
    for (CustomFunction& function : read.functions) insert(std::move(function));
    if (!read.unread.empty()) keep_records_left_out(std::move(read.unread), options.now);
    return;
  }
  // An unusable file is never written over: it moves aside and a new file takes its place. The
  // list tells the application, which tells the user.
  if (read.status == FunctionFileRead::Status::kUnusable) {
    unread_.emplace();
    unread_->file_problem = read.error;
    if (std::optional<std::filesystem::path> aside = keep_file_aside(*path_, options.now)) {
      unread_->kept_as = aside->filename().string();
    } else {
      path_.reset();
    }
  }
  merge_starters(options.now);
  // A first write that fails leaves the store bound to its file: the next change tries again.
  (void)persist();
}

// A file of which some records could not be read is never written over: it moves aside whole, so
// that those records are kept, and the ones that read go into a new file in its place. When it
// cannot be moved, it stays untouched and the store keeps its changes in memory.
void FunctionRegistry::keep_records_left_out(std::vector<UnreadFunction> unread, int64_t now) {
  unread_.emplace();
  unread_->functions = std::move(unread);
  if (std::optional<std::filesystem::path> aside = keep_file_aside(*path_, now)) {
    unread_->kept_as = aside->filename().string();
    (void)persist();
  } else {
    path_.reset();
  }
}

void FunctionRegistry::merge_starters(int64_t now) {
  for (CustomFunction& starter : starter_functions(now)) insert(std::move(starter));
}

void FunctionRegistry::insert(CustomFunction function) {
  std::string key = unicode_lower(function.name);
  entries_.insert_or_assign(std::move(key), std::move(function));
}

std::vector<CustomFunction> FunctionRegistry::sorted() const {
  std::vector<CustomFunction> functions;
  functions.reserve(entries_.size());
  for (const auto& [key, function] : entries_) functions.push_back(function);
  sort_by_name(functions);
  return functions;
}

std::optional<std::string> FunctionRegistry::persist() {
  if (!path_) return "The saved functions have no file to be kept in";
  if (std::optional<std::string> kept = keep_damaged_file_aside()) return kept;
  return save_functions_file(*path_, sorted(), writer_);
}

// The file may have changed since the store opened it (edited by hand, cut short, made unreadable).
// One that no longer reads whole is never written over: it moves aside first, and the list tells the
// application, as at opening. When it cannot be moved, nothing is written and the change stays in
// memory, to be written by a later change.
std::optional<std::string> FunctionRegistry::keep_damaged_file_aside() {
  FunctionFileRead read = load_functions_file(*path_);
  const bool damaged = read.status == FunctionFileRead::Status::kUnusable ||
                       (read.status == FunctionFileRead::Status::kRead && !read.unread.empty());
  if (!damaged) return std::nullopt;
  std::optional<std::filesystem::path> aside = keep_file_aside(*path_, unix_seconds_now());
  if (!aside) {
    return "The functions file '" + path_->string() + "' does not read and cannot be moved aside";
  }
  unread_.emplace();
  unread_->functions = std::move(read.unread);
  unread_->kept_as = aside->filename().string();
  if (read.status == FunctionFileRead::Status::kUnusable) unread_->file_problem = std::move(read.error);
  return std::nullopt;
}

template <class Change>
bool FunctionRegistry::change(Change&& body) {
  std::unique_lock writing(lock_);
  if (poisoned_) return false;
  try {
    return body();
  } catch (...) {
    poisoned_ = true;
    throw;
  }
}

bool FunctionRegistry::save(CustomFunction function) {
  // A record the file could not read back is refused before it enters the store.
  if (function_bound_problem(function)) return false;
  return change([&] {
    if (entries_.size() >= kMaxSavedFunctions && !entries_.contains(unicode_lower(function.name)))
      return false;
    insert(std::move(function));
    return !persist().has_value();
  });
}

bool FunctionRegistry::import(std::string_view text) {
  return change([&] {
    Result<std::vector<CustomFunction>> functions = read_function_list(text);
    if (!functions.ok()) return false;
    // The store as a whole stays within the bound the file is read with.
    std::map<std::string, CustomFunction> merged = entries_;
    for (CustomFunction& function : *functions) {
      std::string key = unicode_lower(function.name);
      merged.insert_or_assign(std::move(key), std::move(function));
    }
    if (merged.size() > kMaxSavedFunctions) return false;
    entries_ = std::move(merged);
    return !persist().has_value();
  });
}

bool FunctionRegistry::remove(std::string_view name) {
  return change([&] {
    if (entries_.erase(unicode_lower(name)) == 0) return true;
    return !persist().has_value();
  });
}

std::string FunctionRegistry::export_text() const {
  std::shared_lock reading(lock_);
  if (poisoned_) return {};
  Result<std::string> text = write_storage_data(sorted(), unread_ ? &*unread_ : nullptr);
  return text.ok() ? std::move(*text) : std::string();
}

std::vector<CustomFunction> FunctionRegistry::snapshot() const {
  std::shared_lock reading(lock_);
  if (poisoned_) return {};
  return sorted();
}

std::shared_ptr<FunctionRegistry> function_registry() {
  ProcessRegistry& holder = process_registry();
  std::lock_guard opening(holder.opening);
  if (!holder.registry) {
    holder.registry = std::make_shared<FunctionRegistry>(
        storage::data_file(kFileName), FunctionRegistry::Options{.now = unix_seconds_now()});
  }
  return holder.registry;
}

void forget_function_registry() {
  ProcessRegistry& holder = process_registry();
  std::lock_guard opening(holder.opening);
  holder.registry.reset();
}

}  // namespace kiv
