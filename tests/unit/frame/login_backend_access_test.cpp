#include "frame/services/login/login_backend_access.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "frame/services/login/solid_login_status_notifier.h"
#include "frame/services/login/unfinished_login.h"
#include "platform/secure_store_error.h"
#include "tests/support/fake_services.h"
#include "tests/support/main_loop.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;

/// A login side whose answers the test sets; every call notes its thread.
class ScriptedBackend : public LoginBackend {
 public:
  std::atomic<int> webIdCalls{0};
  std::optional<std::string> storedWebId;
  bool loggedIn = false;
  bool keyringFails = false;
  /// Thrown by getWebId when set.
  std::function<void()> webIdFailure;
  std::atomic<int> discards{0};
  std::atomic<bool> remnantsStay{false};
  std::chrono::milliseconds keyringDelay{0};
  std::atomic<std::thread::id> lastThread{};

  void prewarm(const std::string&, const std::vector<std::string>&) override {}
  std::optional<LoginOutcome> authenticate(const std::string&, const std::string&,
                                           const std::vector<std::string>&) override {
    return std::nullopt;
  }
  std::optional<LoginOutcome> tryRestoreSession() override { return std::nullopt; }
  bool isUserLoggedIn() override {
    if (keyringFails) throw SecureStoreError("KeyringLocked: the collection is locked", true);
    return loggedIn;
  }
  std::optional<std::string> getWebId() override {
    ++webIdCalls;
    lastThread = std::this_thread::get_id();
    std::this_thread::sleep_for(keyringDelay);
    if (webIdFailure) webIdFailure();
    return storedWebId;
  }
  bool deleteLogIn() override { return true; }
  bool discardUnfinishedLogin() override {
    ++discards;
    return !remnantsStay;
  }
  bool logoutPod() override { return true; }
  bool silentLogout(bool) override { return true; }
  PodStructure initialStructureTest(const std::vector<std::string>&,
                                    const PodFileLists&) override {
    return {true, {}, {}, {}, {}};
  }
  PodLayout defaultPodLayout() override { return {}; }
  void markPodStructureInitialised() override {}
  void clearPodStructureInitialised() override {}
  void initPod(const std::string&, const std::vector<std::string>&, const std::vector<std::string>&) override {}
  bool hasSecurityKey() override { return false; }
  SecurityKeyCheck setSecurityKey(const std::string&) override { return SecurityKeyCheck::wrongKey; }
  KeyFileStatus keyFileStatus() override { return {"", "notExist"}; }
  NetworkStatus diagnoseConnection(const std::string&) override { return NetworkStatus::unknown; }

  BackupExportOutcome exportBackup(const std::string&, BackupProgressFn) override {
    return {{BackupFailureKind::failed, "not in this test", {}}, {}, {}, 0};
  }
  BackupInspectOutcome inspectBackup(const std::vector<std::uint8_t>&) override {
    return {{BackupFailureKind::failed, "not in this test", {}}, {}, 0, false};
  }
  BackupImportOutcome importBackup(const std::vector<std::uint8_t>&, const std::string&, const std::string&,
                                   BackupProgressFn) override {
    return {{BackupFailureKind::failed, "not in this test", {}}, 0, 0, {}};
  }

  void ensureProfileFolder(bool) override {}
  void writeProfileFolderAcl(bool) override {}
  ProfileStorage detectProfileStorage() override { return ProfileStorage::none; }
  ProfileFileRead readProfileDisplayName() override { return {}; }
  ProfileFileRead readProfileAvatar() override { return {}; }
  void writeProfileDisplayName(const std::string&, bool) override {}
  void writeProfileAvatar(const std::string&, bool) override {}
  void deleteProfileAvatar() override {}
  AccountOutcome createCssAccount(const std::string&, const std::string&, const std::string&,
                                  const std::string&) override {
    return {};
  }
  AccountOutcome changeCssAccountPassword(const std::string&, const std::string&, const std::string&,
                                          const std::string&) override {
    return {};
  }
};

class LoginBackendAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loader counts how often it runs and hands out the same backend, through which the test
    // can still change answers after loading.
    installLoginBackendLoader([this] {
      ++loads;
      return backend;
    });
  }
  void TearDown() override {
    // The loader captures the fixture, so it has to be replaced before the fixture is destroyed.
    // The notifier is a single shared instance and would carry its WebID into the next test.
    installLoginBackendLoader({});
    SolidLoginStatusNotifier::instance().setWebId(std::nullopt);
  }

  test::InstalledFakes fakes;
  std::shared_ptr<ScriptedBackend> backend = std::make_shared<ScriptedBackend>();
  std::atomic<int> loads{0};
  // Its token ties callbacks to the fixture; callbacks are dropped once the Lifetime behind their
  // token is gone.
  Lifetime lifetime;
};

TEST_F(LoginBackendAccessTest, LoadsOnceOffTheUiThreadAndAnswersOnTheMainLoop) {
  backend->storedWebId = "https://pod.example/alice/profile/card#me";
  EXPECT_FALSE(loginBackendLoaded());
  std::optional<std::string> answer;
  std::thread::id answeredOn;
  int answers = 0;
  // Both calls are made before the loop is pumped, so the second one starts while the first is
  // still unanswered; even so the loader may run just once.
  for (int i = 0; i < 2; ++i) {
    withLoginBackend<std::optional<std::string>>(
        [](LoginBackend& b) { return b.getWebId(); },
        [&](std::optional<std::string> webId) {
          answer = webId;
          answeredOn = std::this_thread::get_id();
          ++answers;
        },
        [](std::exception_ptr) { FAIL() << "no error expected"; }, lifetime.token());
  }
  ASSERT_TRUE(test::pumpUntil([&] { return answers == 2; }));
  EXPECT_EQ(loads, 1) << "both calls share the one login side";
  EXPECT_TRUE(loginBackendLoaded());
  EXPECT_EQ(answer, backend->storedWebId);
  EXPECT_NE(backend->lastThread.load(), std::this_thread::get_id()) << "the keyring is read off the UI thread";
  EXPECT_EQ(answeredOn, std::this_thread::get_id()) << "the answer comes back on the main loop";
}

TEST_F(LoginBackendAccessTest, AnAnswerLateForItsTimeLimitIsAnErrorAndTheLateAnswerIsDropped) {
  // The answer takes 600 ms against a limit of 100 ms, so the timeout is reported while the worker
  // is still asleep.
  backend->keyringDelay = 600ms;
  int done = 0;
  std::string error;
  withLoginBackend<std::optional<std::string>>(
      [](LoginBackend& b) { return b.getWebId(); }, [&](std::optional<std::string>) { ++done; },
      [&](std::exception_ptr e) {
        // An exception_ptr shows its type only when rethrown. Only LoginBackendTimeout is caught
        // here, so an error of another type would not pass for the expected one.
        try {
          std::rethrow_exception(e);
        } catch (const LoginBackendTimeout& t) {
          error = t.what();
        }
      },
      lifetime.token(), 100ms);
  ASSERT_TRUE(test::pumpUntil([&] { return !error.empty(); }, 2s));
  test::pumpUntil([&] { return backend->webIdCalls == 1; });
  // At most about 500 ms of the delay remain after the timeout, so 800 ms gives the late answer
  // time to arrive if it were not dropped.
  test::pumpFor(800ms);
  EXPECT_EQ(done, 0) << "the answer after the limit is dropped";
}

// A time-out says what kept the call: the login module that is still
// loading, or what the call waits for.
TEST_F(LoginBackendAccessTest, ATimeOutNamesWhatDidNotAnswer) {
  const auto timeOutText = [&](CallTimeLimit limit) {
    std::string error;
    withLoginBackend<std::optional<std::string>>(
        [](LoginBackend& b) { return b.getWebId(); }, [](std::optional<std::string>) {},
        [&](std::exception_ptr e) {
          try {
            std::rethrow_exception(e);
          } catch (const LoginBackendTimeout& t) {
            error = t.what();
          } catch (...) {
            error = "not a time-out";
          }
        },
        lifetime.token(), limit);
    EXPECT_TRUE(test::pumpUntil([&] { return !error.empty(); }, 5s));
    return error;
  };
  backend->keyringDelay = 600ms;
  EXPECT_EQ(keyringReadLimit().waitingFor, "The keyring");
  EXPECT_EQ(timeOutText(CallTimeLimit{100ms, "The keyring"}), "The keyring did not answer in time.");
  test::pumpUntil([&] { return backend->webIdCalls == 1; });

  std::atomic<bool> release{false};
  installLoginBackendLoader([&]() -> std::shared_ptr<LoginBackend> {
    while (!release) std::this_thread::sleep_for(10ms);
    return backend;
  });
  EXPECT_EQ(timeOutText(CallTimeLimit{100ms, "The keyring"}), "The login module did not load in time.");
  release = true;
  test::pumpUntil([&] { return backend->webIdCalls == 2; });
}

// The keyring's failures cross the seam as their type, whatever their text
// says; a text that merely names the keyring is no keyring failure.
TEST_F(LoginBackendAccessTest, KeyringFailuresAreKnownByTheirType) {
  const std::string webId = "https://pod.example/alice/profile/card#me";
  fakes.prefs->setString("hearthkit_last_webid", webId);
  auto& status = SolidLoginStatusNotifier::instance();
  struct Case {
    const char* name;
    std::function<void()> fail;
    bool secureStore;
  };
  const std::vector<Case> cases = {
      {"a locked collection", [] { throw SecureStoreError("org.freedesktop.Secret.Error.IsLocked", true); }, true},
      {"a keyring that refused", [] { throw SecureStoreError("access denied by the sandbox", false); }, true},
      {"a server whose text names the keyring",
       [] { throw std::runtime_error("KeyringLocked: the secure store of the server said no"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    status.resetForTests();
    backend->webIdFailure = c.fail;
    bool answered = false;
    status.refreshStatus([&](std::optional<std::string>) { answered = true; });
    ASSERT_TRUE(test::pumpUntil([&] { return answered; }));
    EXPECT_EQ(status.secureStoreUnavailable(), c.secureStore);
  }
}

TEST_F(LoginBackendAccessTest, NothingIsDeliveredOnceTheOwnerIsGoneAndLoaderErrorsReachOnError) {
  int delivered = 0;
  {
    // The block ends without pumping the main loop, so the owner is gone before either callback
    // could be delivered.
    Lifetime shortLived;
    withLoginBackend<std::optional<std::string>>(
        [](LoginBackend& b) { return b.getWebId(); }, [&](std::optional<std::string>) { ++delivered; },
        [&](std::exception_ptr) { ++delivered; }, shortLived.token());
  }
  // The work itself still runs; just its delivery is dropped. Waiting for the call first keeps the
  // check below from passing merely because nothing had happened yet.
  test::pumpUntil([&] { return backend->webIdCalls == 1; });
  test::pumpFor(100ms);
  EXPECT_EQ(delivered, 0);

  // Installing a loader also forgets the backend loaded before, so the next call has to load again
  // and meets this exception. A failed load leaves nothing loaded.
  installLoginBackendLoader([]() -> std::shared_ptr<LoginBackend> { throw std::runtime_error("module missing"); });
  std::string error;
  withLoginBackend<bool>(
      [](LoginBackend& b) { return b.isUserLoggedIn(); }, [](bool) {},
      [&](std::exception_ptr e) {
        try {
          std::rethrow_exception(e);
        } catch (const std::exception& x) {
          error = x.what();
        }
      },
      lifetime.token());
  ASSERT_TRUE(test::pumpUntil([&] { return !error.empty(); }));
  EXPECT_EQ(error, "module missing");
  EXPECT_FALSE(loginBackendLoaded());
}

TEST_F(LoginBackendAccessTest, StatusOfADeviceThatNeverLoggedInIsKnownWithoutTheLoginSide) {
  auto& status = SolidLoginStatusNotifier::instance();
  EXPECT_FALSE(mayHoldStoredLogin());
  // The outer optional tells whether the callback ran, the inner one whether there is a WebID. One
  // level could not tell "no answer yet" from "logged out".
  std::optional<std::optional<std::string>> answer;
  status.refreshStatus([&](std::optional<std::string> webId) { answer = webId; });
  // Checked without pumping: with no sign of a stored login the callback runs inside refreshStatus
  // itself.
  ASSERT_TRUE(answer.has_value()) << "answered at once";
  EXPECT_FALSE(answer->has_value());
  EXPECT_EQ(loads, 0) << "neither the module nor the keyring was asked";
}

TEST_F(LoginBackendAccessTest, StatusFollowsTheStoredLoginAndAFailureCountsAsLoggedOut) {
  const std::string webId = "https://pod.example/alice/profile/card#me";
  // This stored preference is what makes a login possible at all; without it the refresh would
  // answer at once and never ask the backend.
  fakes.prefs->setString("hearthkit_last_webid", webId);
  EXPECT_TRUE(mayHoldStoredLogin());
  backend->storedWebId = webId;
  backend->loggedIn = true;
  auto& status = SolidLoginStatusNotifier::instance();
  int changes = 0;
  auto subscription = status.listen([&] { ++changes; });
  bool answered = false;
  status.refreshStatus([&](std::optional<std::string>) { answered = true; });
  ASSERT_TRUE(test::pumpUntil([&] { return answered; }));
  EXPECT_EQ(status.webId(), webId);
  EXPECT_TRUE(status.isLoggedIn());
  // One notification for the step from no WebID to this one.
  EXPECT_EQ(changes, 1);

  // A stored login whose token expired reads as logged out.
  backend->loggedIn = false;
  answered = false;
  status.refreshStatus([&](std::optional<std::string>) { answered = true; });
  ASSERT_TRUE(test::pumpUntil([&] { return answered; }));
  EXPECT_FALSE(status.isLoggedIn());
  EXPECT_EQ(changes, 2);

  backend->loggedIn = true;
  // Logged in again directly, which is the third change, so that the failing refresh has a state
  // to clear.
  status.setWebId(webId);
  backend->keyringFails = true;
  answered = false;
  status.refreshStatus([&](std::optional<std::string>) { answered = true; });
  ASSERT_TRUE(test::pumpUntil([&] { return answered; }));
  // The callback still runs when the backend throws. Going back to logged out is the fourth
  // change, which leaves markLoggedOut nothing to report.
  EXPECT_FALSE(status.webId().has_value()) << "an unreadable keyring shows the user as logged out";

  status.markLoggedOut();
  EXPECT_EQ(changes, 4) << "marking an already logged-out state changes nothing";
}

TEST_F(LoginBackendAccessTest, AnUnfinishedLoginIsDiscardedByTheNextStatusRefreshAndStaysMarkedUntilNothingIsLeft) {
  auto& status = SolidLoginStatusNotifier::instance();
  // ASSERT inside the lambda leaves just the lambda, so a refresh that times out is reported but
  // the test goes on.
  auto refresh = [&] {
    bool answered = false;
    status.refreshStatus([&](std::optional<std::string>) { answered = true; });
    ASSERT_TRUE(test::pumpUntil([&] { return answered; }));
  };
  // No mark: the device that never logged in is left alone.
  refresh();
  // Without a mark the refresh neither discards anything nor loads the login side.
  EXPECT_EQ(backend->discards, 0);
  EXPECT_EQ(loads, 0);

  // A login began, and the program or the keyring died before it ended.
  unfinishedLogin::markBegun();
  EXPECT_TRUE(unfinishedLogin::pending());
  // The keyring still fails: the mark stays for the next refresh.
  backend->remnantsStay = true;
  refresh();
  // The refresh waits for the status answer alone; the discard runs on its own and is waited for
  // separately.
  ASSERT_TRUE(test::pumpUntil([&] { return backend->discards == 1; }));
  // Time for the discard's answer to return to the main loop, where a wrong result would clear the
  // mark.
  test::pumpFor(100ms);
  EXPECT_TRUE(unfinishedLogin::pending());
  // Nothing left: the mark goes.
  backend->remnantsStay = false;
  refresh();
  ASSERT_TRUE(test::pumpUntil([&] { return !unfinishedLogin::pending(); }));
  EXPECT_EQ(backend->discards, 2);

  // A login that begins while a discard's answer is on its way keeps its
  // own mark.
  unfinishedLogin::markBegun();
  // The second mark is set before the loop is pumped, so the discard's answer finds a newer login
  // than the one it was started for. It reports that nothing is left, yet may clear just the older
  // mark.
  unfinishedLogin::discardRemnants();
  unfinishedLogin::markBegun();
  ASSERT_TRUE(test::pumpUntil([&] { return backend->discards == 3; }));
  test::pumpFor(100ms);
  EXPECT_TRUE(unfinishedLogin::pending());
  unfinishedLogin::markSettled();
}

}  // namespace
}  // namespace nightdial
