#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstddef>
#include <optional>

namespace kiv {

// The limits and trust of one HTTPS download. Only HTTPS is spoken, redirects included, and the
// peer's certificate and host name are always checked.
struct HttpsLimits {
  std::chrono::milliseconds connectTimeout{8000};
  std::chrono::milliseconds totalTimeout{8000};
  std::size_t maxBodyBytes = 64 * 1024;
  long maxRedirects = 3;
  // A certificate authority file to trust instead of the system's; tests only.
  QString caFile;
};

// What a server answered: its status and body, or why there is no answer.
struct HttpsAnswer {
  std::optional<int> status;
  QByteArray body;
  QString error;

  bool isOk() const { return status == 200; }
};

// Downloads one address with libcurl; blocks until the answer is complete or has failed, so
// callers run it off the interface thread. The connection is closed before it returns.
HttpsAnswer httpsGet(const QString& address, const HttpsLimits& limits = {});

}  // namespace kiv
