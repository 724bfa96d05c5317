#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pod/http/rest_token_source.h"
#include "tests/support/loopback_server.h"

namespace nightdial::test {

/// A small Pod on loopback that keeps its resources in memory: GET and HEAD
/// answer 200 or 404, PUT stores a file (and its parent folders, as a Solid
/// server does), POST to a folder creates the file or folder its Slug
/// names, DELETE removes. PATCH (a SPARQL update) is recorded with its text
/// and answered 205 for a resource that exists (404 otherwise); the
/// resource itself stays as it was. Folders are kept with their trailing
/// "/". Every request is recorded. Tokens are not checked.
class MemoryPodServer {
 public:
  struct Request {
    std::string method;
    std::string path;
  };
  /// Decides the answer to a request before the Pod does: a status to send
  /// instead (the request then changes nothing), or nothing to let it
  /// through. Called on the server's threads, several at once.
  using Interceptor = std::function<std::optional<int>(const std::string& method, const std::string& path)>;

  MemoryPodServer() {
    auto& routes = _server.server();
    routes.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
    routes.Put(".*", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
    routes.Post(".*", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
    routes.Delete(".*", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
    routes.Patch(".*", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
    std::lock_guard lock(_mutex);
    _resources["/"] = "";
  }

  /// "http://127.0.0.1:<port>" followed by `path`.
  std::string url(const std::string& path) const { return _server.url(path); }
  /// The WebID of `name`'s Pod on this server.
  std::string webId(const std::string& name = "alice") const { return url("/" + name + "/profile/card#me"); }

  void setInterceptor(Interceptor interceptor) {
    std::lock_guard lock(_mutex);
    _interceptor = std::move(interceptor);
  }

  /// Puts a resource (a folder when `path` ends with "/") and its parents
  /// in place without a request.
  void seed(const std::string& path, const std::string& body = "") {
    std::lock_guard lock(_mutex);
    store(path, body);
  }
  void erase(const std::string& path) {
    std::lock_guard lock(_mutex);
    _resources.erase(path);
  }
  bool has(const std::string& path) {
    std::lock_guard lock(_mutex);
    return _resources.count(path) != 0;
  }
  std::string body(const std::string& path) {
    std::lock_guard lock(_mutex);
    auto it = _resources.find(path);
    return it == _resources.end() ? "" : it->second;
  }
  /// Every resource's path, folders with their trailing "/".
  std::vector<std::string> paths() {
    std::lock_guard lock(_mutex);
    std::vector<std::string> all;
    for (const auto& [path, body] : _resources) all.push_back(path);
    return all;
  }
  std::vector<Request> requests() {
    std::lock_guard lock(_mutex);
    return _requests;
  }
  /// The requests that changed something or tried to (all but GET and HEAD).
  std::vector<Request> writes() {
    std::vector<Request> result;
    for (auto& request : requests())
      if (request.method != "GET" && request.method != "HEAD") result.push_back(request);
    return result;
  }
  void clearRequests() {
    std::lock_guard lock(_mutex);
    _requests.clear();
    _patches.clear();
  }
  /// The texts of the PATCH requests to `path` that were applied, in order.
  std::vector<std::string> patches(const std::string& path) {
    std::lock_guard lock(_mutex);
    std::vector<std::string> texts;
    for (const auto& [patched, text] : _patches)
      if (patched == path) texts.push_back(text);
    return texts;
  }

 private:
  static std::string parentOf(const std::string& path) {
    const std::string trimmed = path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
    return trimmed.substr(0, trimmed.rfind('/') + 1);
  }

  void store(const std::string& path, const std::string& body) {
    for (std::string parent = parentOf(path); parent.size() > 1; parent = parentOf(parent)) _resources[parent];
    _resources[path] = body;
  }

  void handle(const httplib::Request& req, httplib::Response& res) {
    Interceptor interceptor;
    {
      std::lock_guard lock(_mutex);
      _requests.push_back({req.method, req.path});
      interceptor = _interceptor;
    }
    // Outside the lock: an interceptor may wait for other requests.
    if (interceptor) {
      if (auto status = interceptor(req.method, req.path)) {
        res.status = *status;
        return;
      }
    }
    std::lock_guard lock(_mutex);
    const std::string& path = req.path;
    if (req.method == "GET" || req.method == "HEAD") {
      auto it = _resources.find(path);
      if (it == _resources.end()) {
        res.status = 404;
        return;
      }
      res.status = 200;
      res.set_content(it->second, "text/turtle");
    } else if (req.method == "PUT") {
      const bool existed = _resources.count(path) != 0;
      store(path, req.body);
      res.status = existed ? 205 : 201;
    } else if (req.method == "POST") {
      if (path.back() != '/' || _resources.count(path) == 0) {
        res.status = path.back() == '/' ? 404 : 405;
        return;
      }
      const bool folder = req.get_header_value("Link").find("BasicContainer") != std::string::npos;
      std::string name = req.get_header_value("Slug");
      if (name.empty() || _resources.count(path + name + (folder ? "/" : "")) != 0)
        name = "posted-" + std::to_string(++_unnamed);
      store(path + name + (folder ? "/" : ""), folder ? "" : req.body);
      res.status = 201;
    } else if (req.method == "DELETE") {
      res.status = _resources.erase(path) ? 205 : 404;
    } else if (req.method == "PATCH") {
      if (_resources.count(path) == 0) {
        res.status = 404;
        return;
      }
      _patches.emplace_back(path, req.body);
      res.status = 205;
    } else {
      res.status = 405;
    }
  }

  std::mutex _mutex;
  std::map<std::string, std::string> _resources;
  std::vector<Request> _requests;
  std::vector<std::pair<std::string, std::string>> _patches;
  Interceptor _interceptor;
  int _unnamed = 0;
  LoopbackServer _server;
};

/// Tokens that no server checks, for the memory Pod.
class UncheckedTokens : public PodTokenSource {
 public:
  RequestTokens tokensFor(const std::string&, const std::string& method) override { return {"tok", "proof-" + method}; }
};

}  // namespace nightdial::test
