#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "kiv/net/https_get.h"

namespace kiv {

using HttpsLimits = net::HttpsLimits;

// What a server answered: its status and body, or why there is no answer.
struct HttpsAnswer {
  std::optional<int> status;
  QByteArray body;
  QString error;

  bool isOk() const { return status == 200; }
};

// The shared HTTPS download (net::https_get) in the interface's types; blocks, so callers run it
// off the interface thread.
HttpsAnswer httpsGet(const QString& address, const HttpsLimits& limits);

}  // namespace kiv
