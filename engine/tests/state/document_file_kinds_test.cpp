#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "kiv/engine/state/documents/document_files.h"
#include "state_support.h"

namespace kiv {
namespace {

namespace fs = std::filesystem;

// The load's error text, or "read: " and the content when it read the file.
std::string load_outcome(const fs::path& path) {
  Result<LoadedDocument> loaded = load_document_file(path.string());
  if (!loaded.ok()) return eval_error_message(loaded.error());
  return "read: " + loaded->content;
}

// Loads `path` on a thread of its own and gives up waiting after a few seconds: a load that waits
// for a writer is then released by opening the pipe's other end, and the test fails instead of
// hanging.
std::string load_without_waiting(const fs::path& path) {
  std::packaged_task<std::string()> task([&] { return load_outcome(path); });
  std::future<std::string> outcome = task.get_future();
  std::thread loading(std::move(task));
  const bool answered = outcome.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  if (!answered) {
    const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
  }
  loading.join();
  EXPECT_TRUE(answered) << "the load of " << path << " waited";
  return outcome.get();
}

TEST(DocumentFileKinds, OnlyRegularFilesAreReadOtherKindsAreRefusedAtOnce) {
  test::ScratchFolder folder;
  const fs::path pipe = folder.path() / "sheet.kiv";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const fs::path plain = folder.path() / "plain.kiv";
  std::ofstream(plain) << "1 + 1";
  const fs::path link = folder.path() / "link.kiv";
  fs::create_symlink(plain, link);
  const fs::path link_to_pipe = folder.path() / "pipe_link.kiv";
  fs::create_symlink(pipe, link_to_pipe);

  const auto refused = [](const fs::path& path, const std::string& kind) {
    return "Failed to read file '" + path.string() + "': it is " + kind + ", not a regular file";
  };
  const std::pair<fs::path, std::string> cases[] = {
      {pipe, refused(pipe, "a named pipe")},
      {link_to_pipe, refused(link_to_pipe, "a named pipe")},
      {folder.path(), refused(folder.path(), "a folder")},
      {"/dev/null", refused("/dev/null", "a device")},
      {"/dev/zero", refused("/dev/zero", "a device")},
      {plain, "read: 1 + 1"},
      {link, "read: 1 + 1"},
      {folder.path() / "missing.kiv",
       "File does not exist: '" + (folder.path() / "missing.kiv").string() + "'"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(load_without_waiting(path), expected) << path;
}

}  // namespace
}  // namespace kiv
