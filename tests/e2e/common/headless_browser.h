#pragma once

#include <map>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/net/http_client.h"

namespace nightdial::e2e {

/// The browser's part of a Solid-OIDC login at a Community Solid Server,
/// scripted through the server's JSON account API as its own pages do it:
/// password login, WebID pick, consent, then the redirect to the app's
/// listener; and the confirmation of an end-session page. A provider whose
/// interaction pages are plain forms under /interaction/ (a password form,
/// a consent form) is logged in through them. It keeps cookies by name and
/// path, as a browser does.
class HeadlessBrowser {
 public:
  explicit HeadlessBrowser(std::string serverBase) : _base(std::move(serverBase)) {}

  /// Runs the whole login from the authorization URL; answers the status of
  /// the app listener's page and its text.
  std::pair<int, std::string> login(const std::string& authorizationUrl, const std::string& email,
                                    const std::string& password, const std::string& webId);

  /// Opens an end-session URL, confirms it and follows the redirect back;
  /// answers the status of the last page.
  std::pair<int, std::string> confirmLogout(const std::string& endSessionUrl);

  /// Opens `url` and follows its redirects, as a browser shows a page.
  std::pair<int, std::string> open(const std::string& url);

  /// The cookies as JSON ([[name, path, value], ...]), to keep them between
  /// runs as a browser profile does, and to take them back.
  nlohmann::json cookies() const;
  void setCookies(const nlohmann::json& jar);

 private:
  HttpResponse send(const std::string& method, const std::string& url, const std::string& contentType = "",
                    const std::string& body = "");
  /// GETs `url` and follows redirects; answers the last response.
  HttpResponse follow(std::string url);
  std::string postJson(const std::string& path, const nlohmann::json& body);
  std::pair<int, std::string> formLogin(HttpResponse page, const std::string& email, const std::string& password);
  void keepCookies(const std::string& url, const HttpResponse& response);
  std::string cookiesFor(const std::string& url) const;

  std::string _base;
  std::map<std::pair<std::string, std::string>, std::string> _cookies;  // (name, path) -> value
};

}  // namespace nightdial::e2e
