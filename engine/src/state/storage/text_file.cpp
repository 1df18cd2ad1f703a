#include "kiv/engine/state/storage/text_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>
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

// Whether a process of that id runs (or exists, owned by someone else).
bool writer_runs(long long pid) {
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The six characters mkostemp puts in place of XXXXXX.
bool is_random_part(std::string_view part) {
  if (part.size() != 6) return false;
  for (const char c : part)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// The writer's process id of a temporary file name after ".<target>.", 0 for a name that carries
// none (an earlier version's), nothing when the rest is no temporary file name.
std::optional<long long> temp_writer(std::string_view rest) {
  if (is_random_part(rest)) return 0;
  const std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot > 10 || !is_random_part(rest.substr(dot + 1)))
    return std::nullopt;
  long long pid = 0;
  for (const char c : rest.substr(0, dot)) {
    if (c < '0' || c > '9') return std::nullopt;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

}  // namespace

int remove_stale_temp_files(const fs::path& path) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string prefix = "." + path.filename().string() + ".";
  const long long self = ::getpid();
  int removed = 0;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const std::optional<long long> writer = temp_writer(std::string_view(name).substr(prefix.size()));
    if (!writer || *writer == self || writer_runs(*writer)) continue;
    struct stat info {};
    if (::lstat(entry->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (::unlink(entry->path().c_str()) == 0) ++removed;
  }
  return removed;
}

FileText read_text_file(const fs::path& path, std::size_t max_bytes) {
  FileText result;
  // Never waits: a pipe in the file's place (or at the end of a link) would hold the open until a
  // writer came, a device could become the controlling terminal. Only a regular file is read.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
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
  std::string pattern =
      (folder / ("." + path.filename().string() + "." + std::to_string(::getpid()) + ".XXXXXX")).string();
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
