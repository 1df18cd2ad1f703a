#include "kiv/app/core/net/https_get.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace kiv {
namespace {

struct Transfer {
  QByteArray body;
  std::size_t maxBytes = 0;
  bool tooLarge = false;
};

std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (bytes > transfer->maxBytes - static_cast<std::size_t>(transfer->body.size())) {
    transfer->tooLarge = true;
    return 0;  // a short count makes libcurl end the transfer with an error
  }
  transfer->body.append(data, static_cast<qsizetype>(bytes));
  return bytes;
}

// libcurl's global set-up is not thread-safe; it runs once, before the first transfer.
void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

}  // namespace

HttpsAnswer httpsGet(const QString& address, const HttpsLimits& limits) {
  initCurlOnce();
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return {std::nullopt, {}, QStringLiteral("no HTTP client")};
  Transfer transfer;
  transfer.maxBytes = limits.maxBodyBytes;
  char errorText[CURL_ERROR_SIZE] = {};
  const QByteArray url = address.toUtf8();
  const QByteArray caFile = limits.caFile.toLocal8Bit();
  CURL* h = easy.get();
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(h, CURLOPT_URL, url.constData());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, limits.maxRedirects);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "Kiv");
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collectBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);

  const CURLcode code = curl_easy_perform(h);
  if (code != CURLE_OK) {
    QString reason;
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      reason = QStringLiteral("the answer is larger than %1 bytes").arg(limits.maxBodyBytes);
    } else {
      reason = QString::fromUtf8(errorText[0] != '\0' ? errorText : curl_easy_strerror(code));
    }
    return {std::nullopt, {}, reason};
  }
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  return {static_cast<int>(status), std::move(transfer.body), {}};
}

}  // namespace kiv
