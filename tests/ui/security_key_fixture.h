#pragma once

// A window with a navigator whose first page stands for the login screen,
// the fake platform services, a fake login side with the key state, and the
// security key hooks installed; whatever the hooks and the key status held
// before comes back afterwards.

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>

#include "app/constants/app_constants.h"
#include "frame/services/login/solid_login_flow.h"
#include "frame/views/security_key/security_key_hooks.h"
#include "frame/views/security_key/security_key_prompt.h"
#include "frame/views/security_key/pod_not_initialised_dialog.h"
#include "frame/views/security_key/secret_text_field.h"
#include "frame/views/security_key/security_key_ui.h"
#include "frame/views/theme/theme.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "platform/gtk/navigator.h"
#include "pod/key_status/security_key_notifier.h"
#include "tests/support/fake_login_backend.h"
#include "tests/support/fake_services.h"
#include "tests/support/main_loop.h"
#include "tests/ui/gtk_test_window.h"

namespace nightdial::test {

inline constexpr const char* podKey = "correct horse battery staple";
inline constexpr const char* aliceWebId = "http://localhost:3000/alice/profile/card#me";

/// A page with a label, named by `name`: the screen the prompt is shown
/// over, and the app's first screen.
class NamedPage final : public Page {
 public:
  explicit NamedPage(const std::string& name) : _label(name) {
    _label.get_accessible()->set_name(name);
    _label.show();
  }
  Gtk::Widget& widget() override { return _label; }

 private:
  Gtk::Label _label;
};

/// The mapped widget of kind `T` whose accessible name is `name`, or none
/// (the heading and the field may share a name; their kinds differ).
template <class T = Gtk::Widget>
T* findByName(Gtk::Widget& root, const std::string& name) {
  if (auto* typed = dynamic_cast<T*>(&root);
      typed && root.get_mapped() && root.get_accessible() && root.get_accessible()->get_name() == name)
    return typed;
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    T* found = nullptr;
    container->forall([&](Gtk::Widget& child) {
      if (!found) found = findByName<T>(child, name);
    });
    return found;
  }
  return nullptr;
}

class SecurityKeyFixture : public testing::Test {
 protected:
  void SetUp() override {
    _savedHooks = LoginFlowHooks::instance();
    installSecurityKeyHooks();
    SecurityKeyNotifier::instance().reset();
    ThemeStyleSheet::instance().apply(appLightTheme());
    window = std::make_unique<Gtk::Window>();
    window->set_default_size(900, 700);
    window->add(navigator.widget());
    navigator.push(std::make_unique<NamedPage>("Login screen"));
    window->show_all();
    pumpUntil([&] { return window->get_mapped(); });
    base = &navigator.top()->widget();
  }
  void TearDown() override {
    window.reset();
    pumpFor(std::chrono::milliseconds(50));
    if (auto* dialog = PodNotInitialisedDialog::current()) dialog->response(Gtk::RESPONSE_OK);
    pumpFor(std::chrono::milliseconds(20));
    LoginFlowHooks::instance() = _savedHooks;
    SecurityKeyNotifier::instance().setKeyCheck({});
    SecurityKeyNotifier::instance().reset();
  }

  /// The Pod has keys for `podKey`; a login is held on this device.
  void podWithKeys(std::optional<std::string> stored = std::nullopt) {
    fakes.prefs->setString("hearthkit_last_webid", aliceWebId);
    loginSide.backend->update([&](FakeLoginBackend::State& s) {
      s.storedWebId = aliceWebId;
      s.valid = true;
      s.podKey = podKey;
      s.storedKey = stored;
    });
  }

  /// Runs the prompt over the first page; the answer lands in `answer`.
  void runPrompt() {
    getKeyFromUserIfRequired(*base, [] { return std::make_unique<NamedPage>("First screen"); },
                             [this](bool held) { answer = held; });
  }
  SecurityKeyUI* card() { return dynamic_cast<SecurityKeyUI*>(navigator.top()); }
  bool waitForCard() { return pumpUntil([&] { return card() && card()->widget().get_mapped(); }); }
  Gtk::Entry* keyEntry() { return findByName<Gtk::Entry>(*window, "Security Key"); }
  Gtk::Button* button(const std::string& name) { return findByName<Gtk::Button>(*window, name); }
  std::optional<std::string> keyError() {
    auto* field = card() ? card()->field(securityKeyFieldKey) : nullptr;
    return field ? field->shownError() : std::nullopt;
  }
  int callCount(const std::string& call) {
    int count = 0;
    for (const auto& c : loginSide.backend->calls()) count += c == call;
    return count;
  }

  InstalledFakes fakes;
  ScopedFakeLoginBackend loginSide;
  std::unique_ptr<Gtk::Window> window;
  Navigator navigator;
  Gtk::Widget* base = nullptr;
  std::optional<bool> answer;

 private:
  LoginFlowHooks _savedHooks;
};

}  // namespace nightdial::test
