// The set-up wizard's work on the login side (the structure test and the
// Pod set-up, through the app's own HTTP client and time limit) against a
// Pod on loopback that answers 500, resets the connection or stalls on
// every request. Each failure must end within the request time limit with a
// text fit for "Setup failed: ", leave nothing that blocks the next submit,
// and a later submit against a Pod that answers again must set it up.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/fake/memory_secure_store.h"
#include "platform/net/http_clients.h"
#include "pod/keys/key_manager.h"
#include "pod/base/paths.h"
#include "pod/http/pod_http_client.h"
#include "pod/setup/pod_init.h"
#include "pod/setup/pod_structure.h"
#include "pod/http/rest_token_source.h"
#include "pod/base/web_id_source.h"
#include "tests/support/loopback_server.h"
#include "tests/support/memory_pod_server.h"

namespace nightdial {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

enum class Mode { healthy, serverError, reset, stall };

/// The Pod as the app sees it: a front on loopback that passes every
/// request to a Pod in memory while healthy, and otherwise answers 500,
/// resets the connection before any answer, or says nothing until the test
/// ends.
class HostileFront {
 public:
  HostileFront() {
    auto handle = [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); };
    auto& routes = _front.server();
    routes.Get(".*", handle);
    routes.Put(".*", handle);
    routes.Post(".*", handle);
    routes.Delete(".*", handle);
    routes.Patch(".*", handle);
    routes.Options(".*", handle);
  }
  ~HostileFront() { _stop = true; }

  void setMode(Mode mode) { _mode = mode; }
  std::string webId() const { return _front.url("/alice/profile/card#me"); }
  test::MemoryPodServer& pod() { return _pod; }
  std::size_t requests() { return _front.requests(); }

 private:
  void serve(const httplib::Request& req, httplib::Response& res) {
    switch (_mode.load()) {
      case Mode::serverError:
        res.status = 500;
        res.set_content("internal error", "text/plain");
        return;
      case Mode::reset:
        _front.resetConnection(req);
        return;
      case Mode::stall:
        for (int i = 0; i < 600 && !_stop && _mode == Mode::stall; ++i) std::this_thread::sleep_for(50ms);
        res.status = 503;
        return;
      case Mode::healthy:
        break;
    }
    // Passed on to the Pod in memory, with the front's own address in the
    // answer's Location (the Pod's would name its port).
    httplib::Client pod("127.0.0.1", portOf(_pod.url("/")));
    httplib::Headers headers;
    for (const auto& [name, value] : req.headers)
      if (name == "Content-Type" || name == "Slug" || name == "Link" || name == "If-None-Match") headers.emplace(name, value);
    const std::string type = req.get_header_value("Content-Type");
    httplib::Result answer = req.method == "GET"      ? pod.Get(req.path, headers)
                             : req.method == "HEAD"   ? pod.Head(req.path, headers)
                             : req.method == "PUT"    ? pod.Put(req.path, headers, req.body, type)
                             : req.method == "POST"   ? pod.Post(req.path, headers, req.body, type)
                             : req.method == "PATCH"  ? pod.Patch(req.path, headers, req.body, type)
                             : req.method == "DELETE" ? pod.Delete(req.path, headers)
                                                      : pod.Options(req.path, headers);
    if (!answer) {
      res.status = 502;
      return;
    }
    res.status = answer->status;
    for (const auto& [name, value] : answer->headers) {
      if (name == "Content-Length" || name == "Transfer-Encoding" || name == "Connection" || name == "Keep-Alive")
        continue;
      std::string copy = value;
      const std::string podOrigin = _pod.url("");
      if (const auto at = copy.find(podOrigin); at != std::string::npos) copy.replace(at, podOrigin.size(), _front.url(""));
      res.set_header(name, copy);
    }
    res.body = answer->body;
  }
  static int portOf(const std::string& url) { return std::stoi(url.substr(url.rfind(':') + 1)); }

  test::MemoryPodServer _pod;
  test::LoopbackServer _front;
  std::atomic<Mode> _mode{Mode::healthy};
  std::atomic<bool> _stop{false};
};

/// The app's Pod client with a request time limit of two seconds.
constexpr int kLimitSeconds = 2;

class SetupAgainstHostilePod : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    setenv("NIGHTDIAL_HTTP_TIMEOUT", std::to_string(kLimitSeconds).c_str(), 1);
    setAppDirName("nightdial");
    const std::string webId = front.webId();
    setWebIdProvider([webId] { return std::optional<std::string>(webId); });
    setPodTokenSource(std::make_shared<test::UncheckedTokens>());
    setPodHttpTransport(makeHttpClients().shared);
    KeyManager::instance().setSecureStore(store);
    front.pod().seed("/alice/profile/card", "<#me> a <http://xmlns.com/foaf/0.1/Person>.");
  }
  void TearDown() override {
    KeyManager::instance().clear();
    setPodTokenSource(nullptr);
    closePodHttpClient();
    setPodHttpTransport(nullptr);
    setWebIdProvider({});
  }

  /// One press of the wizard's submit: the set-up's text after "Setup
  /// failed: ", or nothing when it succeeded; and how long it took.
  std::optional<std::string> submit(const PodStructureCheck& missing, Clock::duration& took) {
    const auto start = Clock::now();
    std::optional<std::string> failure;
    try {
      initPod("the security key", missing.folders, missing.files, *store);
    } catch (const std::exception& error) {
      failure = error.what();
    }
    took = Clock::now() - start;
    return failure;
  }

  HostileFront front;
  std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
};

TEST_P(SetupAgainstHostilePod, FailsWithinTheTimeLimitAndCanBeSubmittedAgain) {
  // The wizard opens after a structure test that found a new Pod.
  const PodStructureCheck missing = initialStructureTest(generateDefaultFolders(), generateDefaultFiles());
  ASSERT_FALSE(missing.allPresent);
  ASSERT_FALSE(missing.folders.empty());

  front.setMode(GetParam());
  // Each submit reaches the Pod, fails at its first request (no later step
  // waits out a limit of its own) and says why; the second is not held up
  // by the first.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    const std::size_t before = front.requests();
    Clock::duration took{};
    const auto failure = submit(missing, took);
    ASSERT_TRUE(failure.has_value()) << "attempt " << attempt << ": a Pod that never answers well was set up";
    EXPECT_FALSE(failure->empty());
    // A refusal names the resource it was refused for.
    if (GetParam() == Mode::serverError) {
      EXPECT_NE(failure->find(missing.folders.front()), std::string::npos) << *failure;
    }
    EXPECT_GT(front.requests(), before) << "attempt " << attempt << " sent nothing";
    // A reset request may be sent once more (it never reached the server);
    // either way one time limit and a little is the most it may take.
    EXPECT_LT(took, std::chrono::seconds(kLimitSeconds) + 1500ms)
        << "attempt " << attempt << " took " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
        << " ms: " << *failure;
    EXPECT_FALSE(KeyManager::instance().hasSecurityKey()) << "no key is held after a failed set-up";
    std::cout << "attempt " << attempt << ": Setup failed: " << *failure << " ("
              << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms)\n";
  }
  // The Pod answers again: the next submit sets it up.
  front.setMode(Mode::healthy);
  Clock::duration took{};
  const auto failure = submit(missing, took);
  EXPECT_FALSE(failure.has_value()) << *failure;
  EXPECT_TRUE(initialStructureTest(generateDefaultFolders(), generateDefaultFiles()).allPresent);
}

// The update wizard of a Pod set up before, whose key file's status check
// meets a failing server: the set-up stops and the Pod's keys stay as they
// are (new keys written over them would lose every file they encrypt).
using UpdateAgainstHostilePod = SetupAgainstHostilePod;
TEST_F(UpdateAgainstHostilePod, AnUnclearKeyFileCheckStopsBeforeAnyKeyIsWritten) {
  const PodStructureCheck fresh = initialStructureTest(generateDefaultFolders(), generateDefaultFiles());
  Clock::duration took{};
  ASSERT_FALSE(submit(fresh, took).has_value());
  KeyManager::instance().clear();
  const std::string encKeys = "/alice/nightdial/encryption/enc-keys.ttl";
  const std::string keysBefore = front.pod().body(encKeys);
  ASSERT_FALSE(keysBefore.empty());
  // A file of the structure went missing: the update wizard opens.
  front.pod().erase("/alice/nightdial/logs/permissions-log.ttl");
  const PodStructureCheck missing = initialStructureTest(generateDefaultFolders(), generateDefaultFiles());
  ASSERT_FALSE(missing.allPresent);
  ASSERT_TRUE(missing.folders.empty());

  front.pod().setInterceptor([&](const std::string& method, const std::string& path) -> std::optional<int> {
    if (method == "GET" && path == encKeys) return 500;
    return std::nullopt;
  });
  const auto failure = submit(missing, took);
  EXPECT_EQ(front.pod().body(encKeys), keysBefore) << "the Pod's keys were replaced";
  ASSERT_TRUE(failure.has_value()) << "the update went on without knowing whether the Pod has keys";
  EXPECT_NE(failure->find(front.webId().substr(0, front.webId().find("/alice/")) + encKeys), std::string::npos)
      << *failure;
  EXPECT_FALSE(KeyManager::instance().hasSecurityKey());

  // The server answers again: the update completes with the same keys.
  front.pod().setInterceptor({});
  EXPECT_FALSE(submit(missing, took).has_value());
  EXPECT_EQ(front.pod().body(encKeys), keysBefore);
  EXPECT_TRUE(initialStructureTest(generateDefaultFolders(), generateDefaultFiles()).allPresent);
}

// A set-up that stopped part way (its folders made, its first key file
// refused) and is submitted again: the second submit finishes it without
// making a folder or file a second time under a name of the server's.
using ResubmitAfterPartialSetup = SetupAgainstHostilePod;
TEST_F(ResubmitAfterPartialSetup, MakesNothingTwice) {
  const PodStructureCheck missing = initialStructureTest(generateDefaultFolders(), generateDefaultFiles());
  ASSERT_FALSE(missing.folders.empty());
  front.pod().setInterceptor([](const std::string& method, const std::string& path) -> std::optional<int> {
    if (method == "PUT" && path.ends_with("/enc-keys.ttl")) return 500;
    return std::nullopt;
  });
  Clock::duration took{};
  ASSERT_TRUE(submit(missing, took).has_value());
  ASSERT_TRUE(front.pod().has("/alice/nightdial/encryption/")) << "the first submit made no folder";

  front.pod().setInterceptor({});
  const auto failure = submit(missing, took);
  ASSERT_FALSE(failure.has_value()) << *failure;
  EXPECT_TRUE(initialStructureTest(generateDefaultFolders(), generateDefaultFiles()).allPresent);
  for (const auto& path : front.pod().paths())
    EXPECT_EQ(path.find("posted-"), std::string::npos) << "made a second time: " << path;
}

INSTANTIATE_TEST_SUITE_P(Modes, SetupAgainstHostilePod,
                         ::testing::Values(Mode::serverError, Mode::reset, Mode::stall),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                           switch (info.param) {
                             case Mode::serverError: return std::string("ServerError500");
                             case Mode::reset: return std::string("ConnectionReset");
                             case Mode::stall: return std::string("Stall");
                             default: return std::string("Healthy");
                           }
                         });

}  // namespace
}  // namespace nightdial
