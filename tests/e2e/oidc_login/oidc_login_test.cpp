// A real Solid-OIDC login with the app's OpenID Connect client: the
// Community Solid Server that tests/e2e/oidc_login.sh started, the Client
// ID document served from http://localhost:<port>/ by this test, a headless
// user agent for the browser's part, DPoP-bound tokens, and the tokens in
// the real keyring.

#include <gtest/gtest.h>

#include <future>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include "auth/dpop_key_manager.h"
#include "auth/dpop_token_generator.h"
#include "auth/oidc/dpop_token_hook.h"
#include "auth/oidc/form_encoding.h"
#include "auth/oidc/oidc_client.h"
#include "platform/keyring/libsecret_secure_store.h"
#include "platform/net/curl_http_client.h"
#include "tests/e2e/common/solid_test_server.h"
#include "tests/e2e/common/test_dpop.h"
#include "tests/e2e/common/headless_browser.h"
#include "tests/support/loopback_server.h"

namespace nightdial {
namespace {

using e2e::SolidTestServer;

using test::freeLoopbackPort;

HttpResponse podRequest(HttpClient& http, const std::string& method, const std::string& url, const std::string& token,
                        const DpopKeyManager& keys, const std::string& body = "") {
  HttpRequest request;
  request.method = method;
  request.url = url;
  if (!token.empty()) {
    request.headers.set("Authorization", "DPoP " + token);
    request.headers.set("DPoP", DpopTokenGenerator::generateForRequest(token, url, method, keys));
  }
  if (!body.empty()) {
    request.headers.set("Content-Type", "text/plain");
    request.body = bodyFromText(body);
  }
  return http.send(request);
}

TEST(OidcLoginE2e, LogsInUsesTheTokenRefreshesWithTheSameKeyAndRevokesAtLogout) {
  const SolidTestServer server = SolidTestServer::fromEnvironment();
  auto http = std::make_shared<CurlHttpClient>();

  // The Client ID document, on localhost as the server demands of plain
  // HTTP documents, naming its own URL and the listener's two URIs.
  test::LoopbackServer documents;
  const int listenerPort = freeLoopbackPort();
  const std::string clientId = "http://localhost:" + std::to_string(documents.port()) + "/client-profile.jsonld";
  const std::string redirectUri = "http://localhost:" + std::to_string(listenerPort) + "/redirect.html";
  const std::string logoutUri = "http://localhost:" + std::to_string(listenerPort) + "/logout.html";
  const nlohmann::json document = {{"@context", {"https://www.w3.org/ns/solid/oidc-context.jsonld"}},
                                   {"client_id", clientId},
                                   {"client_name", "Nightdial e2e"},
                                   {"redirect_uris", {redirectUri}},
                                   {"post_logout_redirect_uris", {logoutUri}},
                                   {"grant_types", {"authorization_code", "refresh_token"}},
                                   {"response_types", {"code"}},
                                   {"scope", "openid profile offline_access webid"},
                                   {"token_endpoint_auth_method", "none"},
                                   {"application_type", "native"}};
  documents.server().Get("/client-profile.jsonld", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(document.dump(), "application/ld+json");
  });

  auto keys = DpopKeyManager::getInstance();
  auto secure = std::make_shared<LibsecretSecureStore>();
  auto tokenStore = std::make_shared<OidcTokenStore>(secure, "_gatekeep_oidc_e2e.");
  tokenStore->clearTokens();

  OidcClientConfig config;
  config.clientId = clientId;
  config.redirectUri = redirectUri;
  config.postLogoutRedirectUri = logoutUri;
  config.loginTimeout = std::chrono::seconds(60);

  e2e::HeadlessBrowser browser(server.baseUrl);
  std::future<std::pair<int, std::string>> page;
  std::future<std::pair<int, std::string>> logoutPage;
  OidcClient* running = nullptr;
  std::string browserFailure;
  // A failure of the user agent ends the login at once, with its reason.
  auto guarded = [&](std::function<std::pair<int, std::string>()> steps) {
    try {
      return steps();
    } catch (const std::exception& error) {
      browserFailure = error.what();
      if (running) running->cancelLogin();
      return std::pair<int, std::string>{0, ""};
    }
  };
  OidcClientServices services;
  services.http = http;
  services.tokenStore = tokenStore;
  services.tokenHook = std::make_shared<DpopTokenHook>(keys);
  services.openUrl = [&](const std::string& url) {
    if (url.find("/session/end") != std::string::npos) {
      logoutPage = std::async(std::launch::async,
                              [&, url] { return guarded([&, url] { return browser.confirmLogout(url); }); });
    } else {
      page = std::async(std::launch::async, [&, url] {
        return guarded(
            [&, url] { return browser.login(url, server.alice.email, server.alice.password, server.alice.webId); });
      });
    }
    return true;
  };
  OidcClient oidc(config, server.baseUrl, services);
  running = &oidc;
  oidc.init();
  EXPECT_TRUE(oidc.metadata().authorizationResponseIssParameterSupported);

  std::optional<OidcUser> login;
  try {
    login = oidc.authorize();
  } catch (const std::exception& error) {
    if (page.valid()) page.wait();
    FAIL() << error.what() << "; the user agent: " << browserFailure;
  }
  const OidcUser& user = *login;
  const auto [status, text] = page.get();
  EXPECT_EQ(status, 200);
  EXPECT_NE(text.find("You can close this window"), std::string::npos);
  EXPECT_EQ(user.subject(), server.alice.webId);
  EXPECT_EQ(user.idTokenClaims.value("webid", ""), server.alice.webId);
  EXPECT_EQ(user.tokenType, "DPoP");
  ASSERT_TRUE(user.refreshToken);
  e2e::recordSecret(user.accessToken);
  e2e::recordSecret(*user.refreshToken);
  e2e::recordSecret(user.idToken);

  // The tokens are in the keyring.
  const auto stored = tokenStore->loadTokens();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->accessToken, user.accessToken);
  EXPECT_EQ(stored->issuer, server.baseUrl);

  // The token opens alice's private folder; without it the server says 401.
  const std::string file = server.alice.podUrl + "oidc-e2e/hello.txt";
  const HttpResponse put = podRequest(*http, "PUT", file, user.accessToken, *keys, "hello");
  EXPECT_TRUE(put.status == 201 || put.status == 205) << put.status << " " << put.text();
  EXPECT_EQ(podRequest(*http, "GET", file, "", *keys).status, 401);
  const HttpResponse got = podRequest(*http, "GET", file, user.accessToken, *keys);
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.text(), "hello");

  // A refresh with the same DPoP key gives a working token; the refreshed
  // ID token carries the login's nonce (or the client would refuse it).
  const auto refreshed = oidc.refresh();
  ASSERT_TRUE(refreshed);
  e2e::recordSecret(refreshed->accessToken);
  e2e::recordSecret(refreshed->idToken);
  EXPECT_EQ(refreshed->subject(), server.alice.webId);
  EXPECT_EQ(podRequest(*http, "GET", file, refreshed->accessToken, *keys).status, 200);
  EXPECT_EQ(tokenStore->loadTokens()->accessToken, refreshed->accessToken);

  // Logout revokes the refresh token, forgets the tokens and confirms the
  // end session in the browser, whose redirect the listener answers.
  const std::string refreshToken = *refreshed->refreshToken;
  oidc.logout();
  ASSERT_TRUE(logoutPage.valid());
  const auto [logoutStatus, logoutText] = logoutPage.get();
  EXPECT_EQ(browserFailure, "");
  EXPECT_EQ(logoutStatus, 200);
  EXPECT_NE(logoutText.find("logged out"), std::string::npos);
  EXPECT_FALSE(tokenStore->loadTokens());
  EXPECT_FALSE(oidc.currentUser());

  HttpRequest again;
  again.method = "POST";
  again.url = oidc.metadata().tokenEndpoint;
  again.headers.set("Content-Type", "application/x-www-form-urlencoded");
  again.headers.set("DPoP", DpopTokenGenerator::generateForTokenEndpoint(*keys, again.url));
  again.body = bodyFromText(
      formEncode({{"grant_type", "refresh_token"}, {"refresh_token", refreshToken}, {"client_id", clientId}}));
  const HttpResponse refused = http->send(again);
  EXPECT_EQ(refused.status, 400) << refused.text();
  EXPECT_NE(refused.text().find("invalid_grant"), std::string::npos);
}

}  // namespace
}  // namespace nightdial
