#include "auth/web_id_utils.h"

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "auth/oidc/login_document_limits.h"
#include "auth/solid_auth_exceptions.h"
#include "platform/log.h"
#include "platform/outside_json.h"
#include "platform/url.h"

namespace nightdial {
namespace {

const Logger logger("gatekeep.WebIdUtils");

// The issuer an object names, or nothing when it names none.
std::optional<std::string> issuerOfObject(const nlohmann::json& object) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(WebIdUtils::kOidcIssuerIri);
  if (it == object.end() || !it->is_array() || it->empty()) return std::nullopt;
  const auto& first = it->front();
  if (!first.is_object()) return std::nullopt;
  if (const auto id = first.find("@id"); id != first.end() && id->is_string()) return id->get<std::string>();
  if (const auto value = first.find("@value"); value != first.end() && value->is_string())
    return value->get<std::string>();
  return std::nullopt;
}

// Read in place: the document's objects are not copied.
std::string issuerInJsonLd(const std::string& body) {
  const nlohmann::json parsed = parseOutsideJsonOrDiscarded(body, kWebIdProfileMaxBytes);
  if (parsed.is_discarded()) return "";
  if (!parsed.is_array()) return issuerOfObject(parsed).value_or("");
  for (const auto& object : parsed)
    if (auto issuer = issuerOfObject(object)) return *issuer;
  return "";
}

bool isTurtleSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view lower) {
  if (text.size() - at < lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i)
    if (lowerAscii(text[at + i]) != lower[i]) return false;
  return true;
}

// The first `solid:oidcIssuer <…>` of the text (the name in any case, white
// space between, one or more characters but '>' in the brackets), read in
// one pass: a profile may be long and is written by whoever serves it.
std::string issuerInTurtle(std::string_view body) {
  static constexpr std::string_view name = "solid:oidcissuer";
  for (std::size_t at = 0; at + name.size() <= body.size(); ++at) {
    if (!startsWithIgnoringCase(body, at, name)) continue;
    std::size_t i = at + name.size();
    const std::size_t spaceStart = i;
    while (i < body.size() && isTurtleSpace(body[i])) ++i;
    if (i == spaceStart || i == body.size() || body[i] != '<') continue;
    const std::size_t close = body.find('>', i + 1);
    // Without a '>' further on, no later occurrence can match either.
    if (close == std::string_view::npos) return "";
    if (close == i + 1) continue;  // "<>"
    return std::string(body.substr(i + 1, close - i - 1));
  }
  return "";
}

}  // namespace

std::string WebIdUtils::issuerInProfile(const std::string& body) {
  std::string issuer = issuerInJsonLd(body);
  // The body alone decides the format; the response's content type is not consulted.
  if (issuer.empty()) issuer = issuerInTurtle(body);
  return issuer;
}

std::string WebIdUtils::getIssuer(const std::string& webIdOrServer, HttpClient& http) {
  logger.fine("Resolving issuer for WebID: " + webIdOrServer);
  HttpRequest request;
  request.method = "GET";
  request.url = webIdOrServer;
  request.headers.set("Accept", "application/ld+json, text/turtle;q=0.9");
  // A connection of its own, closed afterwards: the profile may sit on a
  // server that the app talks to nowhere else.
  request.persistentConnection = false;
  request.maxBodyBytes = kWebIdProfileMaxBytes;
  const HttpResponse response = http.send(request);
  if (response.status != 200)
    throw SolidAuthDiscoveryException("Failed to fetch WebID profile: HTTP " + std::to_string(response.status),
                                      webIdOrServer);

  const std::string issuer = issuerInProfile(response.text());
  if (!issuer.empty()) {
    logger.fine("Resolved issuer from profile: " + issuer);
    return issuer;
  }
  const auto url = Url::parse(webIdOrServer);
  if (!url) throw SolidAuthDiscoveryException("Not an http or https address", webIdOrServer);
  const std::string origin = url->origin();
  logger.warning("No oidcIssuer found in profile for " + webIdOrServer + " \u2014 falling back to origin: " + origin);
  return origin;
}

}  // namespace nightdial
