#include "kiv/engine/state/storage/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace kiv::storage {
namespace {

namespace fs = std::filesystem;

std::string reason(std::string_view what, const fs::path& path, int error) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

// Closes the descriptor on every way out.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

FileText read_text_file(const fs::path& path, std::size_t max_bytes) {
  FileText result;
  // Never waits: a pipe in the file's place would hold the open until a writer came, a device
  // could become the controlling terminal. Only a regular file is read.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0) {
    if (errno == ENOENT) return result;
    result.status = FileText::Status::kFailed;
    result.error = reason("Cannot open", path, errno);
    return result;
  }
  struct stat info {};
  if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    result.status = FileText::Status::kFailed;
    result.error = "Not a regular file: " + path.string();
    return result;
  }
  if (static_cast<std::size_t>(info.st_size) > max_bytes) {
    result.status = FileText::Status::kTooLarge;
    result.error = "File too large: " + path.string();
    return result;
  }
  std::string text;
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const ssize_t got = ::read(file.fd, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      result.status = FileText::Status::kFailed;
      result.error = reason("Cannot read", path, errno);
      return result;
    }
    if (got == 0) break;
    // The file may grow while it is read: the cap holds for what is read, not only for its size.
    if (text.size() + static_cast<std::size_t>(got) > max_bytes) {
      result.status = FileText::Status::kTooLarge;
      result.error = "File too large: " + path.string();
      return result;
    }
    text.append(buffer.data(), static_cast<std::size_t>(got));
  }
  result.status = FileText::Status::kRead;
  result.text = std::move(text);
  return result;
}

std::optional<std::string> write_text_file(const fs::path& path, std::string_view text) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  Descriptor temp{::mkostemp(pattern.data(), O_CLOEXEC)};
  if (temp.fd < 0) return reason("Cannot create a temporary file for", path, errno);
  const fs::path temp_path = pattern;
  auto fail = [&](std::string_view what) {
    const int error = errno;
    ::unlink(temp_path.c_str());
    return reason(what, path, error);
  };
  // The file keeps the owner-only mode of mkostemp: the engine's files are the user's own.
  if (!write_all(temp.fd, text)) return fail("Cannot write");
  if (::fsync(temp.fd) != 0) return fail("Cannot flush");
  if (::close(temp.fd) != 0) {
    temp.fd = -1;
    return fail("Cannot close");
  }
  temp.fd = -1;
  if (::rename(temp_path.c_str(), path.c_str()) != 0) return fail("Cannot replace");
  return std::nullopt;
}

}  // namespace kiv::storage
