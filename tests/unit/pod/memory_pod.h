#pragma once

// A small Pod for unit tests: a loopback HTTP server that keeps documents in
// a map and answers GET, HEAD, PUT, POST (a folder or a named file) and
// DELETE as a Solid server does for the Pod layer's requests. While it
// lives it is the Pod of the logged-in test user: the Pod layer's HTTP
// transport, token source and WebID point at it.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/net/curl_http_client.h"
#include "pod/base/paths.h"
#include "pod/http/pod_http_client.h"
#include "pod/http/rest_token_source.h"
#include "pod/base/web_id_source.h"
#include "tests/support/loopback_server.h"

namespace nightdial::testing {

class MemoryPod {
 public:
  MemoryPod() {
    auto& routes = _server.server();
    routes.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { onGet(req, res); });
    routes.Put(".*", [this](const httplib::Request& req, httplib::Response& res) { onPut(req, res); });
    routes.Post(".*", [this](const httplib::Request& req, httplib::Response& res) { onPost(req, res); });
    routes.Delete(".*", [this](const httplib::Request& req, httplib::Response& res) { onDelete(req, res); });
    setAppDirName("nightdial");
    setPodHttpTransport(std::make_shared<CurlHttpClient>());
    setPodTokenSource(std::make_shared<Tokens>());
    logIn();
  }
  ~MemoryPod() {
    setWebIdProvider({});
    setPodTokenSource(nullptr);
    setPodHttpTransport(nullptr);
  }
  MemoryPod(const MemoryPod&) = delete;
  MemoryPod& operator=(const MemoryPod&) = delete;

  /// The Pod's owner is logged in (again) / logged out: the WebID provider
  /// answers the WebID / nothing. The documents stay.
  void logIn() {
    const std::string id = webId();
    setWebIdProvider([id] { return std::optional<std::string>(id); });
  }
  void logOut() { setWebIdProvider([] { return std::optional<std::string>(); }); }

  std::string origin() const { return _server.url(""); }
  std::string webId() const { return origin() + "/alice/profile/card#me"; }
  /// The URL of a Pod-relative path ("nightdial/encryption/enc-keys.ttl").
  std::string url(const std::string& podPath) const { return origin() + "/alice/" + podPath; }

  /// The document at a Pod-relative path, or nothing.
  std::optional<std::string> document(const std::string& podPath) {
    std::lock_guard lock(_mutex);
    auto it = _documents.find("/alice/" + podPath);
    if (it == _documents.end()) return std::nullopt;
    return it->second;
  }
  void put(const std::string& podPath, std::string body) {
    std::lock_guard lock(_mutex);
    _documents["/alice/" + podPath] = std::move(body);
  }
  void remove(const std::string& podPath) {
    std::lock_guard lock(_mutex);
    _documents.erase("/alice/" + podPath);
  }

  /// Requests to a Pod-relative path ending in `suffix` are answered with
  /// `status` (and change nothing) until `answerNormally`.
  void failRequests(const std::string& method, const std::string& suffix, int status = 500) {
    std::lock_guard lock(_mutex);
    _failures[method + " " + suffix] = status;
  }
  void answerNormally() {
    std::lock_guard lock(_mutex);
    _failures.clear();
    _redirects.clear();
  }
  /// GET and HEAD of a Pod-relative path answer 302 to another one (as
  /// written, relative to the Pod) until `answerNormally`.
  void redirect(const std::string& podPath, const std::string& toPodPath) {
    std::lock_guard lock(_mutex);
    _redirects["/alice/" + podPath] = "/alice/" + toPodPath;
  }

  /// "METHOD /alice/path" of every request so far, in order.
  std::vector<std::string> requests() {
    std::lock_guard lock(_mutex);
    return _requests;
  }
  /// The Pod-relative paths written with PUT so far, in order.
  std::vector<std::string> writes() {
    std::vector<std::string> paths;
    for (const auto& r : requests())
      if (r.starts_with("PUT /alice/")) paths.push_back(r.substr(std::string("PUT /alice/").size()));
    return paths;
  }
  void forgetRequests() {
    std::lock_guard lock(_mutex);
    _requests.clear();
  }

 private:
  struct Tokens : PodTokenSource {
    RequestTokens tokensFor(const std::string&, const std::string&) override { return {"token", "proof"}; }
  };

  /// Notes the request; answers true when it is to fail.
  bool record(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(_mutex);
    _requests.push_back(req.method + " " + req.path);
    for (const auto& [key, status] : _failures) {
      const auto space = key.find(' ');
      if (key.substr(0, space) == req.method && req.path.ends_with(key.substr(space + 1))) {
        res.status = status;
        return true;
      }
    }
    return false;
  }

  void onGet(const httplib::Request& req, httplib::Response& res) {
    if (record(req, res)) return;
    std::lock_guard lock(_mutex);
    if (auto to = _redirects.find(req.path); to != _redirects.end()) {
      res.status = 302;
      res.set_header("Location", to->second);
      return;
    }
    auto it = _documents.find(req.path);
    if (it != _documents.end()) {
      res.status = 200;
      res.set_content(it->second, "text/turtle");
    } else if (req.path.ends_with("/") && isFolder(req.path)) {
      res.status = 200;
      res.set_content(listing(req.path), "text/turtle");
    } else {
      res.status = 404;
    }
  }
  void onPut(const httplib::Request& req, httplib::Response& res) {
    if (record(req, res)) return;
    std::lock_guard lock(_mutex);
    const bool existed = _documents.count(req.path) > 0;
    _documents[req.path] = req.body;
    res.status = existed ? 205 : 201;
  }
  void onPost(const httplib::Request& req, httplib::Response& res) {
    if (record(req, res)) return;
    std::lock_guard lock(_mutex);
    std::string name = req.get_header_value("Slug");
    std::string folder = req.path.ends_with("/") ? req.path : req.path + "/";
    if (req.get_header_value("Link").find("BasicContainer") != std::string::npos) {
      _folders.insert(folder + name + "/");
    } else {
      _documents[folder + name] = req.body;
    }
    res.status = 201;
  }
  void onDelete(const httplib::Request& req, httplib::Response& res) {
    if (record(req, res)) return;
    std::lock_guard lock(_mutex);
    const bool found = _documents.erase(req.path) || _folders.erase(req.path);
    // As a Solid server does, a deleted resource takes its access list along.
    if (found && !req.path.ends_with(".acl")) _documents.erase(req.path + ".acl");
    res.status = found ? 200 : 404;
  }
  // The folder's listing as a Solid server gives it: what lies directly
  // in it, sub-folders with their "/", access lists left out.
  std::string listing(const std::string& folder) const {
    std::set<std::string> names;
    auto note = [&](const std::string& path) {
      if (!path.starts_with(folder) || path == folder) return;
      const std::string rest = path.substr(folder.size());
      const auto slash = rest.find('/');
      const std::string name = slash == std::string::npos ? rest : rest.substr(0, slash + 1);
      if (!name.ends_with(".acl")) names.insert(name);
    };
    for (const auto& [doc, body] : _documents) note(doc);
    for (const auto& dir : _folders) note(dir);
    std::string turtle;
    for (const auto& name : names) turtle += "<> <http://www.w3.org/ns/ldp#contains> <" + name + "> .\n";
    return turtle;
  }
  bool isFolder(const std::string& path) const {
    if (_folders.count(path)) return true;
    for (const auto& [doc, body] : _documents)
      if (doc.starts_with(path)) return true;
    return false;
  }

  std::mutex _mutex;
  std::map<std::string, std::string> _documents;
  std::set<std::string> _folders;
  std::map<std::string, int> _failures;
  std::map<std::string, std::string> _redirects;
  std::vector<std::string> _requests;
  test::LoopbackServer _server;
};

}  // namespace nightdial::testing
