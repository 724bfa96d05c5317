#pragma once

// A small Pod on loopback for the key tests: an in-memory store of
// documents answering GET, HEAD, PUT and DELETE, with every request
// recorded, answers that can be made to fail, and a gate that holds one
// request until the test lets it go. As a Solid server does, reads answer
// an entity tag and PUT honours "If-Match" and "If-None-Match: *" (412). While it lives, the process-wide Pod
// client goes to it and alice of this server is logged in.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/net/curl_http_client.h"
#include "pod/http/pod_http_client.h"
#include "pod/http/rest_token_source.h"
#include "tests/support/loopback_server.h"
#include "tests/unit/pod/pod_test_support.h"
#include "tests/support/captured_log.h"

namespace nightdial::test {

/// Hands out a fixed token and a proof naming the request.
class KeyTestTokens : public PodTokenSource {
 public:
  RequestTokens tokensFor(const std::string& url, const std::string& method) override {
    return {"tok", "proof-" + method + "-" + url};
  }
};

class KeyFilePod {
 public:
  KeyFilePod() {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    auto& routes = _server.server();
    routes.Get(".*", handler);
    routes.Put(".*", handler);
    routes.Post(".*", handler);
    routes.Delete(".*", handler);
    setPodHttpTransport(std::make_shared<CurlHttpClient>());
    setPodTokenSource(std::make_shared<KeyTestTokens>());
    _login.emplace(webId());
  }
  ~KeyFilePod() {
    release();
    _login.reset();
    setPodTokenSource(nullptr);
    closePodHttpClient();
    setPodHttpTransport(nullptr);
  }
  KeyFilePod(const KeyFilePod&) = delete;
  KeyFilePod& operator=(const KeyFilePod&) = delete;

  /// The origin of this Pod's server.
  std::string origin() const { return _server.url(""); }
  /// alice's WebID on this server.
  std::string webId() const { return _server.url("/alice/profile/card#me"); }
  /// The URL of a server path ("/alice/nightdial/...").
  std::string url(const std::string& path) const { return _server.url(path); }
  /// The server path of one of alice's Pod-relative paths.
  static std::string alicePath(const std::string& podRelative) { return "/alice/" + podRelative; }

  /// Puts a document in place without a request.
  void put(const std::string& path, std::string body) {
    std::lock_guard lock(_mutex);
    _documents[path] = std::move(body);
    ++_versions[path];
  }
  void remove(const std::string& path) {
    std::lock_guard lock(_mutex);
    _documents.erase(path);
    ++_versions[path];
  }
  std::optional<std::string> document(const std::string& path) {
    std::lock_guard lock(_mutex);
    auto it = _documents.find(path);
    if (it == _documents.end()) return std::nullopt;
    return it->second;
  }

  /// How many requests of `method` reached `path`.
  int count(const std::string& method, const std::string& path) {
    std::lock_guard lock(_mutex);
    int n = 0;
    for (const auto& seen : _seen)
      if (seen.first == method && seen.second == path) ++n;
    return n;
  }
  /// Every request as "METHOD path", in arrival order.
  std::vector<std::string> requests() {
    std::lock_guard lock(_mutex);
    std::vector<std::string> all;
    for (const auto& [method, path] : _seen) all.push_back(method + " " + path);
    return all;
  }

  /// The next `times` requests of `method` to `path` are answered with
  /// `status` and stored nothing.
  void failNext(const std::string& method, const std::string& path, int status, int times = 1) {
    std::lock_guard lock(_mutex);
    _failures[method + " " + path] = {status, times};
  }

  /// The next request of `method` to `path` waits, unanswered, until
  /// `release` (and is then handled as usual).
  void holdNext(const std::string& method, const std::string& path) {
    std::lock_guard lock(_mutex);
    _hold = method + " " + path;
    _held = false;
    _released = false;
  }
  /// Waits until the held request has arrived; false after 10 s.
  bool waitHeld() {
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, std::chrono::seconds(10), [this] { return _held; });
  }
  void release() {
    std::lock_guard lock(_mutex);
    _released = true;
    _changed.notify_all();
  }

 private:
  void handle(const httplib::Request& req, httplib::Response& res) {
    const std::string key = req.method + " " + req.path;
    std::unique_lock lock(_mutex);
    _seen.emplace_back(req.method, req.path);
    // A held read answers with the document as it was when the request
    // arrived, as a response already on its way would.
    std::optional<std::string> arrived;
    if (auto it = _documents.find(req.path); it != _documents.end()) arrived = it->second;
    if (_hold && *_hold == key) {
      _hold.reset();
      _held = true;
      _changed.notify_all();
      _changed.wait(lock, [this] { return _released; });
    }
    if (auto it = _failures.find(key); it != _failures.end() && it->second.second > 0) {
      res.status = it->second.first;
      res.set_content("refused by the test", "text/plain");
      if (--it->second.second == 0) _failures.erase(it);
      return;
    }
    if (req.method == "GET" || req.method == "HEAD") {
      if (!arrived) {
        res.status = 404;
        return;
      }
      res.status = 200;
      res.set_header("ETag", etag(req.path));
      res.set_content(*arrived, "text/turtle");
    } else if (req.method == "PUT") {
      const bool existed = _documents.count(req.path) != 0;
      if ((req.has_header("If-Match") && (!existed || req.get_header_value("If-Match") != etag(req.path))) ||
          (req.get_header_value("If-None-Match") == "*" && existed)) {
        res.status = 412;
        return;
      }
      _documents[req.path] = req.body;
      ++_versions[req.path];
      res.status = existed ? 205 : 201;
    } else if (req.method == "DELETE") {
      ++_versions[req.path];
      res.status = _documents.erase(req.path) ? 205 : 404;
    } else {
      res.status = 405;
    }
  }

  std::string etag(const std::string& path) { return "\"v" + std::to_string(_versions[path]) + "\""; }

  LoopbackServer _server;
  std::optional<nightdial::testing::ScopedLogin> _login;
  std::map<std::string, int> _versions;
  std::mutex _mutex;
  std::condition_variable _changed;
  std::map<std::string, std::string> _documents;
  std::vector<std::pair<std::string, std::string>> _seen;
  std::map<std::string, std::pair<int, int>> _failures;
  std::optional<std::string> _hold;
  bool _held = false;
  bool _released = false;
};

/// The debug log of this test process, written to a file of its own unless
/// the runner asked for a log (the key code's log lines are part of its
/// behaviour).
inline const std::string& keyTestLogFile = test::captureLogInFile("nightdial-key-test-");

/// What the log holds from `from` on (a size taken before the step).
inline std::string keyTestLog(std::size_t from = 0) {
  const std::string all = test::readCapturedLog(keyTestLogFile);
  return from < all.size() ? all.substr(from) : std::string();
}

/// A test key of tests/data/keys ("test_rsa_pkcs1_private.pem", ...).
inline std::string readTestKey(const std::string& name) {
  const char* dir = std::getenv("NIGHTDIAL_TESTDATA");
  std::ifstream in(std::string(dir ? dir : "tests/data") + "/keys/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace nightdial::test
