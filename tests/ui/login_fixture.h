#pragma once

// A window with a navigator for the login screen, the fake platform
// services and a fake login side; the child is a small page of its own.

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>

#include "frame/services/login/solid_login_status_notifier.h"
#include "frame/services/login/solid_skip_login.h"
#include "frame/views/login/pod_button.h"
#include "frame/views/login/solid_login.h"
#include "frame/views/snack_bar.h"
#include "platform/gtk/navigator.h"
#include "tests/support/fake_login_backend.h"
#include "tests/support/fake_services.h"
#include "tests/support/main_loop.h"

namespace nightdial::test {

/// What Login and Continue open in these tests.
class ChildPage final : public Page {
 public:
  ChildPage() {
    _label.get_accessible()->set_name("Child page");
    _label.show();
  }
  Gtk::Widget& widget() override { return _label; }

 private:
  Gtk::Label _label{"The app"};
};

inline Gtk::Widget* findNamed(Gtk::Widget& root, const std::string& name) {
  if (root.get_mapped() && root.get_accessible() && root.get_accessible()->get_name() == name) return &root;
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    Gtk::Widget* found = nullptr;
    container->forall([&](Gtk::Widget& child) {
      if (!found) found = findNamed(child, name);
    });
    return found;
  }
  return nullptr;
}

/// The open toplevel window named `name` (a dialog), or none.
inline Gtk::Window* openWindowNamed(const std::string& name) {
  for (auto* window : Gtk::Window::list_toplevels()) {
    if (window->get_visible() && window->get_name() == name) return window;
  }
  return nullptr;
}

class LoginFixture : public testing::Test {
 public:
  /// The app's configuration with the test's child.
  static SolidLoginConfig appConfig() {
    SolidLoginConfig config;
    config.title = "Nightdial\nPrivacy-First Fullscreen Clock";
    config.loginButtonStyle.text = "Login";
    config.loginButtonStyle.accented = true;
    config.registerButtonStyle.text = "Register";
    config.continueButtonStyle.visible = true;
    config.continueButtonStyle.text = "Clock";
    config.defaultServer = "http://localhost:3000";
    config.appDirectory = "nightdial";
    config.clientIdDocumentUrl = "http://localhost:3001/nightdial/client-profile.jsonld";
    config.redirectUris = {"http://localhost:4400/redirect.html"};
    config.child = [] { return std::make_unique<ChildPage>(); };
    config.skipLoginByDefault = true;
    return config;
  }

 protected:
  void SetUp() override {
    SolidSkipLogin::resetForTests();
    SolidLoginStatusNotifier::instance().resetForTests();
    window = std::make_unique<Gtk::Window>();
    window->set_default_size(1200, 800);
    window->add(overlay);
    overlay.add(navigator.widget());
    overlay.show_all();
  }
  void TearDown() override {
    // Every page goes before the window and the services it used.
    window.reset();
    pumpFor(std::chrono::milliseconds(50));
    SolidSkipLogin::resetForTests();
  }


  /// Puts the start page for `config` into the navigator and shows the
  /// window.
  void start(SolidLoginConfig config = appConfig()) {
    navigator.push(SolidLogin::startPage(std::move(config)));
    window->show_all();
  }

  SolidLogin* login() { return dynamic_cast<SolidLogin*>(navigator.top()); }
  bool childOpen() { return dynamic_cast<ChildPage*>(navigator.top()) != nullptr; }
  /// Waits until the login screen shows its panel.
  bool waitForPanel() {
    return pumpUntil([&] { return login() && login()->panelShown() && login()->loginButton().get_mapped(); });
  }
  std::string message() { return shownSnackBarText(overlay); }
  /// A device where a login succeeded before.
  void rememberLogin(const std::string& webId) {
    fakes.prefs->setString("hearthkit_last_webid", webId);
    loginSide.backend->update([&](FakeLoginBackend::State& s) {
      s.storedWebId = webId;
      s.valid = true;
    });
  }

  InstalledFakes fakes;
  ScopedFakeLoginBackend loginSide;
  std::unique_ptr<Gtk::Window> window;
  Gtk::Overlay overlay;
  Navigator navigator;
};

}  // namespace nightdial::test
