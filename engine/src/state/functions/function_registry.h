#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/engine/evaluator/sheet/document.h"
#include "kiv/engine/state/functions/function_file.h"
#include "kiv/engine/state/functions/function_json.h"

namespace kiv {

// The engine's store of saved functions, which every evaluation copies before a sheet runs. Records
// are keyed by their name lower-cased (a later record replaces one with an equal key) and keep the
// letter case of their own name. A store bound to a file writes every change to it at once and
// answers whether the change was kept on disk; the change stays in memory either way. A file that
// no longer reads whole when a change is written (edited or damaged since) is moved aside first, and
// never written over. A store
// without a file (no data folder, or an unreadable file that could not be moved aside) keeps
// changes in memory only and answers false for them.
class FunctionRegistry {
 public:
  struct Options {
    FileWriter writer = atomic_file_writer();
    int64_t now = 0;  // the creation time of the starters and of an unreadable file's new name
  };

  // Opens the store of a file. No file: the nine starters, written at once. A readable file: its
  // records, no starters; records that do not read are left out and named, and the file moves aside
  // under a new name while the others are written in its place. An unusable file (not readable, not valid,
  // past a bound): moved aside under a new name and treated as no file; when it cannot be moved the store has
  // the starters and no file.
  FunctionRegistry(std::optional<std::filesystem::path> path, Options options);

  FunctionRegistry(const FunctionRegistry&) = delete;
  FunctionRegistry& operator=(const FunctionRegistry&) = delete;

  // save_global_function: stores the record under its name key.
  bool save(CustomFunction function);
  // import_functions_json: takes every record of the text, or none of them when it does not read.
  bool import(std::string_view text);
  // delete_global_function: true also when nothing had the name; false when the store is poisoned
  // or the change cannot be written.
  bool remove(std::string_view name);
  // export_functions_json, list_global_functions_json: the records sorted by name as the file
  // holds them, and what of the file could not be read when opening it (the member "unread");
  // empty when the store is poisoned.
  std::string export_text() const;
  // The sorted copy an evaluation starts from; empty when the store is poisoned.
  std::vector<CustomFunction> snapshot() const;

  // The file every change goes to; nothing for a store without one.
  const std::optional<std::filesystem::path>& file() const { return path_; }

 private:
  void load(Options& options);
  void keep_records_left_out(std::vector<UnreadFunction> unread, int64_t now);
  void merge_starters(int64_t now);
  void insert(CustomFunction function);
  std::vector<CustomFunction> sorted() const;
  std::optional<std::string> persist();
  std::optional<std::string> keep_damaged_file_aside();
  // Runs a change under the write lock. A change that throws leaves the store poisoned for good.
  template <class Change>
  bool change(Change&& body);

  mutable std::shared_mutex lock_;
  bool poisoned_ = false;
  std::optional<std::filesystem::path> path_;
  FileWriter writer_;
  std::map<std::string, CustomFunction> entries_;
  std::optional<UnreadReport> unread_;  // what opening the file left out
};

// The process-wide store, opened from saved_functions.json in the data folder on first use; users
// that arrive together wait for the one opening.
std::shared_ptr<FunctionRegistry> function_registry();

// Drops the process-wide store, so that the next use opens the file again. For tests, which need a
// first use more than once per process.
void forget_function_registry();

}  // namespace kiv
