#pragma once

// Checks that need file permissions to bind: the superuser reads and writes whatever the modes say,
// so when the tests run as root the check runs in a child process that has given up its rights and
// runs as the user "nobody". Header only, on the C++ and POSIX libraries alone, so the engine's and
// the application's tests share it.

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace kiv::test {

// The user and group a superuser's check runs as.
inline constexpr uid_t kUnprivilegedUser = 65534;
inline constexpr gid_t kUnprivilegedGroup = 65534;

namespace unprivileged_detail {

inline void give_tree(const std::filesystem::path& root) {
  std::error_code error;
  ::lchown(root.c_str(), kUnprivilegedUser, kUnprivilegedGroup);
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    ::lchown(it->path().c_str(), kUnprivilegedUser, kUnprivilegedGroup);
  }
}

inline void write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += static_cast<size_t>(written);
  }
}

}  // namespace unprivileged_detail

// Runs check in a child process of a user whom permissions bind: the current user, or "nobody"
// when the tests run as the superuser, after the folders given (with all they hold) have been handed
// to that user. check answers an empty text when all held, else what did not hold; it must not use
// the test framework's assertions, which would be lost with the child. The answer comes back through
// a pipe; a child that cannot give up its rights, throws or dies answers with the reason.
inline std::string run_unprivileged(const std::vector<std::filesystem::path>& folders,
                                    const std::function<std::string()>& check) {
  int channel[2];
  if (::pipe(channel) != 0) return "no pipe for the unprivileged check";
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(channel[0]);
    ::close(channel[1]);
    return "no process for the unprivileged check";
  }
  if (child == 0) {
    ::close(channel[0]);
    std::string answer;
    if (::geteuid() == 0) {
      for (const auto& folder : folders) unprivileged_detail::give_tree(folder);
      if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedGroup) != 0 ||
          ::setuid(kUnprivilegedUser) != 0) {
        answer = "cannot give up the superuser's rights";
      } else if (::setuid(0) == 0) {
        answer = "the superuser's rights came back";
      }
    }
    if (answer.empty()) {
      try {
        answer = check();
      } catch (const std::exception& error) {
        answer = std::string("the check threw: ") + error.what();
      } catch (...) {
        answer = "the check threw";
      }
    }
    unprivileged_detail::write_all(channel[1], answer);
    ::close(channel[1]);
    // No exit handlers and no destructors: they belong to the parent's copy of this process.
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string answer;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    answer.append(buffer, static_cast<size_t>(got));
  }
  ::close(channel[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the unprivileged check ended abnormally; " + answer;
  return answer;
}

}  // namespace kiv::test
