#include "tests/e2e/common/headless_browser.h"

#include <httplib.h>

#include <cctype>
#include <regex>
#include <stdexcept>

#include "platform/url.h"

namespace nightdial::e2e {
namespace {

// Strips spaces at both ends and leaves inner ones: " a b " gives first 1 and last 3, so three
// characters, "a b". Text of nothing but spaces becomes empty.
std::string trim(std::string text) {
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// A form value, percent-encoded as a browser posts it.
std::string formEscape(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

void HeadlessBrowser::keepCookies(const std::string& url, const HttpResponse& response) {
  const auto parsed = Url::parse(url);
  for (const std::string& header : response.headers.getAll("Set-Cookie")) {
    // Without a semicolon this is npos: the substr below then takes the whole header as the pair,
    // and the attribute loop is not entered.
    const auto semicolon = header.find(';');
    const std::string pair = header.substr(0, semicolon);
    // The first "=" splits the pair, so a value may itself contain "=", as padded base64 does.
    const auto eq = pair.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = trim(pair.substr(0, eq));
    const std::string value = trim(pair.substr(eq + 1));
    std::string path = "/";
    bool expired = false;
    std::size_t at = semicolon;
    while (at != std::string::npos) {
      const auto next = header.find(';', at + 1);
      // The text between two semicolons. For "a=1; path=/x" the semicolon is at 3 and there is no
      // next one, so the rest, " path=/x", is trimmed and cut after five characters to "/x".
      const std::string attribute = trim(header.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
      if (attribute.rfind("path=", 0) == 0 || attribute.rfind("Path=", 0) == 0) path = attribute.substr(5);
      if (attribute.find("1970") != std::string::npos || attribute == "Max-Age=0" || attribute == "max-age=0")
        expired = true;
      at = next;
    }
    // An empty or relative path falls back to the folder of the request: for "/idp/login" the last
    // slash is at 4, which gives "/idp/".
    if (path.empty() || path[0] != '/') {
      const std::string& requestPath = parsed ? parsed->path() : std::string("/");
      path = requestPath.substr(0, requestPath.rfind('/') + 1);
    }
    // Name and path together are the key, so an expiry removes the entry with the same path and
    // leaves a cookie of that name under another path alone.
    if (expired)
      _cookies.erase({name, path});
    else
      _cookies[{name, path}] = value;
  }
}

std::string HeadlessBrowser::cookiesFor(const std::string& url) const {
  const auto parsed = Url::parse(url);
  if (!parsed) return "";
  std::string header;
  for (const auto& [key, value] : _cookies) {
    const auto& [name, path] = key;
    const std::string& requestPath = parsed->path();
    // A prefix counts only at a segment border: "/idp" matches "/idp/auth" but not "/idpx". The
    // equal case is tested first, so in the second one the request path is longer than the cookie
    // path and the index stays inside it.
    const bool matches = requestPath == path ||
                         (requestPath.rfind(path, 0) == 0 && (path.back() == '/' || requestPath[path.size()] == '/'));
    if (!matches) continue;
    header += (header.empty() ? "" : "; ") + name + "=" + value;
  }
  return header;
}

// Makes a single request without following redirects. A transport failure throws, while an HTTP
// error status is returned for the caller to judge.
HttpResponse HeadlessBrowser::send(const std::string& method, const std::string& url, const std::string& contentType,
                                   const std::string& body) {
  // cpp-httplib rather than the app's client: a browser sees every
  // redirect and keeps the cookies each one sets, where the app's client
  // follows redirects itself.
  const auto parsed = Url::parse(url);
  if (!parsed) throw std::runtime_error("not a URL: " + url);
  httplib::Client client(parsed->origin());
  client.set_read_timeout(30, 0);
  httplib::Headers headers{
      {"Accept", contentType == "application/json" ? "application/json" : "text/html,application/json"}};
  const std::string cookies = cookiesFor(url);
  if (!cookies.empty()) headers.emplace("Cookie", cookies);
  // The parsed URL holds path and query apart, so the "?" has to be put back.
  const std::string target = parsed->path() + (parsed->query() ? "?" + *parsed->query() : "");
  auto result = method == "POST" ? client.Post(target.c_str(), headers, body, contentType.c_str())
                                 : client.Get(target.c_str(), headers);
  if (!result) throw std::runtime_error(method + " " + url + " failed: " + httplib::to_string(result.error()));
  HttpResponse response;
  response.status = result->status;
  // httplib keeps repeated headers as separate entries; they are added one by one because a
  // response may carry several Set-Cookie lines.
  for (const auto& [name, value] : result->headers) response.headers.add(name, value);
  response.body = bodyFromText(result->body);
  response.url = url;
  // Stored before returning, so that the next hop already sends what this one set.
  keepCookies(url, response);
  return response;
}

HttpResponse HeadlessBrowser::follow(std::string url) {
  // At most ten GETs; if the tenth still answers with a redirect, the loop ends in the exception
  // below.
  for (int hops = 0; hops < 10; ++hops) {
    HttpResponse response = send("GET", url);
    if (response.status < 300 || response.status >= 400) return response;
    const auto location = response.headers.get("Location");
    if (!location) throw std::runtime_error("a redirect without Location from " + url);
    // Location may be relative, so it is resolved against the URL of this hop, not the first one.
    // The parse can be dereferenced because send() has already thrown for a URL that does not
    // parse.
    const auto next = Url::parse(url)->resolve(*location);
    if (!next) throw std::runtime_error("an unusable Location: " + *location);
    url = next->text();
  }
  throw std::runtime_error("too many redirects");
}

// The next address comes from the "location" member of the JSON body, not from a header. A status
// other than 200 throws, and so does a body without that member.
std::string HeadlessBrowser::postJson(const std::string& path, const nlohmann::json& body) {
  const std::string url = _base + path;
  const HttpResponse response = send("POST", url, "application/json", body.dump());
  if (response.status != 200)
    throw std::runtime_error("POST " + url + " answered " + std::to_string(response.status) + ": " + response.text());
  return nlohmann::json::parse(response.text()).at("location").get<std::string>();
}

std::pair<int, std::string> HeadlessBrowser::formLogin(HttpResponse page, const std::string& email,
                                                       const std::string& password) {
  // Each page is a form for one prompt, posted to the page's own address
  // and a step name; the last redirect leads to the app's redirect URI.
  for (int step = 0; step < 4; ++step) {
    const auto at = Url::parse(page.url);
    if (!at || at->path().rfind("/interaction/", 0) != 0) break;
    const bool asksPassword = page.text().find("name=\"password\"") != std::string::npos;
    const std::string action = page.url + (asksPassword ? "/login" : "/confirm");
    const HttpResponse posted =
        send("POST", action, "application/x-www-form-urlencoded",
             asksPassword ? "email=" + formEscape(email) + "&password=" + formEscape(password) : "");
    const auto location = posted.headers.get("Location");
    if (posted.status < 300 || posted.status >= 400 || !location)
      throw std::runtime_error("POST " + action + " answered " + std::to_string(posted.status));
    page = follow(Url::parse(action)->resolve(*location)->text());
  }
  return {page.status, page.text()};
}

std::pair<int, std::string> HeadlessBrowser::login(const std::string& authorizationUrl, const std::string& email,
                                                   const std::string& password, const std::string& webId) {
  // Each step's location leads back to the authorization endpoint, which
  // sends the browser to the account pages for the next prompt, and, once
  // consent is given, to the app's redirect URI. A provider with plain
  // interaction forms (the tests' second provider) goes its own way.
  HttpResponse first = follow(authorizationUrl);
  if (const auto at = Url::parse(first.url); at && at->path().rfind("/interaction/", 0) == 0)
    return formLogin(std::move(first), email, password);
  follow(postJson(".account/login/password/", {{"email", email}, {"password", password}, {"remember", true}}));
  follow(postJson(".account/oidc/pick-webid/", {{"webId", webId}, {"remember", true}}));
  const HttpResponse last = follow(postJson(".account/oidc/consent/", {{"remember", true}}));
  return {last.status, last.text()};
}

std::pair<int, std::string> HeadlessBrowser::confirmLogout(const std::string& endSessionUrl) {
  const HttpResponse page = follow(endSessionUrl);
  std::smatch match;
  // The match refers into this string, so it must stay alive until the token is read from
  // match[1].
  const std::string html = page.text();
  if (!std::regex_search(html, match, std::regex(R"(name="xsrf"\s+value="([^"]+)\")")))
    throw std::runtime_error("the end-session page has no xsrf field (HTTP " + std::to_string(page.status) + ")");
  const HttpResponse confirm =
      send("POST", _base + ".oidc/session/end/confirm", "application/x-www-form-urlencoded",
           "xsrf=" + match[1].str() + "&logout=yes");
  // Success is a redirect here, so even a 200 page counts as a failed confirmation.
  if (confirm.status < 300 || confirm.status >= 400)
    throw std::runtime_error("the end-session confirmation answered " + std::to_string(confirm.status));
  const auto location = confirm.headers.get("Location");
  const HttpResponse last = follow(Url::parse(_base)->resolve(location.value_or(""))->text());
  return {last.status, last.text()};
}

std::pair<int, std::string> HeadlessBrowser::open(const std::string& url) {
  const HttpResponse last = follow(url);
  return {last.status, last.text()};
}

nlohmann::json HeadlessBrowser::cookies() const {
  nlohmann::json jar = nlohmann::json::array();
  for (const auto& [key, value] : _cookies) jar.push_back({key.first, key.second, value});
  return jar;
}

// Replaces the whole jar instead of merging into it. An entry of the wrong shape throws after the
// old cookies are gone.
void HeadlessBrowser::setCookies(const nlohmann::json& jar) {
  _cookies.clear();
  for (const auto& entry : jar)
    _cookies[{entry.at(0).get<std::string>(), entry.at(1).get<std::string>()}] = entry.at(2).get<std::string>();
}

}  // namespace nightdial::e2e
