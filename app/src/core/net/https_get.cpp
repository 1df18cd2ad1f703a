/*
 * Wraps one blocking download, converting Qt types both ways; a non-empty error yields no status
 * and an empty body.
 */
#include "kiv/app/core/net/https_get.h"

namespace kiv {

HttpsAnswer httpsGet(const QString& address, const HttpsLimits& limits) {
  net::HttpsAnswer answer = net::https_get(address.toStdString(), limits);
  if (!answer.error.empty()) return {std::nullopt, {}, QString::fromStdString(answer.error)};
  return {static_cast<int>(*answer.status), QByteArray::fromStdString(answer.body), {}};
}

}  // namespace kiv
