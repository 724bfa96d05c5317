// Finding a WebID's OpenID provider, the redirect URI of a login, the
// expiry of an access token by its "exp", and the text forms that must
// never carry a token.

#include <gtest/gtest.h>

#include "auth/session/jwt_expiry.h"
#include "auth/session/redirect_uri.h"
#include "auth/solid_auth_data.h"
#include "auth/solid_auth_exceptions.h"
#include "auth/web_id_utils.h"
#include "platform/crypto/base64.h"
#include "platform/net/curl_http_client.h"
#include "tests/support/loopback_server.h"

namespace nightdial {
namespace {

TEST(WebIdIssuer, FindsTheIssuerInJsonLdTurtleOrFallsBackToTheOrigin) {
  test::LoopbackServer server;
  std::string lastAccept;
  auto serve = [&](const std::string& path, const std::string& type, const std::string& body) {
    server.server().Get(path, [&, type, body](const httplib::Request& req, httplib::Response& res) {
      lastAccept = req.get_header_value("Accept");
      res.set_content(body, type);
    });
  };
  const std::string iri = WebIdUtils::kOidcIssuerIri;
  serve("/jsonld-id", "application/ld+json",
        R"([{"@id":"x"},{"@id":"y#me",")" + iri + R"(":[{"@id":"https://idp.example/"}]}])");
  serve("/jsonld-value", "application/ld+json", R"({")" + iri + R"(":[{"@value":"https://value.example/"}]})");
  serve("/jsonld-empty", "application/ld+json", R"({")" + iri + R"(":[]})");
  serve("/turtle", "text/turtle",
        "@prefix solid: <http://www.w3.org/ns/solid/terms#>.\n<#me>\n    SOLID:oidcIssuer   <http://localhost:3000/>;\n"
        "    a <http://xmlns.com/foaf/0.1/Person>.\n");
  serve("/html", "text/html", "<html><body>A Solid server</body></html>");
  server.server().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
    res.status = 302;
    res.set_header("Location", "/turtle");
  });
  server.server().Get("/gone", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });

  CurlHttpClient http;
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
  const struct {
    const char* path;
    std::string issuer;
  } cases[] = {
      {"/jsonld-id", "https://idp.example/"},   {"/jsonld-value", "https://value.example/"},
      {"/jsonld-empty", origin},                {"/turtle", "http://localhost:3000/"},
      {"/html", origin},                        {"/moved", "http://localhost:3000/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(WebIdUtils::getIssuer(server.url(c.path), http), c.issuer);
    EXPECT_EQ(lastAccept, "application/ld+json, text/turtle;q=0.9");
  }

  try {
    WebIdUtils::getIssuer(server.url("/gone"), http);
    FAIL() << "a 404 profile gave an issuer";
  } catch (const SolidAuthDiscoveryException& error) {
    EXPECT_EQ(error.webId(), server.url("/gone"));
    EXPECT_EQ(std::string(error.what()),
              "SolidAuthDiscoveryException(" + server.url("/gone") + "): Failed to fetch WebID profile: HTTP 404");
  }
}

TEST(RedirectUri, PrefersTheLoopbackListener) {
  const struct {
    std::vector<std::string> uris;
    std::string picked;
  } cases[] = {
      {{"com.fenwright.nightdial://redirect"}, "com.fenwright.nightdial://redirect"},
      {{"com.fenwright.nightdial://redirect", "http://localhost:4400/redirect.html"},
       "http://localhost:4400/redirect.html"},
      {{"https://app.example/cb", "http://127.0.0.1:4400/r"}, "https://app.example/cb"},
      {{"http://localhost:1/a", "http://localhost:2/b"}, "http://localhost:1/a"},
  };
  for (const auto& c : cases) EXPECT_EQ(pickRedirectUri(c.uris), c.picked);
  try {
    pickRedirectUri({});
    FAIL();
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "redirectUris must not be empty");
  }
}

std::string jwtWithPayload(const std::string& payload) {
  return "eyJhbGciOiJFUzI1NiJ9." + base64UrlEncode(asBytes(payload)) + ".c2ln";
}

TEST(AccessTokenExpiry, IsJudgedByTheExpClaimAndRefusesWhatIsNoJwt) {
  using std::chrono::seconds;
  const auto now = std::chrono::system_clock::time_point(seconds(1'800'000'000));
  EXPECT_FALSE(isJwtExpired(jwtWithPayload(R"({"exp":1800000060})"), now));
  EXPECT_TRUE(isJwtExpired(jwtWithPayload(R"({"exp":1799999999})"), now));
  const struct {
    std::string token;
    const char* error;
  } refused[] = {
      {"access-1", "Invalid token"},
      {"a.b", "Invalid token"},
      {"a.b.c.d", "Invalid token"},
      {"a.%%%.c", "Invalid payload"},
      {jwtWithPayload("not json"), "Invalid payload"},
      {jwtWithPayload(R"({"sub":"no exp"})"), "Invalid payload"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.token);
    try {
      isJwtExpired(c.token, now);
      FAIL() << "accepted";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), c.error);
    }
  }
}

// An "exp" beyond what a clock time can hold (past the year 2262 in
// nanoseconds, or past any 64-bit count) lies in the future, and a huge
// negative one in the past; neither may wrap round to the other side.
TEST(AccessTokenExpiry, JudgesExpiryTimesBeyondTheClocksRange) {
  const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
  const struct {
    const char* payload;
    bool expired;
  } cases[] = {
      {R"({"exp":9300000000})", false}, {R"({"exp":1e19})", false},   {R"({"exp":1e300})", false},
      {R"({"exp":-9300000000})", true}, {R"({"exp":-1e300})", true},  {R"({"exp":18446744073709551615})", false},
      {R"({"exp":1800000000.5})", false}, {R"({"exp":1799999999.5})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    EXPECT_EQ(isJwtExpired(jwtWithPayload(c.payload), now), c.expired);
  }
}

TEST(SolidAuthTexts, NeverHoldTheTokenAndNameTheirType) {
  SolidAuthData data{"secret-access-token", "https://pod.example/alice/profile/card#me", "https://pod.example/",
                     std::chrono::system_clock::now() - std::chrono::seconds(1)};
  EXPECT_EQ(data.toString(),
            "SolidAuthData(webId: https://pod.example/alice/profile/card#me, issuer: https://pod.example/, expired: "
            "true)");
  data.expiresAt = std::chrono::system_clock::now() + std::chrono::hours(1);
  EXPECT_EQ(data.toString().find("secret"), std::string::npos);
  EXPECT_NE(data.toString().find("expired: false"), std::string::npos);
  EXPECT_STREQ(SolidAuthException("boom").what(), "SolidAuthException: boom");
  EXPECT_STREQ(SolidAuthTokenException("Login cancelled or failed.").what(),
               "SolidAuthException: Login cancelled or failed.");
  EXPECT_EQ(SolidAuthTokenException("x").message(), "x");
}

}  // namespace
}  // namespace nightdial
