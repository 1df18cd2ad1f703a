#pragma once

#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kiv/engine/state/rates/rate_transport.h"
#include "state_support.h"

extern char** environ;

namespace kiv::test {

// Runs a command line through the shell; true when it exits with 0.
inline bool run_quietly(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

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

// A local HTTPS server on 127.0.0.1 (python3 with its ssl module), with a certificate made for the
// test. Its paths: /good, /empty, /invalid, /nousd, /notjson, /big, /slow, /error, /to-http and
// /to-https (redirects to /good).
class LocalHttpsServer {
 public:
  LocalHttpsServer() {
    const std::filesystem::path dir = folder_.path();
    cert_ = (dir / "cert.pem").string();
    other_cert_ = (dir / "other.pem").string();
    const std::string make_cert =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "
        "/CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 ";
    if (!run_quietly(make_cert + "-keyout " + (dir / "key.pem").string() + " -out " + cert_) ||
        !run_quietly(make_cert + "-keyout " + (dir / "other_key.pem").string() + " -out " + other_cert_)) {
      return;
    }
    std::string script = (dir / "server.py").string();
    std::ofstream(script) << kServerScript;
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string key = (dir / "key.pem").string();
    std::vector<char*> argv = {const_cast<char*>("python3"), script.data(), cert_.data(), key.data(),
                               static_cast<char*>(nullptr)};
    const int spawned = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
      pid_ = -1;
      ::close(out[0]);
      return;
    }
    FILE* lines = ::fdopen(out[0], "r");
    char port[32] = {};
    if (lines && std::fgets(port, sizeof port, lines)) port_ = std::atoi(port);
    if (lines) std::fclose(lines);
  }
  ~LocalHttpsServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool running() const { return port_ > 0; }
  std::string address(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
  }
  const std::string& certificate() const { return cert_; }
  const std::string& other_certificate() const { return other_cert_; }

 private:
  static constexpr const char* kServerScript = R"PY(
import http.server, ssl, sys, time
cert, key = sys.argv[1], sys.argv[2]
BODIES = {
  '/good': '{"date":"2026-12-14","usd":{"eur":0.5,"JPY":100,"xyz":2}}',
  '/empty': '{"usd":{}}',
  '/invalid': '{"usd":{"eur":-1,"gbp":0,"x":5,"abcdefghijk":3,"chf":"0.9","jp-y":4,"aud":2,"\u00e9\u00e9\u00e9":7}}',
  '/nousd': '{"rates":{"eur":0.5}}',
  '/notjson': 'hello',
}
class Handler(http.server.BaseHTTPRequestHandler):
  def log_message(self, *args): pass
  def send_text(self, status, body, headers=()):
    data = body.encode()
    self.send_response(status)
    for name, value in headers: self.send_header(name, value)
    self.send_header('Content-Length', str(len(data)))
    self.end_headers()
    self.wfile.write(data)
  def do_GET(self):
    port = self.server.server_address[1]
    if self.path in BODIES: self.send_text(200, BODIES[self.path])
    elif self.path == '/big':
      self.send_response(200)
      self.end_headers()
      try:
        for _ in range(3 * 1024): self.wfile.write(b'x' * 1024)
      except OSError: pass
    elif self.path == '/slow':
      time.sleep(30)
      self.send_text(200, BODIES['/good'])
    elif self.path == '/to-http': self.send_text(302, '', [('Location', 'http://127.0.0.1:%d/good' % port)])
    elif self.path == '/to-https': self.send_text(302, '', [('Location', 'https://127.0.0.1:%d/good' % port)])
    else: self.send_text(500, 'no')
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)PY";

  ScratchFolder folder_;
  std::string cert_, other_cert_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace kiv::test
