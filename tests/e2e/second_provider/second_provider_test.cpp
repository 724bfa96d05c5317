// The login module against a second, independently configured Solid-OIDC
// provider (tests/e2e/oidc-provider, started by tests/e2e/second_provider.sh):
// it takes authorization requests only pushed, binds its JWT access tokens
// to the DPoP key, knows the app only by its Client ID document, leaves the
// nonce out of refreshed ID tokens and rotates the refresh token at every
// refresh; its access tokens live 90 s, inside the app's two-minute margin,
// so every use of the login refreshes. The WebID is alice's on the Community
// Solid Server, whose profile names the second provider as its only issuer;
// the Pod stays there. The module logs in through the test browser,
// restores the login in a new login side (as the next start does), refreshes
// it, and logs out; a fresh login logs out through the end-session page, and
// the next login can listen on the same port at once.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "auth/oidc/form_encoding.h"
#include "auth/session/login_backend.h"
#include "platform/net/curl_http_client.h"
#include "tests/support/loopback_server.h"

extern char** environ;

namespace nightdial {
namespace {

std::string env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') throw std::runtime_error(std::string(name) + " is not set");
  return value;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The browser as the program starts it: the test browser program with the
// URL as its one argument; each run is waited for on a thread of its own.
class TestBrowser {
 public:
  bool open(const std::string& url) {
    std::lock_guard lock(_mutex);
    _urls.push_back(url);
    const std::string program = env("NIGHTDIAL_TEST_BROWSER");
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    _runs.emplace_back([this, pid] {
      int status = 0;
      waitpid(pid, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++_failures;
    });
    return true;
  }
  void waitForAll() {
    std::vector<std::thread> runs;
    {
      std::lock_guard lock(_mutex);
      runs.swap(_runs);
    }
    for (auto& run : runs) run.join();
  }
  std::vector<std::string> urls() {
    std::lock_guard lock(_mutex);
    return _urls;
  }
  int failures() const { return _failures; }
  ~TestBrowser() { waitForAll(); }

 private:
  std::mutex _mutex;
  std::vector<std::string> _urls;
  std::vector<std::thread> _runs;
  std::atomic<int> _failures{0};
};

FormFields queryOf(const std::string& url) {
  const auto q = url.find('?');
  return q == std::string::npos ? FormFields{} : formDecode(url.substr(q + 1));
}

// What the provider's token endpoint did, in order.
nlohmann::json providerEvents(const std::string& issuer) {
  CurlHttpClient http;
  HttpRequest request;
  request.url = issuer + "test/events";
  return nlohmann::json::parse(http.send(request).text());
}

TEST(SecondProviderE2e, LogsInWithPushedRequestsRestoresRefreshesWithRotationAndLogsOut) {
  const std::string issuer = env("NIGHTDIAL_E2E_OP_URL");
  const std::string webId = env("NIGHTDIAL_E2E_OP_WEBID");
  const int listenerPort = std::stoi(env("NIGHTDIAL_TEST_LISTENER_PORT"));

  // The shipped Client ID document, moved to this test's ports.
  test::LoopbackServer documents;
  const std::string clientId = "http://localhost:" + std::to_string(documents.port()) + "/client-profile.jsonld";
  const std::string redirectUri = "http://localhost:" + std::to_string(listenerPort) + "/redirect.html";
  nlohmann::json document = nlohmann::json::parse(readFile(env("NIGHTDIAL_SOURCE_DIR") + "/data/client-profile.jsonld"));
  document["client_id"] = clientId;
  for (const char* list : {"redirect_uris", "post_logout_redirect_uris"})
    for (auto& uri : document[list])
      if (uri.get<std::string>().rfind("http://localhost:", 0) == 0) uri = redirectUri;
  std::atomic<int> documentFetches{0};
  documents.server().Get("/client-profile.jsonld", [&](const httplib::Request&, httplib::Response& res) {
    ++documentFetches;
    res.set_content(document.dump(), "application/ld+json");
  });
  const std::vector<std::string> redirectUris{"com.fenwright.nightdial://redirect", redirectUri};

  void* module = dlopen(env("NIGHTDIAL_LOGIN_MODULE").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto create = reinterpret_cast<CreateLoginBackendFn>(dlsym(module, kCreateLoginBackendSymbol));
  ASSERT_NE(create, nullptr);

  TestBrowser browser;
  LoginBackendServices services;
  services.openUrl = [&](const std::string& url) { return browser.open(url); };
  services.bringWindowToFront = [] {};

  // 1. The login, from the WebID: its profile names the provider.
  {
    std::unique_ptr<LoginBackend> backend(create(&services));
    ASSERT_NE(backend, nullptr);
    const auto outcome = backend->authenticate(webId, clientId, redirectUris);
    browser.waitForAll();
    ASSERT_TRUE(outcome) << "the login did not complete";
    EXPECT_EQ(outcome->webId, webId);
    EXPECT_EQ(outcome->issuer, issuer);
    EXPECT_NE(outcome->profileDocument.find("<" + issuer + ">"), std::string::npos) << "the profile names another issuer";
    EXPECT_EQ(browser.failures(), 0);
    ASSERT_EQ(browser.urls().size(), 1u);
    // The browser carried only the pushed request's reference.
    EXPECT_EQ(browser.urls()[0].rfind(issuer + ".oidc/auth?", 0), 0u) << browser.urls()[0];
    const FormFields query = queryOf(browser.urls()[0]);
    ASSERT_EQ(query.size(), 2u) << browser.urls()[0];
    EXPECT_EQ(query[0].first, "client_id");
    EXPECT_EQ(query[1].first, "request_uri");
    EXPECT_GE(documentFetches.load(), 1) << "the provider did not read the Client ID document";
    // The access token expires within the margin: this check refreshes.
    EXPECT_TRUE(backend->isUserLoggedIn());
    EXPECT_EQ(backend->getWebId(), webId);
    // The Pod takes the provider's tokens: alice's own Pod answers that the
    // key file is missing (a stranger is told 401, which reads "unknown").
    EXPECT_EQ(backend->keyFileStatus().status, "notExist");
  }

  // 2. The next start: a new login side restores the stored login from the
  // keyring (refreshing with the rotated refresh token), and refreshes again.
  {
    std::unique_ptr<LoginBackend> backend(create(&services));
    const auto restored = backend->tryRestoreSession();
    ASSERT_TRUE(restored) << "the stored login was not restored";
    EXPECT_EQ(restored->webId, webId);
    EXPECT_TRUE(backend->isUserLoggedIn());
    EXPECT_EQ(browser.urls().size(), 1u) << "the restore opened the browser";
    EXPECT_EQ(backend->keyFileStatus().status, "notExist") << "the Pod refused the refreshed token";

    const nlohmann::json events = providerEvents(issuer);
    int codes = 0, refreshes = 0;
    for (const auto& event : events) {
      SCOPED_TRACE(event.dump());
      EXPECT_TRUE(event.value("dpop", false));
      EXPECT_EQ(event.value("tokenType", ""), "DPoP");
      EXPECT_EQ(event.value("accessTokenWebId", ""), webId);
      if (event.value("grant", "") == "authorization_code") ++codes;
      if (event.value("grant", "") != "refresh_token") continue;
      ++refreshes;
      EXPECT_TRUE(event.value("rotated", false)) << "the refresh token was not rotated";
      EXPECT_FALSE(event.value("idTokenNonce", true)) << "a refreshed ID token still carries a nonce";
    }
    EXPECT_EQ(codes, 1);
    // At least: the check after the login, the restore, the check after it;
    // each with the refresh token the one before it rotated in.
    EXPECT_GE(refreshes, 3) << events.dump();

    // A restored login logs out on the device only.
    EXPECT_TRUE(backend->logoutPod());
    EXPECT_EQ(browser.urls().size(), 1u);
    EXPECT_FALSE(backend->isUserLoggedIn());
    EXPECT_EQ(backend->getWebId(), std::nullopt);
  }

  // 3. A fresh login logs out through the provider's end-session page; its
  // listener lets go of the port, so a login right after it can listen.
  {
    std::unique_ptr<LoginBackend> backend(create(&services));
    ASSERT_TRUE(backend->authenticate(webId, clientId, redirectUris));
    browser.waitForAll();
    EXPECT_TRUE(backend->logoutPod());
    browser.waitForAll();
    ASSERT_EQ(browser.urls().size(), 3u);
    EXPECT_EQ(browser.urls()[2].rfind(issuer + ".oidc/session/end?", 0), 0u) << browser.urls()[2];
    EXPECT_EQ(browser.failures(), 0) << "the end-session page did not go through";
    std::unique_ptr<LoginBackend> next(create(&services));
    const auto again = next->authenticate(webId, clientId, redirectUris);
    browser.waitForAll();
    EXPECT_TRUE(again) << "the login after the logout could not listen";
    EXPECT_EQ(browser.failures(), 0);
    EXPECT_TRUE(next->deleteLogIn());
  }
}

}  // namespace
}  // namespace nightdial
