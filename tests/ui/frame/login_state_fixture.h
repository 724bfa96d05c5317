#pragma once

// A small login side for the frame's login state tests: it answers what the
// test sets, counts the calls, and can hold its answers until released (to
// see what the screen shows while it waits). The scaffold sits in a page of
// a navigator, as in the program, so that the login and logout actions can
// replace it by a stand-in login page.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "auth/session/login_backend.h"
#include "frame/services/login/login_backend_access.h"
#include "frame/services/login/solid_auth_handler.h"
#include "frame/services/login/solid_login_status_notifier.h"
#include "frame/views/login/logout_dialog.h"
#include "frame/views/status_bar/solid_dynamic_login_status.h"
#include "platform/secure_store_error.h"
#include "platform/gtk/navigator.h"
#include "tests/ui/frame/scaffold_fixture.h"

namespace nightdial::test {

class LoginStateBackend final : public LoginBackend {
 public:
  void prewarm(const std::string&, const std::vector<std::string>&) override {}
  std::optional<LoginOutcome> authenticate(const std::string&, const std::string&,
                                           const std::vector<std::string>&) override {
    return std::nullopt;
  }
  std::optional<LoginOutcome> tryRestoreSession() override { return std::nullopt; }
  bool isUserLoggedIn() override {
    waitIfHeld();
    std::lock_guard lock(_mutex);
    ++loggedInCalls;
    throwFailure();
    return loggedIn;
  }
  std::optional<std::string> getWebId() override {
    waitIfHeld();
    std::lock_guard lock(_mutex);
    ++webIdCalls;
    throwFailure();
    return webId;
  }
  bool deleteLogIn() override { return true; }
  bool discardUnfinishedLogin() override { return true; }
  bool logoutPod() override {
    std::lock_guard lock(_mutex);
    ++logoutCalls;
    if (!logoutError.empty()) throw std::runtime_error(logoutError);
    if (logoutSucceeds) {
      loggedIn = false;
      webId.reset();
    }
    return logoutSucceeds;
  }
  bool silentLogout(bool keepSecurityKey) override {
    std::lock_guard lock(_mutex);
    ++silentLogoutCalls;
    keptSecurityKey = keepSecurityKey;
    loggedIn = false;
    webId.reset();
    return true;
  }
  PodStructure initialStructureTest(const std::vector<std::string>&,
                                    const PodFileLists&) override {
    return {};
  }
  PodLayout defaultPodLayout() override { return {}; }
  void markPodStructureInitialised() override {}
  void clearPodStructureInitialised() override {}
  void initPod(const std::string&, const std::vector<std::string>&, const std::vector<std::string>&) override {}
  bool hasSecurityKey() override { return false; }
  SecurityKeyCheck setSecurityKey(const std::string&) override { return SecurityKeyCheck::wrongKey; }
  KeyFileStatus keyFileStatus() override { return {"", "notExist"}; }
  NetworkStatus diagnoseConnection(const std::string&) override { return NetworkStatus::reachable; }
  AccountOutcome createCssAccount(const std::string&, const std::string&, const std::string&,
                                  const std::string&) override {
    return {};
  }
  AccountOutcome changeCssAccountPassword(const std::string&, const std::string&, const std::string&,
                                          const std::string&) override {
    return {};
  }

  BackupExportOutcome exportBackup(const std::string&, BackupProgressFn) override {
    // An explicit failure, so an export started here can't pass for an empty success.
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

  /// Holds every read until release().
  void hold() { _held = true; }
  void release() {
    {
      // _held is atomic, yet the lock is needed: without it the change and the notify could both
      // fall between a waiter's check and its sleep, and that read would stay blocked.
      std::lock_guard lock(_holdMutex);
      _held = false;
    }
    _released.notify_all();
  }

  /// A login held for `id` (or, with `valid` false, stored but expired).
  void logIn(const std::string& id, bool valid = true) {
    std::lock_guard lock(_mutex);
    webId = id;
    loggedIn = valid;
  }

  // Counts getWebId() calls only; isUserLoggedIn() has loggedInCalls.
  int reads() {
    std::lock_guard lock(_mutex);
    return webIdCalls;
  }

  std::optional<std::string> webId;
  bool loggedIn = false;
  bool logoutSucceeds = true;
  std::string logoutError;
  std::string failure;
  /// The failure is the keyring's own (SecureStoreError), as the login side
  /// gives it.
  bool failureFromKeyring = false;
  int webIdCalls = 0;
  int loggedInCalls = 0;
  int logoutCalls = 0;
  int silentLogoutCalls = 0;
  bool keptSecurityKey = false;

 private:
  void throwFailure() const {
    if (failure.empty()) return;
    if (failureFromKeyring) throw SecureStoreError(failure, true);
    throw std::runtime_error(failure);
  }
  void waitIfHeld() {
    std::unique_lock lock(_holdMutex);
    _released.wait(lock, [this] { return !_held.load(); });
  }
  std::mutex _mutex;
  std::mutex _holdMutex;
  std::condition_variable _released;
  std::atomic<bool> _held{false};
};

/// The page a login or logout leads to.
class StandInLoginPage final : public Page {
 public:
  explicit StandInLoginPage(std::string title) : _label("Login page: " + title) { _label.show(); }
  Gtk::Widget& widget() override { return _label; }

 private:
  Gtk::Label _label;
};

/// A scaffold as the only page of a navigator.
class ScaffoldPage final : public Page {
 public:
  explicit ScaffoldPage(SolidScaffold* scaffold) : _scaffold(scaffold) {
    // openInNavigator() makes the scaffold with Gtk::manage, so the box owns it from here on and
    // it goes with the page.
    _box.pack_start(*scaffold, true, true);
    _box.show_all();
  }
  Gtk::Widget& widget() override { return _box; }

 private:
  Gtk::Box _box{Gtk::ORIENTATION_VERTICAL};
  SolidScaffold* _scaffold;
};

class LoginStateTest : public ScaffoldTest {
 protected:
  LoginStateTest() {
    SolidLoginStatusNotifier::instance().resetForTests();
    installLoginBackendLoader([backend = backend] { return backend; });
    SolidAuthHandler::instance().setLoginPageBuilder([this](const SolidAuthHandlerConfig& config) {
      ++loginPagesBuilt;
      return std::make_unique<StandInLoginPage>(config.title);
    });
  }
  ~LoginStateTest() override {
    backend->release();
    if (auto* dialog = LogoutDialog::current()) dialog->response(Gtk::RESPONSE_CANCEL);
    if (auto* alert = LogoutDialog::failureAlert()) alert->response(Gtk::RESPONSE_CLOSE);
    pumpFor(std::chrono::milliseconds(30));
    navigator.reset();
    navigatorWindow.reset();
    SolidLoginStatusNotifier::instance().resetForTests();
    installLoginBackendLoader({});
    SolidAuthHandler::instance().setLoginPageBuilder({});
  }

  /// Marks this device as one where a login was stored, so that the frame
  /// asks the login side.
  void storedLoginHere() { prefs->setString("hearthkit_last_webid", "https://pods.example.org/alice/profile/card#me"); }

  /// A scaffold with `statusBar` in a navigator's window `width` × `height`,
  /// settled; its first login check may still run.
  SolidScaffold& openInNavigator(int width, int height = 480, SolidStatusBarConfig statusBar = {}) {
    navigator = std::make_unique<Navigator>();
    navigatorWindow = std::make_unique<ScaffoldWindow>(width, height);
    auto* scaffold =
        Gtk::manage(new SolidScaffold(menu(), appBarConfig(), std::move(statusBar), SolidThemeToggleConfig{},
                                      aboutConfig()));
    navigator->push(std::make_unique<ScaffoldPage>(scaffold));
    navigatorWindow->add(navigator->widget());
    navigatorWindow->show_all();
    pumpUntil([&] { return navigatorWindow->get_mapped(); });
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this method must
    // return a reference.
    EXPECT_TRUE(ScaffoldWindow::settleAt(*scaffold, width)) << "width " << scaffold->get_allocated_width();
    return *scaffold;
  }

  /// Waits for the status bar's first check.
  static bool checked(SolidScaffold& scaffold) {
    const bool ok = pumpUntil([&] { return !scaffold.statusBar().checking(); });
    // The extra time lets the screen take up the result; the return value tells only whether the
    // check ended in time.
    pumpFor(std::chrono::milliseconds(80));
    return ok;
  }

  bool onLoginPage() const {
    // False before openInNavigator() too, when there is no navigator.
    return navigator && dynamic_cast<StandInLoginPage*>(navigator->top()) != nullptr;
  }

  std::shared_ptr<LoginStateBackend> backend = std::make_shared<LoginStateBackend>();
  std::unique_ptr<Navigator> navigator;
  std::unique_ptr<ScaffoldWindow> navigatorWindow;
  int loginPagesBuilt = 0;
};

}  // namespace nightdial::test
