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

// Reads a whole regular file of at most `max_bytes`. A symbolic link to a regular file is read (the
// user may keep a good copy elsewhere; write_text_file puts a file of its own in the link's place);
// anything that is, or leads to, no regular file (a folder, a pipe, a device, a socket) is a failure,
// found without waiting on it.
FileText read_text_file(const std::filesystem::path& path, std::size_t max_bytes);

// Replaces the file's content atomically: an exclusively created temporary file in the same
// folder is written, flushed to disk and renamed over the target, so a reader sees the whole old
// or the whole new content. The target is never deleted first; on any failure the temporary file
// is removed, the old file stays whole and the result is the reason. Nothing means written.
// The temporary file is named "." + the target's name + "." + the writer's process id + "." + six
// random characters, in the target's folder.
std::optional<std::string> write_text_file(const std::filesystem::path& path, std::string_view text);

// Removes the temporary files of the target that writers no longer running left behind (a write cut
// short by a crash or a kill), and those of earlier versions, whose names carry no process id; those
// of this process and of other running ones stay. Answers how many were removed.
int remove_stale_temp_files(const std::filesystem::path& path);

}  // namespace kiv::storage
