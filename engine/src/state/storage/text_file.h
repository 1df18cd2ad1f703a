#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Reading and replacing the engine's own small text files (saved functions, the rate cache).
namespace kiv::storage {

// What a read found: the text, or why there is none.
struct FileText {
  enum class Status { kRead, kMissing, kTooLarge, kFailed };
  Status status = Status::kMissing;
  std::string text;
  std::string error;  // a sentence for the kTooLarge and kFailed cases
};

// Reads a whole regular file of at most `max_bytes`. A symbolic link is not followed (it counts as
// a failure), so a planted link cannot make the engine read another file; anything else that is no
// regular file (a pipe, a device, a socket) is a failure too, found without waiting on it.
FileText read_text_file(const std::filesystem::path& path, std::size_t max_bytes);

// Replaces the file's content atomically: an exclusively created temporary file in the same
// folder is written, flushed to disk and renamed over the target, so a reader sees the whole old
// or the whole new content. The target is never deleted first; on any failure the temporary file
// is removed, the old file stays whole and the result is the reason. Nothing means written.
std::optional<std::string> write_text_file(const std::filesystem::path& path, std::string_view text);

}  // namespace kiv::storage
