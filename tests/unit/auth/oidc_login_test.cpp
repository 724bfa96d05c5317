// The OpenID Connect client against a fake provider and a scripted browser
// on loopback: the login, and every way a redirect or an ID token must be
// refused.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "auth/dpop_key_manager.h"
#include "auth/oidc/dpop_token_hook.h"
#include "auth/oidc/oidc_client.h"
#include "auth/oidc/oidc_exception.h"
#include "platform/fake/memory_secure_store.h"
#include "platform/net/curl_http_client.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/auth/dpop_test_support.h"
#include "tests/unit/auth/fake_oidc_provider.h"
#include "tests/support/captured_log.h"

namespace nightdial {
namespace {

using test::FakeOidcProvider;
using test::IdTokenFault;

// The log goes to a file of this process so that the tests can read the
// reasons logged (unless the runner asked for a log of its own).
const std::string& logFile = test::captureLogInFile("nightdial-oidc-test-");

std::string readLog() { return test::readCapturedLog(logFile); }

// Gives the first value under the name, or an empty text. A missing field and an empty one look
// alike to the caller.
std::string field(const FormFields& fields, const std::string& name) {
  for (const auto& [k, v] : fields)
    if (k == name) return v;
  return "";
}

// A URL without a question mark gives an empty list, so field() then finds nothing.
FormFields queryOf(const std::string& url) {
  const auto q = url.find('?');
  return q == std::string::npos ? FormFields{} : formDecode(url.substr(q + 1));
}

/// The browser's part: given the authorization request, the path and query
/// it is sent back with (empty: it does not come back).
using BrowserScript = std::function<std::string(FakeOidcProvider&, const FormFields&)>;

std::string goodRedirect(FakeOidcProvider& provider, const FormFields& query) {
  const FormFields auth = provider.authorizationParameters(query);
  return "/redirect.html?code=" + formEscape(provider.issueCode(auth)) + "&state=" + formEscape(field(auth, "state")) +
         "&iss=" + formEscape(provider.issuer());
}

// Runs an OidcClient against the fake provider, with tokens kept in memory. When the client opens
// a URL, a thread plays the browser: it asks script for the redirect and requests it from the
// client's loopback port. Tests set up provider and script before a login, and afterwards read
// what was opened, which pages came back and what was logged.
class OidcLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log file is shared by the tests of this process, so the place where this test begins is
    // remembered.
    logStart = readLog().size();
    keys = DpopKeyManager::getInstance();
  }
  // Runs even after a fatal assertion has left the test early. Destroying a thread that can still
  // be joined would end the process, and the threads use members of this fixture.
  void TearDown() override {
    for (auto& t : browsers)
      if (t.joinable()) t.join();
  }

  std::string newLog() const { return readLog().substr(logStart); }

  OidcClientConfig config() const {
    OidcClientConfig c;
    c.clientId = provider.clientId;
    // The port is the one the browser thread connects to, so the redirect reaches the client's own
    // listener.
    c.redirectUri = "http://localhost:" + std::to_string(port) + "/redirect.html";
    c.loginTimeout = std::chrono::seconds(10);
    return c;
  }

  // Clients made within one test share the token store, the keys and the HTTP client, which lets a
  // second client pick up the tokens of the first.
  std::unique_ptr<OidcClient> client(OidcClientConfig c) {
    OidcClientServices services;
    services.http = http;
    services.tokenStore = tokenStore;
    services.tokenHook = std::make_shared<DpopTokenHook>(keys);
    services.openUrl = [this](const std::string& url) {
      opened.push_back(url);
      // The redirect is sent from a thread of its own so that openUrl returns at once, as the
      // launch of a real browser does.
      browsers.emplace_back([this, url] {
        // The script is read here without a lock, so a test may replace it only while no browser
        // thread is running: before a login, or after joining the threads.
        const std::string target = script(provider, queryOf(url));
        if (target.empty()) return;
        httplib::Client browser("127.0.0.1", port);
        // The result is empty when the request got no answer; that is noted as status 0 with an
        // empty body.
        auto answer = browser.Get(target);
        // Browser threads add pages while the test may be reading them.
        std::lock_guard lock(pagesMutex);
        pages.emplace_back(answer ? answer->status : 0, answer ? answer->body : "");
      });
      return true;
    };
    auto made = std::make_unique<OidcClient>(std::move(c), provider.issuer(), services);
    made->init();
    return made;
  }
  std::unique_ptr<OidcClient> client() { return client(config()); }

  FakeOidcProvider provider;
  int port = test::freeLoopbackPort();
  // Kept beside the token store built on it, so that a test can lock it or look at the raw
  // entries.
  std::shared_ptr<MemorySecureStore> secure = std::make_shared<MemorySecureStore>();
  std::shared_ptr<OidcTokenStore> tokenStore = std::make_shared<OidcTokenStore>(secure);
  std::shared_ptr<HttpClient> http = std::make_shared<CurlHttpClient>();
  std::shared_ptr<const DpopKeyManager> keys;
  BrowserScript script = goodRedirect;
  std::vector<std::string> opened;
  std::vector<std::thread> browsers;
  std::mutex pagesMutex;
  std::vector<std::pair<int, std::string>> pages;
  std::size_t logStart = 0;
};

TEST_F(OidcLoginTest, LogsInWithPkceStateAndNonceAndStoresTheTokensInTheSecureStore) {
  // Both logins run in one fixture, which leaves two authorization requests in opened whose state,
  // nonce and challenge can be compared.
  for (const std::string alg : {"ES256", "RS256"}) {
    SCOPED_TRACE(alg);
    provider.idTokenAlg = alg;
    auto oidc = client();
    const OidcUser user = oidc->authorize();
    EXPECT_EQ(user.subject(), "http://localhost:9/alice/profile/card#me");
    EXPECT_EQ(user.issuer, provider.issuer());
    EXPECT_EQ(user.refreshToken.value_or(""), "refresh-1");
    EXPECT_GT(user.expiresAt, std::chrono::system_clock::now() + std::chrono::minutes(59));

    const auto stored = tokenStore->loadTokens();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->accessToken, user.accessToken);
    EXPECT_EQ(stored->issuer, provider.issuer());
    EXPECT_TRUE(secure->containsKey("_gatekeep_oidc.tokens"));
  }
  ASSERT_EQ(opened.size(), 2u);
  const FormFields first = queryOf(opened[0]);
  const FormFields second = queryOf(opened[1]);
  // A backward search limited to position 0 finds the text only at the start, so this checks the
  // beginning of the URL.
  EXPECT_EQ(opened[0].rfind(provider.discovery()["authorization_endpoint"].get<std::string>() + "?", 0), 0u);
  EXPECT_EQ(field(first, "response_type"), "code");
  EXPECT_EQ(field(first, "client_id"), provider.clientId);
  EXPECT_EQ(field(first, "redirect_uri"), config().redirectUri);
  EXPECT_EQ(field(first, "scope"), "openid profile offline_access webid");
  EXPECT_EQ(field(first, "code_challenge_method"), "S256");
  // An S256 challenge is a SHA-256 hash in base64url without padding: 32 bytes are 256 bits, and
  // at 6 bits a character they need 43 characters.
  EXPECT_EQ(field(first, "code_challenge").size(), 43u);
  // OpenID Connect ties offline_access to the user's consent, so a request with that scope has to
  // ask for it.
  EXPECT_EQ(field(first, "prompt"), "consent");
  EXPECT_GE(field(first, "state").size(), 43u);
  EXPECT_NE(field(first, "state"), field(second, "state"));
  EXPECT_NE(field(first, "nonce"), field(second, "nonce"));
  EXPECT_NE(field(first, "code_challenge"), field(second, "code_challenge"));

  // The code exchange carried a DPoP proof of the app's key for POST to the
  // token endpoint, and the browser was told it may close the window.
  ASSERT_FALSE(provider.dpopHeaders.empty());
  const auto proof = test::decodeJwt(provider.dpopHeaders.front());
  EXPECT_EQ(proof.header["jwk"], keys->publicJwk());
  EXPECT_EQ(proof.claims["htm"], "POST");
  EXPECT_EQ(proof.claims["htu"], provider.discovery()["token_endpoint"]);
  std::lock_guard lock(pagesMutex);
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages.front().first, 200);
  EXPECT_NE(pages.front().second.find("You can close this window"), std::string::npos);
  // The log line says that a code verifier was present and does not show its value.
  EXPECT_NE(newLog().find("DPoP hook: generating proof for token endpoint: " +
                          provider.discovery()["token_endpoint"].get<std::string>() +
                          " (grant_type=authorization_code, code_verifier=present, redirect_uri=" +
                          config().redirectUri + ")"),
            std::string::npos);
}

TEST_F(OidcLoginTest, NoConsentPromptWithoutOfflineAccess) {
  OidcClientConfig c = config();
  c.scopes = {"openid", "webid"};
  // This builds the request without opening a browser, so no login has to be completed.
  const AuthorizationRequest request = client(c)->newAuthorizationRequest();
  EXPECT_EQ(field(queryOf(request.url), "prompt"), "");
  EXPECT_EQ(field(queryOf(request.url), "scope"), "openid webid");
}

// One way for a login to fail. The fault lies either in the redirect or in the ID token: the cases
// with a token fault use goodRedirect, and those with a spoiled redirect leave the token alone.
struct RefusedLogin {
  const char* name;
  BrowserScript browser;
  IdTokenFault fault;
  /// The error kind, or none for a cancelled login.
  std::optional<OidcErrorKind> kind;
  // Searched for as part of the log, so a case may leave out the end of a message, such as the
  // issuer's name.
  const char* logged;
};

TEST_F(OidcLoginTest, EveryRefusedRedirectOrIdTokenFailsTheLoginWithALoggedReasonAndStoresNothing) {
  // Turns a template into a browser script. The placeholders are filled in when the login runs,
  // because the code and the state do not exist before.
  auto redirect = [](std::string query) {
    return [query](FakeOidcProvider& p, const FormFields& auth) {
      std::string q = query;
      // Replaces the first occurrence only, which is enough because no template names a
      // placeholder twice.
      auto replace = [&q](const std::string& from, const std::string& to) {
        if (const auto at = q.find(from); at != std::string::npos) q.replace(at, from.size(), to);
      };
      // The check comes first because the argument is evaluated before replace() runs: without it,
      // a code would be issued for templates that do not send one.
      if (q.find("{code}") != std::string::npos) replace("{code}", formEscape(p.issueCode(auth)));
      replace("{state}", formEscape(field(auth, "state")));
      replace("{iss}", formEscape(p.issuer()));
      return q;
    };
  };
  const std::vector<RefusedLogin> cases = {
      {"wrong state", redirect("/redirect.html?code={code}&state=forged&iss={iss}"), IdTokenFault::none,
       OidcErrorKind::callback, "the redirect's state is not the one this login sent"},
      {"missing state", redirect("/redirect.html?code={code}&iss={iss}"), IdTokenFault::none, OidcErrorKind::callback,
       "the redirect carries no state"},
      {"state twice", redirect("/redirect.html?code={code}&state={state}&state=forged&iss={iss}"), IdTokenFault::none,
       OidcErrorKind::callback, "a parameter occurs more than once"},
      {"wrong iss", redirect("/redirect.html?code={code}&state={state}&iss=http%3A%2F%2F127.0.0.1%3A1%2F"),
       IdTokenFault::none, OidcErrorKind::callback, "the redirect's issuer is http://127.0.0.1:1/"},
      {"missing iss", redirect("/redirect.html?code={code}&state={state}"), IdTokenFault::none,
       OidcErrorKind::callback, "the redirect carries no issuer"},
      {"no code", redirect("/redirect.html?state={state}&iss={iss}"), IdTokenFault::none, OidcErrorKind::callback,
       "the redirect carries no code"},
      {"provider error", redirect("/redirect.html?error=invalid_request&error_description=PKCE&state={state}&iss={iss}"),
       IdTokenFault::none, OidcErrorKind::callback, "the provider answered invalid_request: PKCE"},
      {"cancelled in the browser",
       redirect("/redirect.html?error=access_denied&error_description=User%20cancelled&state={state}&iss={iss}"),
       IdTokenFault::none, std::nullopt, "Login cancelled in the browser"},
      {"bad signature", goodRedirect, IdTokenFault::badSignature, OidcErrorKind::idToken,
       "ID token rejected: its signature does not verify"},
      {"wrong audience", goodRedirect, IdTokenFault::wrongAudience, OidcErrorKind::idToken,
       "ID token rejected: its audience does not hold this app's client ID"},
      {"wrong nonce", goodRedirect, IdTokenFault::wrongNonce, OidcErrorKind::idToken,
       "ID token rejected: its nonce is not the one this login sent"},
      {"expired", goodRedirect, IdTokenFault::expired, OidcErrorKind::idToken, "ID token rejected: it has expired"},
      {"wrong issuer", goodRedirect, IdTokenFault::wrongIssuer, OidcErrorKind::idToken,
       "ID token rejected: its issuer is not"},
      {"unknown key", goodRedirect, IdTokenFault::unknownKey, OidcErrorKind::idToken,
       "ID token rejected: the provider has no ES256 key named \"gone\""},
      {"unsigned", goodRedirect, IdTokenFault::noneAlg, OidcErrorKind::idToken,
       "ID token rejected: it is signed with \"none\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only what this case adds to the log is searched; a reason logged by an earlier case could
    // otherwise satisfy it.
    const std::size_t before = readLog().size();
    script = c.browser;
    provider.fault = c.fault;
    auto oidc = client();
    if (c.kind) {
      try {
        oidc->authorize();
        ADD_FAILURE() << "the login succeeded";
      } catch (const OidcException& error) {
        EXPECT_EQ(error.kind(), *c.kind) << error.what();
      }
    } else {
      // A cancelled login has an exception type of its own, so it can be told from a failed one
      // without reading the kind.
      EXPECT_THROW(oidc->authorize(), OidcLoginCancelled);
    }
    EXPECT_NE(readLog().substr(before).find(c.logged), std::string::npos) << readLog().substr(before);
    EXPECT_FALSE(tokenStore->loadTokens());
    EXPECT_FALSE(oidc->currentUser());
    // The threads must have ended before the next round assigns script, which they read.
    for (auto& t : browsers) t.join();
    browsers.clear();
  }
  // A refused redirect tells the browser so.
  std::lock_guard lock(pagesMutex);
  // Each case's thread is joined before the next case starts, so the first page belongs to "wrong
  // state".
  EXPECT_EQ(pages.front().first, 400);
  EXPECT_NE(pages.front().second.find("could not complete the login"), std::string::npos);
}

TEST_F(OidcLoginTest, ARequestOnAnotherPathIsRefusedAndTheLoginEndsAsCancelledWhenTheTimeRunsOut) {
  script = [](FakeOidcProvider& p, const FormFields& auth) {
    return "/other.html?code=" + formEscape(p.issueCode(auth)) + "&state=" + formEscape(field(auth, "state")) +
           "&iss=" + formEscape(p.issuer());
  };
  OidcClientConfig c = config();
  // The stray request does not end the login, so the test lasts for the whole time-out; one second
  // keeps it short.
  c.loginTimeout = std::chrono::seconds(1);
  auto oidc = client(c);
  EXPECT_THROW(oidc->authorize(), OidcLoginCancelled);
  for (auto& t : browsers) t.join();
  browsers.clear();
  std::lock_guard lock(pagesMutex);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].first, 404);
  // The request carried a genuine code, state and issuer, yet the wrong path alone kept the code
  // from being exchanged.
  EXPECT_TRUE(provider.exchangedCodes.empty());
  const std::string log = newLog();
  EXPECT_NE(log.find("Refused a request on another path than the redirect's: /other.html"), std::string::npos);
  EXPECT_NE(log.find("no redirect came back within 1 s"), std::string::npos);
  EXPECT_FALSE(tokenStore->loadTokens());
}

TEST_F(OidcLoginTest, ARefusedCodeExchangeIsLoggedAndNamesTheEndpoint) {
  provider.refuseCodeExchange = true;
  auto oidc = client();
  try {
    oidc->authorize();
    FAIL() << "the login succeeded";
  } catch (const OidcException& error) {
    // The message joins the endpoint with the provider's error code and description; the log line
    // checked below repeats the last two.
    EXPECT_EQ(std::string(error.what()), "The code exchange at " +
                                             provider.discovery()["token_endpoint"].get<std::string>() +
                                             " failed: invalid_grant: grant request is invalid");
  }
  EXPECT_NE(newLog().find("SEVERE: gatekeep.SolidOidcManagerFactory: Token endpoint rejected the code exchange: "
                          "invalid_grant: grant request is invalid"),
            std::string::npos)
      << newLog();
  EXPECT_FALSE(tokenStore->loadTokens());
}

TEST_F(OidcLoginTest, RefreshesBeforeExpiryWithTheSameDpopKeyAndKeepsTheOriginalNonce) {
  provider.expiresIn = 30;  // inside the 60-second margin
  auto oidc = client();
  const OidcUser first = oidc->authorize();
  // With 30 seconds left and a margin of 60, the token already counts as due, so this call
  // refreshes it.
  const auto current = oidc->currentUser();
  ASSERT_TRUE(current);
  EXPECT_NE(current->accessToken, first.accessToken);
  EXPECT_EQ(current->refreshToken.value_or(""), "refresh-1");  // not rotated: the one held stays
  EXPECT_EQ(tokenStore->loadTokens()->accessToken, current->accessToken);
  ASSERT_EQ(provider.grantTypes, (std::vector<std::string>{"authorization_code", "refresh_token"}));
  // The first proof belongs to the code exchange and the second to the refresh. DPoP binds tokens
  // to a key, so both must carry the same one.
  EXPECT_EQ(test::decodeJwt(provider.dpopHeaders[1]).header["jwk"], test::decodeJwt(provider.dpopHeaders[0]).header["jwk"]);

  // A token far from expiry is handed out as it is.
  provider.expiresIn = 3600;
  // An explicit refresh() asks the provider however long the token still lasts. It is the third
  // token request; the count staying at 3 shows that currentUser() added none.
  ASSERT_TRUE(oidc->refresh());
  const auto again = oidc->currentUser();
  EXPECT_EQ(provider.grantTypes.size(), 3u);
  ASSERT_TRUE(again);

  // A refreshed ID token with another nonce is refused; the user is gone.
  provider.expiresIn = 30;
  // This refresh still succeeds and leaves a token with 30 seconds, so the next currentUser() has
  // to refresh again and meets the fault set in between.
  ASSERT_TRUE(oidc->refresh());
  provider.refreshFault = IdTokenFault::wrongNonce;
  EXPECT_FALSE(oidc->currentUser());
  EXPECT_NE(newLog().find("The tokens could not be refreshed: The ID token was rejected: its nonce"),
            std::string::npos);
}

TEST_F(OidcLoginTest, ARefreshedIdTokenMayLeaveOutTheNonceButNeverNamesAnotherNonceOrWebId) {
  struct Case {
    IdTokenFault fault;
    bool accepted;
    const char* logged;
  };
  const std::vector<Case> cases{
      {IdTokenFault::none, true, ""},
      {IdTokenFault::noNonce, true, ""},
      {IdTokenFault::wrongNonce, false, "its nonce is not the one this login sent"},
      {IdTokenFault::otherWebId, false, "it names another WebID than the login did"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    provider.refreshFault = IdTokenFault::none;
    provider.expiresIn = 30;  // inside the refresh margin
    auto oidc = client();
    const OidcUser first = oidc->authorize();
    provider.refreshFault = c.fault;
    const auto current = oidc->currentUser();
    EXPECT_EQ(current.has_value(), c.accepted);
    if (c.accepted) {
      ASSERT_TRUE(current);
      EXPECT_NE(current->accessToken, first.accessToken) << "not refreshed";
      EXPECT_EQ(current->idTokenClaims["webid"], first.idTokenClaims["webid"]);
      // The next refresh still holds the login's nonce, not an empty one.
      provider.refreshFault = IdTokenFault::none;
      EXPECT_TRUE(oidc->refresh());
    } else {
      EXPECT_NE(newLog().find(c.logged), std::string::npos);
    }
    for (auto& t : browsers) t.join();
    browsers.clear();
  }
}

TEST_F(OidcLoginTest, TheEndSessionListenerLetsGoOfItsPortAfterItsRedirectOrItsTimeLimit) {
  OidcClientConfig c = config();
  c.postLogoutRedirectUri = "http://localhost:" + std::to_string(port) + "/logout.html";
  c.logoutTimeout = std::chrono::seconds(1);
  // The port is free when another listener can take it, as a second
  // instance's login would.
  auto portFree = [&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      try {
        RedirectListener taken("http://localhost:" + std::to_string(port) + "/redirect.html", RedirectExpectation{});
        return true;
      } catch (const OidcException&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    return false;
  };
  for (const bool browserComesBack : {true, false}) {
    SCOPED_TRACE(browserComesBack ? "the redirect came" : "no redirect");
    auto oidc = client(c);
    oidc->authorize();
    for (auto& t : browsers) t.join();
    browsers.clear();
    script = [browserComesBack](FakeOidcProvider&, const FormFields& endSession) {
      return browserComesBack ? "/logout.html?state=" + formEscape(field(endSession, "state")) : std::string();
    };
    oidc->logout();
    for (auto& t : browsers) t.join();
    browsers.clear();
    if (browserComesBack) {
      std::lock_guard lock(pagesMutex);
      ASSERT_FALSE(pages.empty());
      EXPECT_EQ(pages.back().first, 200);
    }
    // The client lives on (the session keeps it until the next login).
    EXPECT_TRUE(portFree()) << "the end-session listener still holds port " << port;
    script = goodRedirect;
  }
}

TEST_F(OidcLoginTest, AProviderThatRequiresPushedRequestsGetsThemWithADpopProofAndTheBrowserOnlyTheirReference) {
  provider.requirePar = true;
  auto oidc = client();
  const OidcUser user = oidc->authorize();
  EXPECT_FALSE(user.accessToken.empty());
  ASSERT_EQ(opened.size(), 1u);
  // The browser's request names the client and the pushed request only.
  const FormFields query = queryOf(opened[0]);
  ASSERT_EQ(query.size(), 2u) << opened[0];
  EXPECT_EQ(field(query, "client_id"), provider.clientId);
  EXPECT_EQ(field(query, "request_uri").rfind("urn:ietf:params:oauth:request_uri:", 0), 0u);
  EXPECT_EQ(opened[0].find("code_challenge"), std::string::npos);
  // The pushed request carried a DPoP proof for POST to its endpoint, made
  // with the key the tokens are bound to.
  ASSERT_EQ(provider.parDpopHeaders.size(), 1u);
  const auto proof = test::decodeJwt(provider.parDpopHeaders[0]);
  EXPECT_EQ(proof.claims["htm"], "POST");
  EXPECT_EQ(proof.claims["htu"], provider.discovery()["pushed_authorization_request_endpoint"]);
  ASSERT_FALSE(provider.dpopHeaders.empty());
  EXPECT_EQ(proof.header["jwk"], test::decodeJwt(provider.dpopHeaders[0]).header["jwk"]);
}

TEST_F(OidcLoginTest, ARefusedPushedRequestFailsTheLoginWithoutOpeningTheBrowser) {
  provider.requirePar = true;
  OidcClientConfig c = config();
  auto oidc = client(c);
  provider.clientId = "http://localhost:9/another-client.jsonld";  // the provider no longer knows this client
  try {
    oidc->authorize();
    FAIL() << "the login went on";
  } catch (const OidcException& error) {
    EXPECT_EQ(error.kind(), OidcErrorKind::tokenEndpoint);
    EXPECT_NE(std::string(error.what()).find("The pushed authorization request at "), std::string::npos);
    EXPECT_NE(std::string(error.what()).find("invalid_client"), std::string::npos);
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(OidcLoginTest, ANewClientRestoresTheStoredTokensWithoutTheBrowser) {
  // The first client is gone after this statement; what the second one knows must come from the
  // token store.
  const OidcUser user = client()->authorize();
  opened.clear();
  auto restored = client();
  const auto current = restored->currentUser();
  ASSERT_TRUE(current);
  EXPECT_EQ(current->accessToken, user.accessToken);
  EXPECT_EQ(current->subject(), user.subject());
  EXPECT_TRUE(opened.empty());
}

TEST_F(OidcLoginTest, LogoutRevokesTheRefreshTokenOpensTheEndSessionPageAndAnswersItsRedirect) {
  OidcClientConfig c = config();
  c.postLogoutRedirectUri = "http://localhost:" + std::to_string(port) + "/logout.html";
  auto oidc = client(c);
  const OidcUser user = oidc->authorize();
  // The login's thread has to finish before script is replaced. It also fixes the order of pages:
  // the login's page first, the logout's second.
  for (auto& t : browsers) t.join();
  browsers.clear();

  script = [](FakeOidcProvider&, const FormFields& endSession) {
    return "/logout.html?state=" + formEscape(field(endSession, "state"));
  };
  oidc->logout();
  for (auto& t : browsers) t.join();
  browsers.clear();
  // The token is searched for among the revoked ones, so revoking others as well would not fail
  // the test.
  EXPECT_NE(std::find(provider.revoked.begin(), provider.revoked.end(), "refresh-1"), provider.revoked.end());
  EXPECT_FALSE(tokenStore->loadTokens());
  EXPECT_FALSE(oidc->currentUser());
  ASSERT_EQ(opened.size(), 2u);
  const FormFields end = queryOf(opened[1]);
  EXPECT_EQ(opened[1].rfind(provider.discovery()["end_session_endpoint"].get<std::string>() + "?", 0), 0u);
  // The ID token tells the provider which session is to end.
  EXPECT_EQ(field(end, "id_token_hint"), user.idToken);
  EXPECT_EQ(field(end, "post_logout_redirect_uri"), *c.postLogoutRedirectUri);
  EXPECT_FALSE(field(end, "state").empty());
  std::lock_guard lock(pagesMutex);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].first, 200);
  EXPECT_NE(pages[1].second.find("logged out"), std::string::npos);
}

TEST_F(OidcLoginTest, LogoutWithoutAPostLogoutRedirectEndsOnTheDeviceAndIgnoresARevocationFailure) {
  auto oidc = client();
  oidc->authorize();
  provider.failRevocation = true;
  EXPECT_NO_THROW(oidc->logout());
  // The one URL opened is the login's: without a post-logout redirect no end-session page is
  // shown.
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_FALSE(tokenStore->loadTokens());
}

TEST_F(OidcLoginTest, ALockedKeyringFailsTheLoginWithARecognisableError) {
  // The client has to be made before the store is locked, because making one already fails on a
  // locked store, as the last line of this test checks.
  auto oidc = client();
  secure->setLocked(true);
  try {
    oidc->authorize();
    FAIL() << "the login succeeded";
  } catch (const SecureStoreError& error) {
    EXPECT_TRUE(error.isLocked());
    EXPECT_EQ(std::string(error.what()).rfind("KeyringLocked: ", 0), 0u);
  }
  EXPECT_THROW(client(), SecureStoreError);
}

TEST_F(OidcLoginTest, NoTokenCodeOrVerifierIsLogged) {
  OidcClientConfig c = config();
  c.postLogoutRedirectUri = "http://localhost:" + std::to_string(port) + "/logout.html";
  auto oidc = client(c);
  const OidcUser user = oidc->authorize();
  const auto refreshed = oidc->refresh();
  ASSERT_TRUE(refreshed);
  for (auto& t : browsers) t.join();
  browsers.clear();
  script = [](FakeOidcProvider&, const FormFields&) { return std::string(); };
  oidc->logout();
  const std::string log = newLog();
  // Everything after this checks that something is absent, which an empty log would pass; this
  // line proves that the login was logged at all.
  ASSERT_NE(log.find("Login complete"), std::string::npos);
  for (const std::string& secret : {user.accessToken, refreshed->accessToken, std::string("refresh-1"), user.idToken,
                                    refreshed->idToken, std::string("code-1")})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  const FormFields auth = queryOf(opened[0]);
  // After a login and a refresh there is one verifier, because a refresh does not send any.
  ASSERT_EQ(provider.verifiers.size(), 1u);
  EXPECT_EQ(log.find(provider.verifiers[0]), std::string::npos) << "verifier";
  for (const auto& name : {"state", "nonce", "code_challenge"})
    EXPECT_EQ(log.find(field(auth, name)), std::string::npos) << name;
}

}  // namespace
}  // namespace nightdial
