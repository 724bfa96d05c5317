// The login module as the program uses it, without the UI: opened from the
// build's lib/ folder, handed a browser that runs the test browser program
// with the URL as its one argument (as NIGHTDIAL_BROWSER does), and used to
// log in to the Community Solid Server that tests/e2e/login_module.sh
// started, with the session in the real keyring; then to log out.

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

#include "auth/session/login_backend.h"
#include "tests/e2e/common/solid_test_server.h"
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

// The browser as the program starts it: the command with the URL as its one
// argument, no shell. Each run is waited for on a thread of its own, so the
// test can tell when every page flow has ended.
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

TEST(LoginModuleE2e, LogsInThroughTheBrowserCommandKeepsTheSessionAndLogsOut) {
  const e2e::SolidTestServer server = e2e::SolidTestServer::fromEnvironment();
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
  documents.server().Get("/client-profile.jsonld", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(document.dump(), "application/ld+json");
  });
  const std::vector<std::string> redirectUris{"com.fenwright.nightdial://redirect", redirectUri};

  void* module = dlopen(env("NIGHTDIAL_LOGIN_MODULE").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto create = reinterpret_cast<CreateLoginBackendFn>(dlsym(module, kCreateLoginBackendSymbol));
  ASSERT_NE(create, nullptr);

  TestBrowser browser;
  std::atomic<int> raised{0};
  LoginBackendServices services;
  services.openUrl = [&](const std::string& url) { return browser.open(url); };
  services.bringWindowToFront = [&] { ++raised; };
  std::unique_ptr<LoginBackend> backend(create(&services));
  ASSERT_NE(backend, nullptr);

  const auto outcome = backend->authenticate(server.baseUrl, clientId, redirectUris);
  browser.waitForAll();
  ASSERT_TRUE(outcome) << "the login did not complete";
  EXPECT_EQ(outcome->webId, server.alice.webId);
  EXPECT_EQ(outcome->issuer, server.baseUrl);
  EXPECT_NE(outcome->profileDocument.find("oidcIssuer"), std::string::npos);
  ASSERT_EQ(browser.urls().size(), 1u);
  EXPECT_EQ(browser.urls()[0].rfind(server.baseUrl + ".oidc/auth?", 0), 0u) << browser.urls()[0];
  EXPECT_EQ(browser.failures(), 0);
  EXPECT_GE(raised.load(), 1) << "the window was not brought to the front after the browser came back";
  EXPECT_TRUE(backend->isUserLoggedIn());
  EXPECT_EQ(backend->getWebId(), server.alice.webId);

  // A fresh login's logout opens the provider's end-session page.
  EXPECT_TRUE(backend->logoutPod());
  browser.waitForAll();
  ASSERT_EQ(browser.urls().size(), 2u);
  EXPECT_EQ(browser.urls()[1].rfind(server.baseUrl + ".oidc/session/end?", 0), 0u) << browser.urls()[1];
  EXPECT_EQ(browser.failures(), 0);
  EXPECT_FALSE(backend->isUserLoggedIn());
  EXPECT_EQ(backend->getWebId(), std::nullopt);
}

}  // namespace
}  // namespace nightdial
