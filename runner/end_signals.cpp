/*
 * Each signal crosses from its handler, which may interrupt any code, to the event loop as one
 * byte through a socket pair. The handler is given no object, so the write end sits in a file-wide
 * atomic; the object keeps the read end.
 */
#include "end_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <array>
#include <atomic>
#include <cerrno>

namespace kiv {
namespace {

constexpr std::array<int, 3> kEndSignals{SIGTERM, SIGHUP, SIGINT};

std::atomic<int> endSignalWriteEnd{-1};
std::array<struct sigaction, kEndSignals.size()> endSignalsBefore{};

// Runs in the signal's context: only async-signal-safe calls.
void noteEndSignal(int signal) {
  const int savedErrno = errno;
  const int fd = endSignalWriteEnd.load();
  if (fd >= 0) {
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
  }
  errno = savedErrno;
}

}  // namespace

EndSignals::EndSignals(QObject* parent) : QObject(parent) {
  int ends[2];
  // On failure m_readEnd stays -1, so the destructor leaves signal handling alone. Non-blocking
  // ends keep a full buffer from hanging the handler.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) return;
  m_readEnd = ends[0];
  endSignalWriteEnd.store(ends[1]);
  m_notifier = std::make_unique<QSocketNotifier>(m_readEnd, QSocketNotifier::Read);
  connect(m_notifier.get(), &QSocketNotifier::activated, this, &EndSignals::readPending);
  struct sigaction action {};
  action.sa_handler = noteEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kEndSignals.size(); ++i)
    ::sigaction(kEndSignals[i], &action, &endSignalsBefore[i]);
}

EndSignals::~EndSignals() {
  if (m_readEnd < 0) return;
  // The earlier handling returns first, so that later signals do not look for the descriptor
  // closed below.
  for (std::size_t i = 0; i < kEndSignals.size(); ++i)
    ::sigaction(kEndSignals[i], &endSignalsBefore[i], nullptr);
  const int writeEnd = endSignalWriteEnd.exchange(-1);
  m_notifier.reset();
  ::close(writeEnd);
  ::close(m_readEnd);
}

void EndSignals::readPending() {
  // With 20 bytes waiting, reads return 16 and 4, then one fails with EAGAIN and ends the loop.
  unsigned char numbers[16];
  for (;;) {
    const ssize_t count = ::read(m_readEnd, numbers, sizeof numbers);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    for (ssize_t i = 0; i < count; ++i) emit endRequested(numbers[i]);
  }
}

}  // namespace kiv

#include "moc_end_signals.cpp"
