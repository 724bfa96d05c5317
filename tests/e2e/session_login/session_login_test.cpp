// The app-side Solid session against the Community Solid Server that
// tests/e2e/session_login.sh started and the real keyring: a login with the
// headless user agent as the browser, a refresh of a token that expires
// within two minutes, a restore in a fresh session state, and logout with
// and without the browser's end-session page.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "auth/dpop_key_manager.h"
#include "auth/oidc/oidc_token_store.h"
#include "auth/session/solid_session.h"
#include "auth/solid_auth_session_store.h"
#include "platform/keyring/libsecret_secure_store.h"
#include "platform/net/curl_http_client.h"
#include "pod/http/pod_http_client.h"
#include "pod/http/rest_client.h"
#include "tests/e2e/common/solid_test_server.h"
#include "tests/e2e/common/test_dpop.h"
#include "tests/e2e/common/headless_browser.h"
#include "tests/support/loopback_server.h"

namespace nightdial {
namespace {

using e2e::SolidTestServer;

using test::freeLoopbackPort;

// Sends one request and gives back only its status code. With null `tokens` it goes out
// unauthenticated, and with an empty `body` it has no body and no Content-Type. A DPoP proof is
// bound to one method and URL, so `tokens` must have been fetched for the same `method` and `url`
// passed here.
int status(HttpClient& http, const std::string& method, const std::string& url, const RequestTokens* tokens,
           const std::string& body = "") {
  HttpRequest request;
  request.method = method;
  request.url = url;
  if (tokens) {
    request.headers.set("Authorization", "DPoP " + tokens->accessToken);
    request.headers.set("DPoP", tokens->dpopProof);
  }
  if (!body.empty()) {
    request.headers.set("Content-Type", "text/plain");
    request.body = bodyFromText(body);
  }
  return http.send(request).status;
}

class SessionLoginE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    // The client_id is the URL this very document is served from, as Solid-OIDC requires of a
    // client identifier document. The refresh_token grant and the offline_access scope are what
    // let the provider issue a refresh token, which the later refresh depends on.
    document = {{"@context", {"https://www.w3.org/ns/solid/oidc-context.jsonld"}},
                {"client_id", clientId},
                {"client_name", "Nightdial session e2e"},
                {"redirect_uris", {redirectUri}},
                {"post_logout_redirect_uris", {redirectUri}},
                {"grant_types", {"authorization_code", "refresh_token"}},
                {"response_types", {"code"}},
                {"scope", "openid profile offline_access webid"},
                {"token_endpoint_auth_method", "none"},
                {"application_type", "native"}};
    // The text is produced at each request from the `document` member, so that member has to be
    // filled before a login makes the provider fetch it.
    documents.server().Get("/client-profile.jsonld", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(document.dump(), "application/ld+json");
    });
    ServerClock::shared().setHttpClient(http);
    setPodHttpTransport(http);
    // The keyring outlives the process, so a login stored by an earlier run would otherwise still
    // be there when this one starts.
    for (const char* key : {"_gatekeep_data", "_gatekeep_oidc.tokens"}) secure->remove(key);
  }
  // The page tasks use the fixture's members from their own threads. `browserFailure` and
  // `failureMutex` are declared after `pages` and so destroyed before it; waiting here keeps a
  // late task from touching them afterwards. A future that was moved out is no longer valid and is
  // skipped.
  void TearDown() override {
    for (auto& page : pages)
      if (page.valid()) page.wait();
  }

  /// The browser: the login pages as alice, or the end-session page
  /// confirmed.
  bool openUrl(const std::string& url) {
    // Guards the counters and `pages`, which the test body also reads through `opens()` and
    // directly.
    std::lock_guard lock(mutex);
    ++browserOpens;
    if (url.find("/session/end") != std::string::npos) {
      ++endSessionPages;
      // Runs on its own thread so that openUrl returns while the page is still being worked
      // through. `url` is captured by value because the reference ends with this call.
      pages.push_back(std::async(std::launch::async, [this, url] { return guarded([&] { return browser.confirmLogout(url); }); }));
    } else {
      pages.push_back(std::async(std::launch::async, [this, url] {
        return guarded([&] {
          return browser.login(url, server.alice.email, server.alice.password, server.alice.webId);
        });
      }));
    }
    // Reports only that the page was started; a failure in it shows up later in `browserFailure`.
    return true;
  }
  // Runs the browser's steps and turns an exception into status 0 with its message kept in
  // `browserFailure`, where a later failure overwrites an earlier one. Without it the exception
  // would stay hidden in the future until someone calls get().
  std::pair<int, std::string> guarded(const std::function<std::pair<int, std::string>()>& steps) {
    try {
      return steps();
    } catch (const std::exception& error) {
      std::lock_guard lock(failureMutex);
      browserFailure = error.what();
      return {0, ""};
    }
  }

  // The callbacks capture the fixture, so a session built from these services must not outlive it.
  SessionServices services(std::function<std::chrono::system_clock::time_point()> now = {}) {
    SessionServices s;
    s.oidc.http = http;
    s.oidc.secureStore = secure;
    s.oidc.openUrl = [this](const std::string& url) { return openUrl(url); };
    s.oidc.now = std::move(now);
    s.oidc.loginTimeout = std::chrono::seconds(60);
    s.defaultServer = [this] { return server.baseUrl; };
    return s;
  }
  // Only the second URI is registered in the client document served above.
  std::vector<std::string> redirectUris() const { return {"com.fenwright.nightdial://redirect", redirectUri}; }
  int opens() {
    std::lock_guard lock(mutex);
    return browserOpens;
  }
  // Call it after each login or restore: it reads the stored tokens and the current DPoP key,
  // which may differ from those recorded before.
  void recordLoginSecrets(const std::string& accessToken) {
    e2e::recordSecret(accessToken);
    if (const auto tokens = OidcTokenStore(secure).loadTokens()) {
      e2e::recordSecret(tokens->accessToken);
      if (tokens->refreshToken) e2e::recordSecret(*tokens->refreshToken);
      e2e::recordSecret(tokens->idToken);
    }
    if (const auto keys = DpopKeyManager::currentInstance()) e2e::recordSecret(keys->keyPair().privatePem.text());
  }

  // Members are initialised in declaration order: `server` must precede `browser`, `documents`
  // must precede `clientId`, and `listenerPort` must precede `redirectUri`.
  SolidTestServer server = SolidTestServer::fromEnvironment();
  std::shared_ptr<HttpClient> http = std::make_shared<CurlHttpClient>();
  std::shared_ptr<SecureStore> secure = std::make_shared<LibsecretSecureStore>();
  test::LoopbackServer documents;
  int listenerPort = freeLoopbackPort();
  std::string clientId = "http://localhost:" + std::to_string(documents.port()) + "/client-profile.jsonld";
  std::string redirectUri = "http://localhost:" + std::to_string(listenerPort) + "/redirect.html";
  nlohmann::json document;
  e2e::HeadlessBrowser browser{server.baseUrl};
  std::mutex mutex;
  int browserOpens = 0;
  int endSessionPages = 0;
  std::vector<std::future<std::pair<int, std::string>>> pages;
  std::mutex failureMutex;
  std::string browserFailure;
};

// The three blocks depend on their order: the second restores the login the first leaves in the
// keyring, and its logout clears that before the third logs in anew.
TEST_F(SessionLoginE2e, LogsInRefreshesWithTheSameKeyRestoresAndLogsOutWithAndWithoutTheBrowser) {
  const std::string file = server.alice.podUrl + "session-e2e/hello.txt";
  // Declared outside the block because the session's clock holds a reference to it.
  std::atomic<long long> skewSeconds{0};
  {
    SolidSession session(services([&] { return std::chrono::system_clock::now() + std::chrono::seconds(skewSeconds.load()); }));
    // The server's address, as the login screen hands it over.
    const auto login = session.solidAuthenticate(server.baseUrl, clientId, redirectUris());
    ASSERT_TRUE(login) << "the user agent: " << browserFailure;
    recordLoginSecrets(login->authData.accessToken);
    EXPECT_EQ(login->webId, server.alice.webId);
    EXPECT_EQ(login->authData.issuer, server.baseUrl);
    EXPECT_NE(login->profile.find("oidcIssuer"), std::string::npos);
    EXPECT_TRUE(session.isUserLoggedIn());
    EXPECT_EQ(opens(), 1);

    // The session's token and proofs open alice's private folder.
    RequestTokens tokens = session.getTokensForResource(file, "PUT");
    const int put = status(*http, "PUT", file, &tokens, "hello");
    // The file is never deleted, so a first run creates it (201) and a later run on the same pod
    // overwrites it (205).
    EXPECT_TRUE(put == 201 || put == 205) << put;
    // Shows that the file is closed to anonymous readers, so the 200 answers below are owed to the
    // tokens.
    EXPECT_EQ(status(*http, "GET", file, nullptr), 401);

    // 90 s before the token expires (by the device clock): the client's own
    // margin would not refresh it yet, the session does, with the same key.
    const auto key = DpopKeyManager::currentInstance();
    // With 600 s left, the skew becomes 600 - 90 = 510 s, and the session's clock sees 90 s
    // remaining. Only that clock moves; the server keeps its own time.
    skewSeconds = std::chrono::duration_cast<std::chrono::seconds>(login->authData.expiresAt -
                                                                   std::chrono::system_clock::now())
                      .count() -
                  90;
    tokens = session.getTokensForResource(file, "GET");
    e2e::recordSecret(tokens.accessToken);
    EXPECT_NE(tokens.accessToken, login->authData.accessToken);
    EXPECT_EQ(DpopKeyManager::currentInstance(), key);
    EXPECT_EQ(status(*http, "GET", file, &tokens), 200);
    skewSeconds = 0;
  }

  // A fresh session state, as at the next start: the login comes back from
  // the keyring, and its logout opens no browser.
  {
    SolidSession restored(services());
    const auto again = restored.tryRestoreSession();
    ASSERT_TRUE(again);
    recordLoginSecrets(again->authData.accessToken);
    EXPECT_EQ(again->webId, server.alice.webId);
    RequestTokens tokens = restored.getTokensForResource(file, "GET");
    EXPECT_EQ(status(*http, "GET", file, &tokens), 200);
    // Compared as a difference, since the first block's login already counted one.
    const int before = opens();
    EXPECT_TRUE(restored.logoutPod());
    EXPECT_EQ(opens(), before);
    EXPECT_FALSE(secure->containsKey("_gatekeep_data"));
    // A newly built store reads the keyring itself, not anything the session still holds in
    // memory.
    EXPECT_FALSE(SolidAuthSessionStore(createSolidTokenStore(secure)).loadSession());
    EXPECT_FALSE(restored.isUserLoggedIn());
  }

  // A fresh login's logout opens the provider's end-session page, which
  // the user agent confirms; the redirect back is answered.
  {
    SolidSession session(services());
    const auto login = session.solidAuthenticate(server.baseUrl, clientId, redirectUris());
    ASSERT_TRUE(login) << "the user agent: " << browserFailure;
    recordLoginSecrets(login->authData.accessToken);
    EXPECT_TRUE(session.logoutPod());
    std::future<std::pair<int, std::string>> logoutPage;
    {
      std::lock_guard lock(mutex);
      // The count covers the whole test, so 1 also confirms that the restored session's logout
      // opened no such page.
      EXPECT_EQ(endSessionPages, 1);
      ASSERT_FALSE(pages.empty());
      // The logout page was started last, after this block's login page, so it is at the back. It
      // is moved out to be awaited once the lock is released.
      logoutPage = std::move(pages.back());
      pages.pop_back();
    }
    // Blocks until the page is done, so a failure in it is already in `browserFailure` when the
    // next line checks it.
    const auto [logoutStatus, logoutText] = logoutPage.get();
    EXPECT_EQ(browserFailure, "");
    EXPECT_EQ(logoutStatus, 200) << logoutText;
    EXPECT_FALSE(secure->containsKey("_gatekeep_data"));
  }
}

}  // namespace
}  // namespace nightdial
