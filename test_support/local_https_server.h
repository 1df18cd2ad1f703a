#pragma once

// A local HTTPS server for tests of the code that downloads over HTTPS (the exchange rates, the
// update check): python3 with its ssl module on 127.0.0.1, with certificates made for the test
// by openssl. Header only, on the C++ and POSIX libraries alone, so the engine's and the
// application's tests both include it.

#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace kiv::test {

// What the server answers for one path. "{port}" in a header value becomes the server's port
// (for redirects to itself).
struct HttpsRoute {
  std::string path;
  int status = 200;
  std::string body = {};
  std::vector<std::pair<std::string, std::string>> headers = {};
  int delay_seconds = 0;           // waits this long before answering
  std::size_t streamed_bytes = 0;  // instead of the body: this many bytes, without a length
};

// Serves its routes and answers 404 for any other path. When python3, its ssl module or openssl
// is missing, running() is false and the tests that need the server skip.
class HttpsTestServer {
 public:
  explicit HttpsTestServer(const std::vector<HttpsRoute>& routes) {
    char folder_name[] = "/tmp/kiv_https_XXXXXX";
    if (!::mkdtemp(folder_name)) return;
    folder_ = folder_name;
    cert_ = (folder_ / "cert.pem").string();
    other_cert_ = (folder_ / "other.pem").string();
    const std::string make_cert =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "
        "/CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 ";
    const std::string key = (folder_ / "key.pem").string();
    if (!run_quietly(make_cert + "-keyout " + key + " -out " + cert_) ||
        !run_quietly(make_cert + "-keyout " + (folder_ / "other_key.pem").string() + " -out " +
                     other_cert_)) {
      return;
    }
    std::string script = (folder_ / "server.py").string();
    std::ofstream(script) << kServerScript;
    std::string routes_file = (folder_ / "routes.json").string();
    std::ofstream(routes_file, std::ios::binary) << routes_json(routes);
    start(script, key, routes_file);
  }
  ~HttpsTestServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (!folder_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder_, ignored);
    }
  }
  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;

  bool running() const { return port_ > 0; }
  int port() const { return port_; }
  std::string address(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
  }
  // The server's certificate, to trust in place of the system's; and another that does not sign it.
  const std::string& certificate() const { return cert_; }
  const std::string& other_certificate() const { return other_cert_; }

 private:
  static bool run_quietly(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
  }

  static std::string json_text(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
        out += escaped;
      } else {
        out += static_cast<char>(c);
      }
    }
    return out + "\"";
  }

  // Bodies travel as hexadecimal, so that a route may answer bytes that are not UTF-8.
  static std::string hex_text(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : bytes) {
      out += kDigits[c >> 4];
      out += kDigits[c & 0xF];
    }
    return out + "\"";
  }

  static std::string routes_json(const std::vector<HttpsRoute>& routes) {
    std::string out = "{";
    for (std::size_t i = 0; i < routes.size(); ++i) {
      const HttpsRoute& route = routes[i];
      if (i > 0) out += ",";
      out += json_text(route.path) + ":{\"status\":" + std::to_string(route.status) +
             ",\"body\":" + hex_text(route.body) + ",\"delay\":" + std::to_string(route.delay_seconds) +
             ",\"streamed\":" + std::to_string(route.streamed_bytes) + ",\"headers\":[";
      for (std::size_t h = 0; h < route.headers.size(); ++h) {
        if (h > 0) out += ",";
        out += "[" + json_text(route.headers[h].first) + "," + json_text(route.headers[h].second) + "]";
      }
      out += "]}";
    }
    return out + "}";
  }

  void start(std::string& script, const std::string& key, const std::string& routes_file) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string cert = cert_, key_path = key, routes = routes_file;
    std::vector<char*> argv = {
        const_cast<char*>("python3"), script.data(), cert.data(), key_path.data(), routes.data(),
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

  static constexpr const char* kServerScript = R"PY(
import http.server, json, ssl, sys, time
cert, key, routes_file = sys.argv[1], sys.argv[2], sys.argv[3]
with open(routes_file, encoding='utf-8') as f:
  ROUTES = json.load(f)
class Handler(http.server.BaseHTTPRequestHandler):
  def log_message(self, *args): pass
  def do_GET(self):
    route = ROUTES.get(self.path)
    if route is None:
      route = {'status': 404, 'body': b'not found'.hex(), 'delay': 0, 'streamed': 0, 'headers': []}
    if route['delay']: time.sleep(route['delay'])
    port = str(self.server.server_address[1])
    self.send_response(route['status'])
    for name, value in route['headers']: self.send_header(name, value.replace('{port}', port))
    try:
      if route['streamed']:
        self.end_headers()
        left = route['streamed']
        while left > 0:
          self.wfile.write(b'x' * min(left, 1024))
          left -= 1024
      else:
        data = bytes.fromhex(route['body'])
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        self.wfile.write(data)
    except OSError: pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)PY";

  std::filesystem::path folder_;
  std::string cert_, other_cert_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace kiv::test
