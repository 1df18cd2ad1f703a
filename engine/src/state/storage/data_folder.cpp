#include "kiv/engine/state/storage/data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace kiv::storage {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBaseVariables[] = {"LOCALAPPDATA", "APPDATA", "HOME"};

// How many names of the temporary fallback are tried, "kiv-<uid>" then "kiv-<uid>-1" and on.
constexpr int kTemporaryFolderNames = 100;

// A folder only this user can enter. In a shared temporary folder another user could have made a
// name first: an existing folder is taken only when it is ours and not a link, and another user's
// name is passed over for the next, so nobody can block the start. The application tries the same
// names in the same order, so both find the same folder.
std::optional<fs::path> private_temporary_folder(const fs::path& temp) {
  const std::string stem = "kiv-" + std::to_string(::getuid());
  for (int attempt = 0; attempt < kTemporaryFolderNames; ++attempt) {
    const fs::path path = temp / (attempt == 0 ? stem : stem + "-" + std::to_string(attempt));
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno != ENOENT) continue;
      if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) continue;
      if (::lstat(path.c_str(), &info) != 0) continue;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) continue;
    if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) continue;
    return path;
  }
  return std::nullopt;
}

std::optional<fs::path> base_folder() {
  for (const char* name : kBaseVariables) {
    const char* value = std::getenv(name);
    // An empty value counts as unset: it would put the files in whatever the working folder is.
    if (value != nullptr && *value != '\0') return fs::path(value);
  }
  std::error_code error;
  fs::path temp = fs::temp_directory_path(error);
  if (error) temp = "/tmp";
  return private_temporary_folder(temp);
}

}  // namespace

std::optional<fs::path> data_folder() {
  const std::optional<fs::path> base = base_folder();
  if (!base) return std::nullopt;
  fs::path folder = *base / ".kiv";
  std::error_code error;
  fs::create_directories(*base, error);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  // The folder holds the user's files: it is made the user's alone also when it was made open to
  // others before, and also when it is a link to a folder of the user's elsewhere. A link to a
  // folder of another user is not used.
  struct stat link {};
  struct stat info {};
  if (::lstat(folder.c_str(), &link) != 0 || ::stat(folder.c_str(), &info) != 0) return std::nullopt;
  if (!S_ISDIR(info.st_mode)) return std::nullopt;
  if (info.st_uid != ::getuid()) {
    if (S_ISLNK(link.st_mode)) return std::nullopt;
    return folder;
  }
  if ((info.st_mode & 077) != 0) ::chmod(folder.c_str(), 0700);
  return folder;
}

std::optional<fs::path> data_file(const fs::path& name) {
  std::optional<fs::path> folder = data_folder();
  if (!folder) return std::nullopt;
  return *folder / name;
}

}  // namespace kiv::storage
