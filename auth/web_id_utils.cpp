/*
 * Finds the issuer behind a WebID or server address by fetching it and searching the answer.
 * getIssuer sends one GET and hands the body to issuerInProfile, which tries the JSON-LD reader
 * first and the Turtle one second. Empty text means "nothing found" throughout and moves the
 * search to its next step, the last being the address's own origin.
 */
#include "auth/web_id_utils.h"

#include <regex>

#include <nlohmann/json.hpp>

#include "auth/solid_auth_exceptions.h"
#include "platform/log.h"
#include "platform/url.h"

namespace nightdial {
namespace {

const Logger logger("gatekeep.WebIdUtils");

std::string issuerInJsonLd(const std::string& body) {
  const nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
  // Turtle text ends here as a normal case, since it is not JSON.
  if (parsed.is_discarded()) return "";
  // A lone object is wrapped, so {…} and [{…}] go through the same loop.
  const nlohmann::json objects = parsed.is_array() ? parsed : nlohmann::json::array({parsed});
  for (const auto& object : objects) {
    if (!object.is_object()) continue;
    // The key must be the full IRI on a top-level object, as in expanded JSON-LD.
    const auto it = object.find(WebIdUtils::kOidcIssuerIri);
    if (it == object.end() || !it->is_array() || it->empty()) continue;
    const auto& first = it->front();
    if (!first.is_object()) continue;
    // "@id" wins over "@value"; an entry with neither as a string leaves the search to the next
    // object.
    if (const auto id = first.find("@id"); id != first.end() && id->is_string()) return id->get<std::string>();
    if (const auto value = first.find("@value"); value != first.end() && value->is_string())
      return value->get<std::string>();
  }
  return "";
}

std::string issuerInTurtle(const std::string& body) {
  // Compiled once, on first use. The prefix must be spelled "solid:", in either case.
  static const std::regex pattern(R"(solid:oidcIssuer\s+<([^>]+)>)", std::regex::icase);
  std::smatch match;
  if (std::regex_search(body, match, pattern)) return match[1].str();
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
