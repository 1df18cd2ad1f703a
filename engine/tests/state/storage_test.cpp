/*
 * Exercises the storage layer against the real file system: which folder is picked from the
 * environment and with what permissions, and how text files are read, replaced and tidied up. Each
 * test works in a ScratchFolder of its own, and the DataFolder tests also pin the environment
 * through ScopedVariable, so that the outcome does not depend on the machine. Those variables
 * belong to the whole process, so the tests must not run side by side in threads. The TextFile
 * tests put a file, link, pipe or folder in place, make the call, then look at the folder again,
 * since a leftover or a changed neighbour shows only there.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "kiv/engine/state/storage/data_folder.h"
#include "kiv/engine/state/storage/text_file.h"
#include "state_support.h"
#include "test_support/pipe_in_place.h"
#include "test_support/unprivileged.h"

namespace kiv::storage {
namespace {

namespace fs = std::filesystem;
using test::ScopedVariable;
using test::ScratchFolder;

// Reads through a plain stream and not read_text_file, so that a check on a write does not rest on
// the reader being tested too. A file that cannot be opened gives an empty string.
std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DataFolder, FirstSetVariableWinsAndEmptyCountsAsUnset) {
  ScratchFolder local, app, home;
  struct Case {
    std::optional<std::string> local, app, home;
    fs::path expected;
  };
  // The order is LOCALAPPDATA, APPDATA, HOME. In the last row neither "deep" nor "er" exists yet,
  // so the parents have to be created along with ".kiv".
  const Case cases[] = {
      {local.path().string(), app.path().string(), home.path().string(), local.path() / ".kiv"},
      {std::nullopt, app.path().string(), home.path().string(), app.path() / ".kiv"},
      {"", std::nullopt, home.path().string(), home.path() / ".kiv"},
      {std::nullopt, std::nullopt, (home.path() / "deep" / "er").string(),
       home.path() / "deep" / "er" / ".kiv"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop, so each row's values are undone before the next row sets its own.
    ScopedVariable l("LOCALAPPDATA", c.local), a("APPDATA", c.app), h("HOME", c.home);
    // The environment has to be read on each call: a folder remembered from the first row would
    // fail the second.
    EXPECT_EQ(data_folder(), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected));
    EXPECT_EQ(data_file("saved_functions.json"), c.expected / "saved_functions.json");
  }
}

TEST(DataFolder, TemporaryFallbackIsPrivate) {
  ScratchFolder temp;
  ScopedVariable l("LOCALAPPDATA", std::nullopt), a("APPDATA", std::nullopt), h("HOME", std::nullopt);
  ScopedVariable t("TMPDIR", temp.path().string());
  const fs::path expected = temp.path() / ("kiv-" + std::to_string(::getuid())) / ".kiv";
  EXPECT_EQ(data_folder(), expected);
  // The folder checked is the parent, "kiv-<uid>", because it is the one that stands directly in
  // the temporary folder. The mask 0777 drops the file type bits that st_mode also carries.
  struct stat info {};
  ASSERT_EQ(::stat(expected.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(DataFolder, AFallbackNameTakenByALinkOrAnotherUserIsPassedOver) {
  ScratchFolder temp, elsewhere;
  ScopedVariable l("LOCALAPPDATA", std::nullopt), a("APPDATA", std::nullopt), h("HOME", std::nullopt);
  // Set only after both scratch folders are made: they ask for the temporary folder as well, and
  // "elsewhere" would otherwise land inside "temp".
  ScopedVariable t("TMPDIR", temp.path().string());
  const std::string stem = "kiv-" + std::to_string(::getuid());
  fs::create_directory_symlink(elsewhere.path(), temp.path() / stem);
  fs::create_directory(temp.path() / (stem + "-1"));
  // Made by someone else: only the superuser can hand a folder to another user.
  const bool other_user =
      ::geteuid() == 0 && ::chown((temp.path() / (stem + "-1")).c_str(), 65534, 65534) == 0;
  // With user id 1000, "kiv-1000" is a link and is passed over. "kiv-1000-1" is taken if it is
  // still our own folder; if it was handed to user 65534, the choice moves on to "kiv-1000-2".
  const fs::path expected = temp.path() / (stem + (other_user ? "-2" : "-1")) / ".kiv";
  EXPECT_EQ(data_folder(), expected);
  // A second call must settle on the same folder, now that the first has created it.
  EXPECT_EQ(data_file("currency_rates.json"), expected / "currency_rates.json");
  // Anything in here would have been written through the link.
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

TEST(DataFolder, ALinkedFolderIsMadePrivateLikeAPlainOne) {
  ScratchFolder home, elsewhere;
  ScopedVariable l("LOCALAPPDATA", std::nullopt), a("APPDATA", std::nullopt), h("HOME", home.path().string());
  // mkdtemp makes folders with mode 0700, so the mode is widened first; otherwise the check at the
  // end would pass even if data_folder() changed nothing.
  fs::permissions(elsewhere.path(), fs::perms(0755));
  fs::create_directory_symlink(elsewhere.path(), home.path() / ".kiv");
  EXPECT_EQ(data_folder(), home.path() / ".kiv");
  struct stat info {};
  ASSERT_EQ(::stat(elsewhere.path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(TextFile, WriteReplacesAndReadReturnsIt) {
  ScratchFolder folder;
  const fs::path file = folder.path() / "rates.json";
  EXPECT_EQ(read_text_file(file, 100).status, FileText::Status::kMissing);
  // The returned optional holds the error, so nullopt means the write succeeded.
  EXPECT_EQ(write_text_file(file, "old"), std::nullopt);
  EXPECT_EQ(write_text_file(file, "new text"), std::nullopt);
  const FileText read = read_text_file(file, 100);
  EXPECT_EQ(read.status, FileText::Status::kRead);
  EXPECT_EQ(read.text, "new text");
  // No temporary file stays behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(TextFile, ReadFollowsLinksToRegularFilesAndRefusesOversizedFilesAndOtherKinds) {
  ScratchFolder folder;
  const fs::path file = folder.path() / "a.json";
  ASSERT_EQ(write_text_file(file, "0123456789"), std::nullopt);
  // The limit is inclusive: ten bytes are refused at 9 and read at 10.
  EXPECT_EQ(read_text_file(file, 9).status, FileText::Status::kTooLarge);
  EXPECT_EQ(read_text_file(file, 10).text, "0123456789");
  fs::create_symlink(file, folder.path() / "link.json");
  const FileText linked = read_text_file(folder.path() / "link.json", 100);
  EXPECT_EQ(linked.status, FileText::Status::kRead);
  EXPECT_EQ(linked.text, "0123456789");
  // The link leads back to the folder that holds it. What counts is the kind of thing a link ends
  // at, so this one fails where the link to a file was read. remove_all does not follow links, so
  // the loop does not trouble the clean-up.
  fs::create_directory_symlink(folder.path(), folder.path() / "folder_link.json");
  const FileText to_folder = read_text_file(folder.path() / "folder_link.json", 100);
  EXPECT_EQ(to_folder.status, FileText::Status::kFailed);
  EXPECT_FALSE(to_folder.error.empty());
  EXPECT_EQ(read_text_file(folder.path(), 100).status, FileText::Status::kFailed);
}

TEST(TextFile, APipeOrADeviceInTheFilesPlaceIsRefusedWithoutWaiting) {
  ScratchFolder folder;
  const fs::path file = folder.path() / "currency_rates.json";
  // Opening a pipe for reading normally blocks until some process opens it for writing, so a
  // careless read would hang here instead of failing.
  test::PipeInPlace pipe(file);
  ASSERT_TRUE(pipe.made());
  const FileText read = read_text_file(file, 100);
  EXPECT_EQ(read.status, FileText::Status::kFailed);
  EXPECT_FALSE(read.error.empty());
  EXPECT_FALSE(pipe.released()) << "the read waited for a writer to come";
  // This device never reaches an end and reports a size of 0, so a check of the reported size
  // alone would let it through.
  EXPECT_EQ(read_text_file("/dev/zero", 100).status, FileText::Status::kFailed);
}

TEST(TextFile, FailedWriteKeepsTheOldFileWhole) {
  ScratchFolder folder;
  const fs::path file = folder.path() / "saved_functions.json";
  ASSERT_EQ(write_text_file(file, "[1, 2, 3]"), std::nullopt);
  // Permissions do not bind the superuser: the write is tried by a user they bind.
  const std::string failed = test::run_unprivileged({folder.path()}, [&]() -> std::string {
    // Without write permission on the folder no entry can be added or renamed, yet the file itself
    // may still be open to writing. A version that wrote straight into the old file could
    // therefore succeed, which the next check catches. ScratchFolder gives the permissions back
    // before it removes the folder.
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const std::optional<std::string> error = write_text_file(file, "[]");
    if (!error) return "a write into a read-only folder succeeded";
    if (error->find("saved_functions.json") == std::string::npos)
      return "the reason names no file: " + *error;
    if (contents(file) != "[1, 2, 3]") return "the old file changed to " + contents(file);
    return "";
  });
  EXPECT_EQ(failed, "");
}

TEST(TextFile, FailedRenameLeavesNoTemporaryFile) {
  ScratchFolder folder;
  // A folder in the target's place cannot be replaced by a file, whoever runs the test.
  const fs::path target = folder.path() / "currency_rates.json";
  fs::create_directory(target);
  std::ofstream(target / "inside") << "x";
  EXPECT_TRUE(write_text_file(target, "{}").has_value());
  EXPECT_EQ(contents(target / "inside"), "x");
  // The iterator does not descend, so the one entry is the target folder itself, without "inside".
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
  // A missing parent folder is an error here; it is not created on the way.
  EXPECT_TRUE(write_text_file(folder.path() / "missing" / "file.json", "{}").has_value());
}

// The process id of a process that has ended.
pid_t ended_process() {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and the flushing of buffers copied from the parent, which could
  // print test output twice.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  // The wait above has reaped the child; until then its id would still belong to a zombie and look
  // alive.
  return child;
}

TEST(TextFile, TemporaryFilesCarryTheWritersIdAndThoseOfEndedWritersAreRemoved) {
  ScratchFolder folder;
  const fs::path file = folder.path() / "saved_functions.json";
  const std::string ended = std::to_string(ended_process());
  struct Case {
    std::string name;
    bool removed;
  };
  // A name is stale when it has the leading dot, this target's name and a six-character ending,
  // and its writer is gone. This process and its parent are both running, so their files stay;
  // "a1B2" is too short an ending, and the "currency_rates.json" file belongs to another target.
  const Case cases[] = {
      {".saved_functions.json." + ended + ".a1B2c3", true},
      {".saved_functions.json.a1B2c3", true},  // an earlier version's, with no id
      {".saved_functions.json." + std::to_string(::getpid()) + ".a1B2c3", false},
      {".saved_functions.json." + std::to_string(::getppid()) + ".a1B2c3", false},
      {".currency_rates.json." + ended + ".a1B2c3", false},
      {".saved_functions.json." + ended + ".a1B2", false},
      {".saved_functions.json.bak", false},
      {"saved_functions.json." + ended + ".a1B2c3", false},
  };
  for (const Case& c : cases) std::ofstream(folder.path() / c.name) << "{";
  // The name fits the pattern in full, but it is a folder, so it must be neither removed nor
  // counted.
  fs::create_directory(folder.path() / (".saved_functions.json." + ended + ".d1r2c3"));
  EXPECT_EQ(remove_stale_temp_files(file), 2);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(folder.path() / c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_directory(folder.path() / (".saved_functions.json." + ended + ".d1r2c3")));
}

TEST(TextFile, WriteReplacesALinkInsteadOfWritingThroughIt) {
  ScratchFolder folder;
  const fs::path target = folder.path() / "victim.txt";
  ASSERT_EQ(write_text_file(target, "keep"), std::nullopt);
  const fs::path link = folder.path() / "cache.json";
  fs::create_symlink(target, link);
  ASSERT_EQ(write_text_file(link, "fresh"), std::nullopt);
  EXPECT_EQ(contents(target), "keep");
  // is_symlink looks at the entry itself, so this shows that the link gave way to a regular file,
  // unlike reading, which follows links.
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(contents(link), "fresh");
}

}  // namespace
}  // namespace kiv::storage
