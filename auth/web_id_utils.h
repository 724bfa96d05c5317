#pragma once

#include <string>

#include "platform/net/http_client.h"

namespace nightdial {

/// Finds the OpenID provider (the issuer) of a WebID or a Solid server.
class WebIdUtils {
 public:
  /// The full IRI of the Solid terms predicate that names a WebID's issuer.
  static constexpr const char* kOidcIssuerIri = "http://www.w3.org/ns/solid/terms#oidcIssuer";

  /// GETs the profile at `webIdOrServer` (JSON-LD preferred, Turtle
  /// accepted) on a connection of its own, and answers the issuer it names:
  /// the first solid:oidcIssuer of the JSON-LD objects ("@id" or "@value"),
  /// else the first `solid:oidcIssuer <…>` of the text. A profile without
  /// one gives the address's origin, with a warning. Throws
  /// SolidAuthDiscoveryException for an answer other than 200; connection
  /// failures pass through.
  static std::string getIssuer(const std::string& webIdOrServer, HttpClient& http);

  /// The issuer named by a profile document, or empty text.
  static std::string issuerInProfile(const std::string& body);
};

}  // namespace nightdial
