#include "platform/net/redirect_policy.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string_view>

#include "platform/utf8_case.h"

namespace nightdial {
namespace {

// One list serves both to detect credentials and to strip them before a hop, so a field added here
// counts for both.
constexpr std::array<std::string_view, 4> kCredentialFields = {"Authorization", "DPoP", "Cookie",
                                                                "Proxy-Authorization"};

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

struct UrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlFree>;

// Gives nothing both for an absent part and for a failed call. libcurl allocates the text, so it
// is copied and then released with curl_free.
std::optional<std::string> part(CURLU* url, CURLUPart which, unsigned flags = 0) {
  char* text = nullptr;
  if (curl_url_get(url, which, &text, flags) != CURLUE_OK || !text) return std::nullopt;
  std::string value(text);
  curl_free(text);
  return value;
}

struct Origin {
  std::string scheme, host, port;
  bool operator==(const Origin&) const = default;
};

std::optional<Origin> originOf(CURLU* url) {
  auto scheme = part(url, CURLUPART_SCHEME);
  auto host = part(url, CURLUPART_HOST);
  auto port = part(url, CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || !port) return std::nullopt;
  return Origin{asciiToLower(*scheme), asciiToLower(*host), *port};
}

/// libcurl's URL parser resolves a relative reference against the URL a
/// handle already holds (RFC 3986, section 5), which is what a Location
/// needs; it is the parser that sends the request, so both read the URL
/// the same way.
UrlHandle parse(const std::string& url) {
  UrlHandle handle(curl_url());
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return nullptr;
  return handle;
}

bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

bool carriesCredentials(const HttpRequest& request) {
  // A way to make credentials counts even when no credential field is set.
  if (request.reauthorize) return true;
  return std::any_of(kCredentialFields.begin(), kCredentialFields.end(),
                     [&](std::string_view name) { return request.headers.contains(name); });
}

std::optional<HttpRequest> nextRedirectHop(const HttpRequest& sent, const HttpResponse& answer) {
  if (!isRedirect(answer.status)) return std::nullopt;
  const std::string method = upper(sent.method);
  if (method != "GET" && method != "HEAD") return std::nullopt;
  const auto location = answer.headers.get("Location");
  if (!location || location->empty()) return std::nullopt;

  const std::string& from = answer.url.empty() ? sent.url : answer.url;
  UrlHandle base = parse(from);
  if (!base) return std::nullopt;
  const auto fromOrigin = originOf(base.get());
  // A second handle is needed because setting the Location overwrites what the handle holds, and
  // the origin that answered must be read from the unchanged URL. From the path "/x/y", a Location
  // of "../z" leads to "/z".
  UrlHandle target = parse(from);
  if (!target || curl_url_set(target.get(), CURLUPART_URL, location->c_str(), 0) != CURLUE_OK) return std::nullopt;
  const auto toOrigin = originOf(target.get());
  auto url = part(target.get(), CURLUPART_URL);
  if (!fromOrigin || !toOrigin || !url) return std::nullopt;
  // Checked after resolving, since a relative Location takes its scheme from the base URL.
  if (toOrigin->scheme != "http" && toOrigin->scheme != "https") return std::nullopt;
  // The fragment names a part of the answer, not of the request.
  if (const auto hash = url->find('#'); hash != std::string::npos) url->erase(hash);

  const bool credentials = carriesCredentials(sent);
  // With credentials both conditions must hold: the same origin, and a reauthorize to call. Past
  // this line the call to reauthorize below cannot meet an empty function.
  if (credentials && (*toOrigin != *fromOrigin || !sent.reauthorize)) return std::nullopt;

  // The fields are copied one by one, which leaves the body empty. The method keeps the caller's
  // spelling, while reauthorize gets it in upper case.
  HttpRequest next;
  next.method = sent.method;
  next.url = *url;
  next.headers = sent.headers;
  next.persistentConnection = sent.persistentConnection;
  next.timeout = sent.timeout;
  next.maxBodyBytes = sent.maxBodyBytes;
  next.reauthorize = sent.reauthorize;
  if (credentials) {
    // All old credentials go before the fresh ones are set, because reauthorize may return fewer
    // fields: an old Cookie is dropped even when only Authorization and DPoP come back.
    for (std::string_view name : kCredentialFields) next.headers.remove(name);
    const HttpHeaders fresh = sent.reauthorize(next.url, method);
    for (const auto& [name, value] : fresh.fields()) next.headers.set(name, value);
  }
  return next;
}

}  // namespace nightdial
