#include "kiv/net/https_get.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdint>

#include <memory>

namespace kiv::net {
namespace {

// libcurl with its TLS, compression, name and authentication libraries is some twenty shared
// libraries: loaded with the program, they would cost every start the time to map and relocate them,
// though the first download comes later and off the interface thread. So the library is opened on
// the first download and its entries are looked up by name; it stays loaded for the rest of the
// process, like a linked library.
struct CurlEntries {
  CURLcode (*global_init)(long flags) = nullptr;
  CURL* (*easy_init)() = nullptr;
  CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...) = nullptr;
  CURLcode (*easy_perform)(CURL* easy) = nullptr;
  CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...) = nullptr;
  const char* (*easy_strerror)(CURLcode code) = nullptr;
  void (*easy_cleanup)(CURL* easy) = nullptr;
};

constexpr const char* kCurlLibrary = "libcurl.so.4";
constexpr const char* kTlsCryptoLibrary = "libcrypto.so.3";
constexpr std::uint64_t kTlsInitNoAtExit = 0x00080000u;  // OPENSSL_INIT_NO_ATEXIT

// The TLS library is set up without its exit handler: libcurl is loaded by the thread of the first
// download, which may still be setting it up while the process exits, and that handler would free
// the library's locks under it. The system takes its memory back at exit anyway. A libcurl built
// on another TLS library does without.
void set_up_tls_without_exit_handler() {
  void* crypto = ::dlopen(kTlsCryptoLibrary, RTLD_NOW | RTLD_LOCAL);
  if (crypto == nullptr) return;
  using InitCrypto = int (*)(std::uint64_t options, const void* settings);
  if (auto init = reinterpret_cast<InitCrypto>(::dlsym(crypto, "OPENSSL_init_crypto")))
    init(kTlsInitNoAtExit, nullptr);
}

template <typename Entry>
bool look_up(void* library, const char* name, Entry& entry) {
  entry = reinterpret_cast<Entry>(::dlsym(library, name));
  return entry != nullptr;
}

// The entries once libcurl is loaded and set up, else nothing; the first call does both, once.
const CurlEntries* curl_entries() {
  static const CurlEntries* const entries = []() -> const CurlEntries* {
    set_up_tls_without_exit_handler();
    void* library = ::dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static CurlEntries found;
    const bool complete = look_up(library, "curl_global_init", found.global_init) &&
                          look_up(library, "curl_easy_init", found.easy_init) &&
                          look_up(library, "curl_easy_setopt", found.easy_setopt) &&
                          look_up(library, "curl_easy_perform", found.easy_perform) &&
                          look_up(library, "curl_easy_getinfo", found.easy_getinfo) &&
                          look_up(library, "curl_easy_strerror", found.easy_strerror) &&
                          look_up(library, "curl_easy_cleanup", found.easy_cleanup);
    if (!complete || found.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &found;
  }();
  return entries;
}

struct Transfer {
  std::string body;
  std::size_t max_bytes = 0;
  bool too_large = false;
  const std::atomic<bool>* cancel = nullptr;
};

std::size_t collect_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (bytes > transfer->max_bytes - transfer->body.size()) {
    transfer->too_large = true;
    return 0;  // a short count makes libcurl end the transfer with an error
  }
  transfer->body.append(data, bytes);
  return bytes;
}

int check_cancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  return transfer->cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

struct EasyDeleter {
  void (*cleanup)(CURL* easy);
  void operator()(CURL* easy) const { cleanup(easy); }
};

}  // namespace

bool init_curl_once() {
  return curl_entries() != nullptr;
}

HttpsAnswer https_get(const std::string& address, const HttpsLimits& limits,
                      const std::atomic<bool>* cancel) {
  const CurlEntries* curl = curl_entries();
  if (curl == nullptr)
    return {std::nullopt, {}, std::string("no HTTP client (") + kCurlLibrary + " cannot be used)"};
  std::unique_ptr<CURL, EasyDeleter> easy(curl->easy_init(), EasyDeleter{curl->easy_cleanup});
  if (!easy) return {std::nullopt, {}, "no HTTP client"};
  Transfer transfer;
  transfer.max_bytes = limits.max_body_bytes;
  transfer.cancel = cancel;
  char error_text[CURL_ERROR_SIZE] = {};
  CURL* h = easy.get();
  curl->easy_setopt(h, CURLOPT_ERRORBUFFER, error_text);
  curl->easy_setopt(h, CURLOPT_URL, address.c_str());
  curl->easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl->easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl->easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl->easy_setopt(h, CURLOPT_MAXREDIRS, limits.max_redirects);
  curl->easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl->easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!limits.ca_file.empty()) curl->easy_setopt(h, CURLOPT_CAINFO, limits.ca_file.c_str());
  curl->easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect_timeout.count()));
  curl->easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total_timeout.count()));
  curl->easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_body_bytes));
  curl->easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl->easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
  if (limits.fail_on_http_error) curl->easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  curl->easy_setopt(h, CURLOPT_USERAGENT, "Kiv");
  curl->easy_setopt(h, CURLOPT_WRITEFUNCTION, collect_body);
  curl->easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  if (cancel) {
    curl->easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl->easy_setopt(h, CURLOPT_XFERINFOFUNCTION, check_cancel);
    curl->easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  }

  const CURLcode code = curl->easy_perform(h);
  if (code != CURLE_OK) {
    std::string reason;
    if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED) {
      reason = "the answer is larger than " + std::to_string(limits.max_body_bytes) + " bytes";
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
      reason = "stopped";
    } else {
      reason = error_text[0] != '\0' ? error_text : curl->easy_strerror(code);
    }
    return {std::nullopt, {}, reason};
  }
  long status = 0;
  curl->easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  return {status, std::move(transfer.body), {}};
}

}  // namespace kiv::net
