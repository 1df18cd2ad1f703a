#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kiv/engine/state/rates/rate_transport.h"
#include "state_support.h"
#include "test_support/local_https_server.h"

namespace kiv::test {

// Waits, in short steps and never longer than a few seconds, until the condition holds.
inline bool eventually(const std::function<bool()>& condition) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A transport that answers from a table of addresses and counts its calls. With `hold` set, every
// call waits until it is released or cancelled.
class FakeTransport : public rates::RateTransport {
 public:
  struct Shared {
    std::mutex mutex;
    std::condition_variable released;
    std::map<std::string, rates::FetchAnswer> answers;
    std::vector<std::string> asked;
    bool hold = false;
    bool waiting = false;
  };
  explicit FakeTransport(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  rates::FetchAnswer get(const std::string& address, const std::atomic<bool>& cancel) override {
    std::unique_lock locked(shared_->mutex);
    shared_->asked.push_back(address);
    shared_->waiting = true;
    // The cancel flag is polled, as libcurl's progress callback does.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (shared_->hold && !cancel.load() && std::chrono::steady_clock::now() < give_up) {
      shared_->released.wait_for(locked, std::chrono::milliseconds(1));
    }
    shared_->waiting = false;
    if (cancel.load()) return {std::nullopt, "HTTP request failed: stopped"};
    auto found = shared_->answers.find(address);
    if (found == shared_->answers.end()) return {std::nullopt, "HTTP request failed: no route"};
    return found->second;
  }

 private:
  std::shared_ptr<Shared> shared_;
};

// The members of a "usd" object that names every code of the built-in table (each at 2, "usd" at 1),
// as a whole answer of the service does; `more` is added after them. Without them, a short answer or
// cache leaves built-in rates in use and the status names the built-in table.
inline std::string every_builtin_code(const std::string& more = "") {
  std::string members = R"("usd":1)";
  for (const char* code : {"aed", "aud", "brl", "btc", "cad", "chf", "cny", "eth", "eur", "gbp", "inr", "jpy",
                           "mad", "sar", "try"})
    members += std::string(",\"") + code + "\":2";
  return more.empty() ? members : members + "," + more;
}

// The rate service's local HTTPS server (see test_support/local_https_server.h). Its paths:
// /good, /empty, /invalid, /nousd, /notjson, /big, /slow, /error, /to-http and /to-https
// (redirects to /good).
inline std::vector<HttpsRoute> rate_routes() {
  const std::string good = R"({"date":"2026-12-14","usd":{"eur":0.5,"JPY":100,"xyz":2}})";
  HttpsRoute big{"/big"};
  big.streamed_bytes = 3 * 1024 * 1024;
  HttpsRoute slow{"/slow", 200, good};
  slow.delay_seconds = 30;
  return {
      {"/good", 200, good},
      {"/empty", 200, R"({"usd":{}})"},
      {"/invalid", 200,
       "{\"usd\":{\"eur\":-1,\"gbp\":0,\"x\":5,\"abcdefghijk\":3,\"chf\":\"0.9\",\"jp-y\":4,\"aud\":2,"
       "\"\u00e9\u00e9\u00e9\":7}}"},
      {"/nousd", 200, R"({"rates":{"eur":0.5}})"},
      {"/notjson", 200, "hello"},
      big,
      slow,
      {"/error", 500, "no"},
      {"/to-http", 302, "", {{"Location", "http://127.0.0.1:{port}/good"}}},
      {"/to-https", 302, "", {{"Location", "https://127.0.0.1:{port}/good"}}},
  };
}

class LocalHttpsServer : public HttpsTestServer {
 public:
  LocalHttpsServer() : HttpsTestServer(rate_routes()) {}
};

}  // namespace kiv::test
