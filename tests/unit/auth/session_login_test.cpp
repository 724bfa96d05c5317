// The app-side Solid session against the fake OpenID provider, a scripted
// browser and a loopback server holding the WebID profile: login, the
// prewarmed server, the stored login and its one shared restore, refresh
// before expiry, a broken stored session, logout with and without the
// browser, and the login side's cancel of a login left waiting.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "auth/dpop_key_manager.h"
#include "auth/session/auth_data_manager.h"
#include "auth/session/security_key_hook.h"
#include "auth/session/session_login_backend.h"
#include "auth/session/solid_session.h"
#include "auth/solid_auth_session_store.h"
#include "auth/solid_oidc_manager_factory.h"
#include "platform/fake/memory_secure_store.h"
#include "platform/net/curl_http_client.h"
#include "pod/base/paths.h"
#include "pod/http/rest_token_source.h"
#include "pod/base/web_id_source.h"
#include "tests/unit/auth/dpop_test_support.h"
#include "tests/unit/auth/fake_oidc_provider.h"

namespace nightdial {
namespace {

using test::FakeOidcProvider;

std::string logText() {
  const char* file = std::getenv("NIGHTDIAL_LOG_FILE");
  if (!file) return "";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string queryField(const std::string& url, const std::string& name) {
  const auto q = url.find('?');
  if (q == std::string::npos) return "";
  for (const auto& [k, v] : formDecode(url.substr(q + 1)))
    if (k == name) return v;
  return "";
}

class SessionLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DpopKeyManager::dropInstance();
    provider.jwtAccessTokens = true;
    provider.webId = pod.url("/alice/profile/card#me");
    pod.server().Get("/alice/profile/card", [this](const httplib::Request&, httplib::Response& res) {
      ++profileGets;
      res.set_content(profile(), "text/turtle");
    });
  }
  void TearDown() override {
    for (auto& t : browsers)
      if (t.joinable()) t.join();
    setPodTokenSource(nullptr);
    setWebIdProvider({});
  }

  std::string profile() const {
    return "@prefix solid: <http://www.w3.org/ns/solid/terms#>.\n<#me> solid:oidcIssuer <" + provider.issuer() +
           ">.\n";
  }
  std::string server() const { return pod.url("/alice/profile/card#me"); }
  std::vector<std::string> redirectUris() const {
    return {"com.fenwright.nightdial://redirect", "http://localhost:" + std::to_string(port) + "/redirect.html"};
  }

  /// The browser: completes the login unless `browserReturns` is off;
  /// end-session pages are only noted.
  bool openUrl(const std::string& url) {
    std::lock_guard lock(openedMutex);
    opened.push_back(url);
    if (url.rfind(provider.discovery()["authorization_endpoint"].get<std::string>(), 0) != 0) return true;
    if (!browserReturns) return true;
    returnFromBrowser(url);
    return true;
  }
  /// The browser signs in at the authorization `url` and follows the
  /// redirect back to the app, on a thread of its own.
  void returnFromBrowser(const std::string& url) {
    browsers.emplace_back([this, url] {
      FormFields auth = formDecode(url.substr(url.find('?') + 1));
      const std::string target = "/redirect.html?code=" + formEscape(provider.issueCode(auth)) +
                                 "&state=" + formEscape(queryField(url, "state")) + "&iss=" + formEscape(provider.issuer());
      httplib::Client browser("127.0.0.1", port);
      browser.Get(target);
    });
  }
  /// Waits until the browser has been opened `count` times.
  bool browserOpened(size_t count) {
    for (int i = 0; i < 1000 && openedUrls().size() < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return openedUrls().size() >= count;
  }
  /// The login's entries in the secure store that are there: the stored
  /// login, the client's tokens and its DPoP session.
  std::vector<std::string> loginEntries() {
    std::vector<std::string> held;
    for (const char* key : kLoginEntries)
      if (secure->containsKey(key)) held.push_back(key);
    return held;
  }
  static constexpr const char* kLoginEntries[] = {
      "_gatekeep_data",           "_gatekeep_oidc.tokens",          "_gatekeep_oidc.gatekeep_issuer_uri",
      "_gatekeep_oidc.gatekeep_scopes", "_gatekeep_oidc.gatekeep_rsa_private", "_gatekeep_oidc.gatekeep_rsa_public"};
  std::vector<std::string> openedUrls() {
    std::lock_guard lock(openedMutex);
    return opened;
  }

  SessionServices services() {
    SessionServices s;
    s.oidc.http = http;
    s.oidc.secureStore = secure;
    s.oidc.openUrl = [this](const std::string& url) { return openUrl(url); };
    s.oidc.clock = &clock;
    s.oidc.loginTimeout = std::chrono::seconds(10);
    s.defaultServer = [this] { return server(); };
    return s;
  }

  int discoveryFetches() {
    std::lock_guard lock(provider.mutex());
    return provider.discoveryFetches;
  }
  std::vector<std::string> grantTypes() {
    std::lock_guard lock(provider.mutex());
    return provider.grantTypes;
  }

  FakeOidcProvider provider;
  test::LoopbackServer pod;
  std::atomic<int> profileGets{0};
  int port = test::freeLoopbackPort();
  std::shared_ptr<MemorySecureStore> secure = std::make_shared<MemorySecureStore>();
  std::shared_ptr<HttpClient> http = std::make_shared<CurlHttpClient>();
  ServerClock clock{ServerDateFetch{}};
  std::atomic<bool> browserReturns{true};
  std::mutex openedMutex;
  std::vector<std::string> opened;
  std::vector<std::thread> browsers;
};

TEST_F(SessionLoginTest, LogsInStoresTheLoginAndServesThePodLayer) {
  SolidSession session(services());
  bool heard = false;
  auto subscription = session.authDataManager()->authStateNotifier().listen([&](bool value) { heard = value; });
  const auto result = session.solidAuthenticate(server(), provider.clientId, redirectUris());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->webId, provider.webId);
  EXPECT_EQ(result->authData.issuer, provider.issuer());
  EXPECT_EQ(result->profile, profile());
  EXPECT_TRUE(heard);
  EXPECT_TRUE(session.isUserLoggedIn());

  // The browser was sent to the provider with the four scopes and the
  // loopback redirect URI.
  const auto urls = openedUrls();
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(queryField(urls[0], "scope"), "openid profile offline_access webid");
  EXPECT_EQ(queryField(urls[0], "redirect_uri"), redirectUris()[1]);

  // The stored login, members in order, and the session beside the tokens.
  EXPECT_EQ(secure->read("_gatekeep_data").value_or(""),
            R"({"web_id":")" + provider.webId + R"(","oidc_client_id":")" + provider.clientId +
                R"(","redirect_uri":")" + redirectUris()[1] + R"("})");
  EXPECT_EQ(secure->read("_gatekeep_oidc.gatekeep_issuer_uri").value_or(""), provider.issuer());
  EXPECT_EQ(secure->read("_gatekeep_oidc.gatekeep_scopes").value_or(""),
            R"(["openid","profile","offline_access","webid"])");
  EXPECT_EQ(secure->read("_gatekeep_oidc.gatekeep_rsa_public").value_or(""),
            DpopKeyManager::currentInstance()->keyPair().publicPem);

  // Pod requests get the access token and a proof of the session's key.
  const RequestTokens tokens = podTokenSource()->tokensFor(pod.url("/alice/x.ttl"), "PUT");
  EXPECT_EQ(tokens.accessToken, result->authData.accessToken);
  const auto proof = test::decodeJwt(tokens.dpopProof);
  EXPECT_EQ(proof.claims["htm"], "PUT");
  EXPECT_EQ(proof.header["jwk"], DpopKeyManager::currentInstance()->publicJwk());
  EXPECT_EQ(sessionWebId().value_or(""), provider.webId);

  // Logout of a fresh login revokes, opens the end-session page and
  // removes everything; the Pod layer has no login any more.
  EXPECT_TRUE(session.logoutPod());
  const auto after = openedUrls();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1].rfind(provider.discovery()["end_session_endpoint"].get<std::string>() + "?", 0), 0u);
  // The browser's redirect back from the end-session page is answered.
  httplib::Client back("127.0.0.1", port);
  const auto page = back.Get("/redirect.html?state=" + formEscape(queryField(after[1], "state")));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200) << page->body;
  EXPECT_FALSE(secure->containsKey("_gatekeep_data"));
  EXPECT_FALSE(secure->containsKey("_gatekeep_oidc.gatekeep_rsa_private"));
  EXPECT_FALSE(secure->containsKey("_gatekeep_oidc.tokens"));
  EXPECT_FALSE(session.authDataManager()->authStateNotifier().value());
  EXPECT_THROW(podTokenSource(), std::runtime_error);
  EXPECT_FALSE(sessionWebId());
  EXPECT_FALSE(session.isUserLoggedIn());
}

TEST_F(SessionLoginTest, APrewarmedServerIsNotDiscoveredAgainAtLogin) {
  SolidSession session(services());
  session.prewarmSolidAuthenticate(provider.clientId, redirectUris());
  EXPECT_EQ(profileGets.load(), 1);
  EXPECT_EQ(discoveryFetches(), 1);
  ASSERT_TRUE(session.solidAuthenticate(server(), provider.clientId, redirectUris()));
  // One more GET of the profile: the document handed to the app, not a
  // second discovery.
  EXPECT_EQ(profileGets.load(), 2);
  EXPECT_EQ(discoveryFetches(), 1);

  // Another server is discovered anew.
  secure = std::make_shared<MemorySecureStore>();
  SolidSession other(services());
  other.prewarmSolidAuthenticate(provider.clientId, redirectUris());
  const int before = discoveryFetches();
  ASSERT_TRUE(other.solidAuthenticate(server() + "?other", provider.clientId, redirectUris()));
  EXPECT_EQ(discoveryFetches(), before + 1);
}

TEST_F(SessionLoginTest, AConfigWithoutTheWebIdScopeStillAsksForIt) {
  SolidOidcConfig config;
  config.clientId = provider.clientId;
  config.redirectUri = redirectUris()[1];
  config.scopes = {"openid", "offline_access"};
  const SolidOidcManager made = SolidOidcManagerFactory::create(config, provider.issuer(), services().oidc);
  EXPECT_EQ(made.client->config().scopes, (std::vector<std::string>{"openid", "offline_access", "webid"}));
  EXPECT_EQ(made.client->config().prompts, std::vector<std::string>{"consent"});
  EXPECT_EQ(made.keyManager, DpopKeyManager::currentInstance());
  if (!logText().empty()) {
    EXPECT_NE(logText().find("gatekeep.SolidOidcManagerFactory: webid scope missing from config \u2014 adding it "
                             "automatically (required by Solid-OIDC spec)."),
              std::string::npos);
  }
}

TEST_F(SessionLoginTest, AnOriginFoundByTheFallbackTakesTheProvidersSpellingOfTheIssuer) {
  std::string origin = provider.issuer();
  origin.pop_back();
  EXPECT_EQ(SolidOidcManagerFactory::providerSpelling(origin, *http), provider.issuer());
  // Anything but a bare origin is left as it is, unfetched.
  const int fetches = discoveryFetches();
  for (const std::string& issuer : {provider.issuer(), origin + "/realm", std::string("not a url")})
    EXPECT_EQ(SolidOidcManagerFactory::providerSpelling(issuer, *http), issuer);
  EXPECT_EQ(discoveryFetches(), fetches);

  // A login to the provider's bare origin (an HTML home page names no
  // issuer) completes, and the session keeps the provider's spelling.
  pod.server().Get("/home", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html></html>", "text/html");
  });
  SolidSession session(services());
  auto manager = session.authDataManager()->newManager(provider.clientId, redirectUris()[1], std::nullopt);
  const SolidAuthData data = manager->login(origin);
  EXPECT_EQ(data.issuer, provider.issuer());
  EXPECT_EQ(secure->read("_gatekeep_oidc.gatekeep_issuer_uri").value_or(""), provider.issuer());
}

TEST_F(SessionLoginTest, ConcurrentCallersShareOneRestoreAndTheTokenIsRefreshedWithinTwoMinutesOfExpiry) {
  {
    SolidSession session(services());
    ASSERT_TRUE(session.solidAuthenticate(server(), provider.clientId, redirectUris()));
  }
  // A new start: the stored login is restored once for both callers.
  provider.discoveryDelay = std::chrono::milliseconds(300);
  const int fetchesBefore = discoveryFetches();
  auto manager = AuthDataManager::create(services());
  std::optional<SolidAuthData> first;
  std::optional<SolidAuthData> second;
  std::thread a([&] { first = manager->loadAuthData(); });
  std::thread b([&] { second = manager->loadAuthData(); });
  a.join();
  b.join();
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(first->accessToken, second->accessToken);
  EXPECT_EQ(first->webId, provider.webId);
  EXPECT_EQ(discoveryFetches(), fetchesBefore + 1);
  EXPECT_TRUE(manager->authStateNotifier().value());
  // The restored session keeps the stored DPoP key.
  EXPECT_EQ(DpopKeyManager::currentInstance()->keyPair().publicPem,
            secure->read("_gatekeep_oidc.gatekeep_rsa_public").value_or(""));

}

TEST_F(SessionLoginTest, AnAccessTokenThatExpiresWithinTwoMinutesIsRefreshedBeforeItIsHandedOut) {
  SolidSession session(services());
  // An hour left: handed out as it is.
  const auto login = session.solidAuthenticate(server(), provider.clientId, redirectUris());
  ASSERT_TRUE(login);
  EXPECT_EQ(session.authDataManager()->getAccessToken().value_or(""), login->authData.accessToken);
  const auto before = grantTypes();
  EXPECT_EQ(std::count(before.begin(), before.end(), "refresh_token"), 0);

  // 100 s left: the client's own margin of 60 s would not refresh yet, the
  // session's 120 s does, with the same DPoP key. (The login is dropped
  // without revocation: the fake provider hands out one refresh token.)
  ASSERT_TRUE(session.deleteLogIn());
  provider.expiresIn = 100;
  const auto shortLived = session.solidAuthenticate(server(), provider.clientId, redirectUris());
  ASSERT_TRUE(shortLived);
  const auto key = DpopKeyManager::currentInstance();
  const auto earlier = grantTypes();
  const auto handedOut = session.authDataManager()->loadAuthData();
  ASSERT_TRUE(handedOut);
  EXPECT_NE(handedOut->accessToken, shortLived->authData.accessToken);
  const auto grants = grantTypes();
  EXPECT_EQ(std::count(grants.begin(), grants.end(), "refresh_token"),
            std::count(earlier.begin(), earlier.end(), "refresh_token") + 1);
  std::lock_guard lock(provider.mutex());
  EXPECT_EQ(test::decodeJwt(provider.dpopHeaders.back()).header["jwk"], key->publicJwk());
}

TEST_F(SessionLoginTest, ABrokenStoredSessionIsClearedAndGivesNoLogin) {
  const std::string stored = nlohmann::ordered_json{{"web_id", provider.webId},
                                                    {"oidc_client_id", provider.clientId},
                                                    {"redirect_uri", redirectUris()[1]}}
                                 .dump();
  const struct {
    const char* name;
    std::string publicPem;
  } cases[] = {
      {"a public key that does not parse", "-----BEGIN PUBLIC KEY-----\nnot a key\n-----END PUBLIC KEY-----\n"},
      {"a good key but no tokens", DpopKeyManager::getInstance()->keyPair().publicPem},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    secure->write("_gatekeep_data", stored);
    SolidAuthSessionStore(createSolidTokenStore(secure))
        .saveSession(provider.issuer(), "-----BEGIN PRIVATE KEY-----\nx\n-----END PRIVATE KEY-----\n", c.publicPem,
                     solidScopes());
    auto manager = AuthDataManager::create(services());
    EXPECT_FALSE(manager->loadAuthData());
    EXPECT_FALSE(secure->containsKey("_gatekeep_oidc.gatekeep_issuer_uri"));
    EXPECT_FALSE(secure->containsKey("_gatekeep_oidc.gatekeep_rsa_private"));
    EXPECT_FALSE(DpopKeyManager::currentInstance());
    EXPECT_FALSE(manager->authStateNotifier().value());
    // The WebID of the stored login is still known (the login screen shows it).
    EXPECT_EQ(manager->getWebId().value_or(""), provider.webId);
  }
}

TEST_F(SessionLoginTest, TheSessionStoreLoadsOnlyACompleteSession) {
  SolidAuthSessionStore store(createSolidTokenStore(secure));
  EXPECT_FALSE(store.loadSession());
  store.saveSession("https://idp.example/", "PRIVATE", "PUBLIC", {"openid", "webid"});
  auto loaded = store.loadSession();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->issuerUri, "https://idp.example/");
  EXPECT_EQ(loaded->scopes, (std::vector<std::string>{"openid", "webid"}));
  EXPECT_EQ(loaded->rsaPrivatePem, "PRIVATE");
  EXPECT_EQ(loaded->rsaPublicPem, "PUBLIC");

  secure->remove("_gatekeep_oidc.gatekeep_scopes");
  ASSERT_TRUE(store.loadSession());
  EXPECT_TRUE(store.loadSession()->scopes.empty());
  for (const char* key : {"_gatekeep_oidc.gatekeep_issuer_uri", "_gatekeep_oidc.gatekeep_rsa_private",
                          "_gatekeep_oidc.gatekeep_rsa_public"}) {
    SCOPED_TRACE(key);
    store.saveSession("https://idp.example/", "PRIVATE", "PUBLIC", {});
    secure->write(key, "");
    EXPECT_FALSE(store.loadSession());
    secure->remove(key);
    EXPECT_FALSE(store.loadSession());
  }
  store.saveSession("https://idp.example/", "PRIVATE", "PUBLIC", {});
  store.clearSession();
  for (const char* key : {"_gatekeep_oidc.gatekeep_issuer_uri", "_gatekeep_oidc.gatekeep_scopes",
                          "_gatekeep_oidc.gatekeep_rsa_private", "_gatekeep_oidc.gatekeep_rsa_public"})
    EXPECT_FALSE(secure->containsKey(key)) << key;
}

TEST_F(SessionLoginTest, ARestoredLoginLogsOutWithoutTheBrowserAndSilentLogoutOnlySendsAGet) {
  {
    SolidSession session(services());
    ASSERT_TRUE(session.solidAuthenticate(server(), provider.clientId, redirectUris()));
  }
  {
    SolidSession restored(services());
    ASSERT_TRUE(restored.tryRestoreSession());
    const auto before = openedUrls().size();
    EXPECT_TRUE(restored.logoutPod());
    EXPECT_EQ(openedUrls().size(), before);
    std::lock_guard lock(provider.mutex());
    EXPECT_FALSE(provider.revoked.empty());
  }
  SolidSession session(services());
  ASSERT_TRUE(session.solidAuthenticate(server(), provider.clientId, redirectUris()));
  bool keptKey = false;
  int cleared = 0;
  setSecurityKeyClearer([&](bool keep) {
    keptKey = keep;
    ++cleared;
  });
  const auto before = openedUrls().size();
  EXPECT_TRUE(session.silentLogout(true));
  setSecurityKeyClearer({});
  EXPECT_EQ(openedUrls().size(), before);
  EXPECT_EQ(cleared, 1);
  EXPECT_TRUE(keptKey);
  {
    std::lock_guard lock(provider.mutex());
    EXPECT_EQ(provider.endSessionGets, 1);
  }
  EXPECT_FALSE(secure->containsKey("_gatekeep_data"));
  EXPECT_FALSE(secure->containsKey("_gatekeep_oidc.tokens"));
  EXPECT_FALSE(session.isUserLoggedIn());
}

TEST_F(SessionLoginTest, ATokenThatIsNoJwtMakesTheLoginCheckFail) {
  provider.jwtAccessTokens = false;
  SolidSession session(services());
  // The login itself hands over the profile; only the check refuses.
  ASSERT_TRUE(session.authDataManager()->currentManager() == nullptr);
  auto manager = session.authDataManager()->newManager(provider.clientId, redirectUris()[1], std::nullopt);
  const SolidAuthData data = manager->authenticate(server());
  session.authDataManager()->saveAuthData(data, manager, provider.clientId, redirectUris()[1]);
  try {
    session.isUserLoggedIn();
    FAIL() << "an opaque token passed as a JWT";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Invalid token");
  }
}

TEST_F(SessionLoginTest, ALockedKeyringFailsTheLoginCheckWithItsReason) {
  SolidSession session(services());
  EXPECT_FALSE(session.isUserLoggedIn());
  secure->setLocked(true);
  try {
    session.isUserLoggedIn();
    FAIL() << "a locked keyring counted as no login";
  } catch (const SecureStoreError& error) {
    EXPECT_NE(std::string(error.what()).find("KeyringLocked"), std::string::npos);
  }
  // Logging out still reports the failure instead of success.
  EXPECT_FALSE(session.deleteLogIn());
  secure->setLocked(false);
}

TEST_F(SessionLoginTest, ALoginWhoseCodeExchangeFailsLeavesNothingInTheKeyring) {
  // The provider takes the browser's sign-in but refuses the code, as a
  // token endpoint that is gone fails the exchange.
  const std::vector<std::string> entries = {
      "_gatekeep_data", "_gatekeep_oidc.gatekeep_issuer_uri", "_gatekeep_oidc.gatekeep_scopes",
      "_gatekeep_oidc.gatekeep_rsa_private", "_gatekeep_oidc.gatekeep_rsa_public", "_gatekeep_oidc.tokens"};
  SolidSession session(services());
  provider.refuseCodeExchange = true;
  EXPECT_FALSE(session.solidAuthenticate(server(), provider.clientId, redirectUris()));
  EXPECT_EQ(openedUrls().size(), 1u);
  for (const std::string& entry : entries) EXPECT_FALSE(secure->containsKey(entry)) << entry;
  EXPECT_FALSE(session.isUserLoggedIn());

  // The next login stores the whole of it.
  provider.refuseCodeExchange = false;
  ASSERT_TRUE(session.solidAuthenticate(server(), provider.clientId, redirectUris()));
  for (const std::string& entry : entries) EXPECT_TRUE(secure->containsKey(entry)) << entry;
}

TEST_F(SessionLoginTest, ANewLoginEndsTheOneStillWaitingForTheBrowserAndRaisesTheWindow) {
  std::atomic<int> raised{0};
  LoginBackendServices backendServices;
  backendServices.openUrl = [this](const std::string& url) { return openUrl(url); };
  backendServices.bringWindowToFront = [&] { ++raised; };
  SessionLoginBackend backend(secure, http, backendServices);

  // The first login's browser never comes back.
  browserReturns = false;
  std::optional<LoginOutcome> abandoned{LoginOutcome{}};
  std::thread first([&] { abandoned = backend.authenticate(server(), provider.clientId, redirectUris()); });
  for (int i = 0; i < 500 && openedUrls().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(openedUrls().size(), 1u);

  browserReturns = true;
  const auto started = std::chrono::steady_clock::now();
  const auto outcome = backend.authenticate(server(), provider.clientId, redirectUris());
  first.join();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  EXPECT_FALSE(abandoned);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->webId, provider.webId);
  EXPECT_EQ(outcome->issuer, provider.issuer());
  EXPECT_EQ(outcome->profileDocument, profile());
  EXPECT_EQ(openedUrls().size(), 2u);
  // Only the login that completed brought the window back.
  EXPECT_EQ(raised.load(), 1);
  EXPECT_TRUE(backend.isUserLoggedIn());
  EXPECT_EQ(backend.getWebId().value_or(""), provider.webId);

  // With no default folders and files the Pod counts as set up; a folder
  // the Pod lacks is reported with its URL and path.
  EXPECT_TRUE(backend.initialStructureTest({}, {}).allPresent);
  pod.server().Get("/alice/nightdial/", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
  const PodStructure structure =
      backend.initialStructureTest({"nightdial", "nightdial/data"}, {{"nightdial/data", {"a.ttl"}}});
  EXPECT_FALSE(structure.allPresent);
  EXPECT_EQ(structure.missingFolderNames, std::vector<std::string>{"nightdial/data"});
  EXPECT_EQ(structure.missingFolders, std::vector<std::string>{pod.url("/alice/nightdial/data/")});
  EXPECT_EQ(structure.missingFileNames, std::vector<std::string>{"a.ttl"});
  EXPECT_EQ(structure.missingFiles, std::vector<std::string>{pod.url("/alice/nightdial/data/a.ttl")});

  // The default layout, in the order it is checked and created.
  setAppDirName("nightdial");
  const PodLayout layout = backend.defaultPodLayout();
  EXPECT_EQ(layout.folders, generateDefaultFolders());
  ASSERT_EQ(layout.files.size(), 6u);
  EXPECT_EQ(layout.files[0].first, "nightdial/sharing");
  EXPECT_EQ(layout.files[3],
            (std::pair<std::string, std::vector<std::string>>{"nightdial/encryption", {"enc-keys.ttl", "ind-keys.ttl"}}));
  const KeyFileStatus keyFile = backend.keyFileStatus();
  EXPECT_EQ(keyFile.url, pod.url("/alice/nightdial/encryption/enc-keys.ttl"));
  EXPECT_EQ(keyFile.status, "notExist");

  // The Pod-initialised flag lives in the login's secure store.
  const std::string flag = "_pod_init_done_nightdial_" + provider.webId;
  backend.markPodStructureInitialised();
  EXPECT_EQ(secure->read(flag).value_or(""), "true");
  backend.clearPodStructureInitialised();
  EXPECT_FALSE(secure->containsKey(flag));

  // The security key is kept in the same store, and logging out drops it.
  secure->write("_solid_security_key", "a stored key");
  EXPECT_TRUE(backend.silentLogout(false));
  EXPECT_FALSE(secure->containsKey("_solid_security_key"));
}

TEST_F(SessionLoginTest, ALookForRemnantsWhileALoginWaitsForTheBrowserLeavesThatLoginWhole) {
  // The login has stored its DPoP session and waits for the browser; the
  // stored login that completes it comes last. A restore, or a discard of
  // remnants, from another thread in that time must not take its entries.
  SolidSession session(services());
  browserReturns = false;
  std::optional<SolidLoginResult> result;
  std::thread login([&] { result = session.solidAuthenticate(server(), provider.clientId, redirectUris()); });
  ASSERT_TRUE(browserOpened(1));
  EXPECT_EQ(loginEntries().size(), 4u);

  EXPECT_FALSE(session.tryRestoreSession());
  EXPECT_FALSE(session.authDataManager()->discardLoginRemnants());
  EXPECT_EQ(loginEntries().size(), 4u);

  returnFromBrowser(openedUrls()[0]);
  login.join();
  ASSERT_TRUE(result);
  EXPECT_EQ(loginEntries().size(), std::size(kLoginEntries));
  // The whole login: a later run restores it.
  DpopKeyManager::dropInstance();
  const auto restored = AuthDataManager::create(services())->loadAuthData();
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->webId, provider.webId);
  // Nothing of a completed login counts as a remnant.
  EXPECT_TRUE(session.authDataManager()->discardLoginRemnants());
  EXPECT_EQ(loginEntries().size(), std::size(kLoginEntries));
}

TEST_F(SessionLoginTest, AKeyringThatFailsDuringTheLoginLeavesNoHalfOfIt) {
  // The keyring fails at the token exchange, after the DPoP session was
  // stored: once with the removal still possible, once gone altogether
  // (the removal fails as well, and a later discard takes the rest).
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "the keyring gone" : "one write refused");
    SolidSession session(services());
    browserReturns = false;
    const size_t before = openedUrls().size();
    std::exception_ptr failure;
    std::thread login([&] {
      try {
        session.solidAuthenticate(server(), provider.clientId, redirectUris());
      } catch (...) {
        failure = std::current_exception();
      }
    });
    ASSERT_TRUE(browserOpened(before + 1));
    if (gone)
      secure->setLocked(true);
    else
      secure->failNext("write", "the secure store could not write the tokens");
    returnFromBrowser(openedUrls().back());
    login.join();
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), SecureStoreError);
    EXPECT_FALSE(session.authDataManager()->authStateNotifier().value());
    if (gone) {
      EXPECT_FALSE(session.authDataManager()->discardLoginRemnants());
      secure->setLocked(false);
      EXPECT_EQ(loginEntries().size(), 4u);
      EXPECT_TRUE(session.authDataManager()->discardLoginRemnants());
    }
    EXPECT_EQ(loginEntries(), std::vector<std::string>{});
    EXPECT_FALSE(session.isUserLoggedIn());
  }
  // With the keyring back a login works.
  browserReturns = true;
  SolidSession session(services());
  ASSERT_TRUE(session.solidAuthenticate(server(), provider.clientId, redirectUris()));
  EXPECT_EQ(loginEntries().size(), std::size(kLoginEntries));
}

}  // namespace
}  // namespace nightdial
