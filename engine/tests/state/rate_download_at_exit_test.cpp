#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "kiv/engine/state/rates/rate_service.h"

namespace {

// A local listener that takes a connection and never answers: a download from it waits in its TLS
// handshake until it is cancelled or times out. Answers the listening socket and its port (0 when
// none could be made).
struct SilentListener {
  int socket = -1;
  int port = 0;
};

SilentListener silent_listener() {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener < 0) return {};
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 4) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return {};
  }
  return {listener, ntohs(address.sin_port)};
}

// The process ends while the process-wide rate service is in the middle of its first download: libcurl
// was loaded by that download, and the thread is stopped before libcurl's TLS library cleans up, so
// the process ends normally instead of in that clean-up.
TEST(RateDownloadAtExit, EndingTheProcessDuringTheFirstDownloadEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const SilentListener listener = silent_listener();
        if (listener.port == 0) std::_Exit(3);
        // No data folder can be made there: no cache file is read or written.
        ::setenv("LOCALAPPDATA", "/proc/kiv-no-data-folder", 1);
        ::setenv("KIV_RATES_ADDRESS",
                 ("https://127.0.0.1:" + std::to_string(listener.port) + "/usd.json").c_str(), 1);
        kiv::rates::rate_service().start();
        // The download has loaded libcurl and is under way once it connects.
        if (::accept(listener.socket, nullptr, nullptr) < 0) std::_Exit(4);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
