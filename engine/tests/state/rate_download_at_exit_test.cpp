#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "kiv/engine/state/rates/rate_service.h"

namespace {

// A local listener that takes a connection and never answers: a download from it waits in its TLS
// handshake until it is cancelled or times out. Answers the port.
int silent_listener_port() {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 4) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return 0;
  }
  return ntohs(address.sin_port);
}

// The process ends while the process-wide rate service is in the middle of its first download: libcurl
// was loaded by that download, and the thread is stopped before libcurl's TLS library cleans up, so
// the process ends normally instead of in that clean-up.
TEST(RateDownloadAtExit, EndingTheProcessDuringTheFirstDownloadEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const int port = silent_listener_port();
        if (port == 0) std::_Exit(3);
        // No data folder can be made there: no cache file is read or written.
        ::setenv("LOCALAPPDATA", "/proc/kiv-no-data-folder", 1);
        ::setenv("KIV_RATES_ADDRESS", ("https://127.0.0.1:" + std::to_string(port) + "/usd.json").c_str(), 1);
        kiv::rates::rate_service().start();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
