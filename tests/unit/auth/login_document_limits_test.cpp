// A provider's discovery document and key set far larger or deeper than any
// real one are refused with a reason before they are parsed or kept.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "auth/oidc/id_token_validator.h"
#include "auth/oidc/oidc_exception.h"
#include "auth/oidc/provider_metadata.h"
#include "platform/net/curl_http_client.h"
#include "tests/support/loopback_server.h"

namespace nightdial {
namespace {

std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

struct HostileDocument {
  const char* name;
  std::string body;
  const char* reason;
};

/// A well-formed discovery document of `issuer` with `extra` ("name":value)
/// as its first member.
std::string discovery(const std::string& issuer, const std::string& extra) {
  return "{" + extra + R"(,"issuer":")" + issuer + R"(","authorization_endpoint":")" + issuer +
         R"(auth","token_endpoint":")" + issuer + R"(token","jwks_uri":")" + issuer + R"(jwks"})";
}

TEST(LoginDocumentLimits, ADiscoveryDocumentTooLargeOrTooDeepIsRefused) {
  test::LoopbackServer server;
  const std::string issuer = server.url("/");
  std::string body;
  server.server().Get("/.well-known/openid-configuration",
                      [&body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/json"); });
  const std::vector<HostileDocument> cases = {
      {"60 MB", discovery(issuer, R"("padding":")" + std::string(60 * 1024 * 1024, 'x') + "\""),
       "response body exceeds the limit of 262144 bytes"},
      {"nested 500,000 deep", discovery(issuer, R"("deep":)" + nested(500000)),
       "response body exceeds the limit of 262144 bytes"},
      {"nested 10,000 deep", discovery(issuer, R"("deep":)" + nested(10000)),
       "its discovery document nests deeper than 64 levels"},
  };
  CurlHttpClient http;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    body = c.body;
    try {
      fetchProviderMetadata(http, issuer);
      ADD_FAILURE() << "the document was taken";
    } catch (const OidcException& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
  }
  // The same document without the hostile member is taken.
  body = discovery(issuer, R"("note":"fine")");
  EXPECT_EQ(fetchProviderMetadata(http, issuer).tokenEndpoint, issuer + "token");
}

TEST(LoginDocumentLimits, AKeySetTooLargeOrTooDeepIsRefused) {
  test::LoopbackServer server;
  std::string body;
  server.server().Get("/jwks",
                      [&body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/json"); });
  const std::string key = R"({"kty":"EC","crv":"P-256","kid":"k","x":"AA","y":"AA"})";
  const std::vector<HostileDocument> cases = {
      {"60 MB", R"({"keys":[)" + key + R"(],"padding":")" + std::string(60 * 1024 * 1024, 'x') + "\"}",
       "response body exceeds the limit of 262144 bytes"},
      {"a key nested 10,000 deep", R"({"keys":[{"kty":"EC","kid":"k","x":)" + nested(10000) + "}]}",
       "The provider's key set nests deeper than 64 levels"},
  };
  auto http = std::make_shared<CurlHttpClient>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    body = c.body;
    JwksCache keys(http, server.url("/jwks"));
    try {
      keys.find(std::string("k"), "ES256");
      ADD_FAILURE() << "the key set was taken";
    } catch (const OidcException& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
  }
  body = R"({"keys":[)" + key + "]}";
  JwksCache keys(http, server.url("/jwks"));
  EXPECT_TRUE(keys.find(std::string("k"), "ES256"));
}

}  // namespace
}  // namespace nightdial
