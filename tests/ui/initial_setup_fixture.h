#pragma once

// The set-up wizard in a window with a navigator (inside an overlay, for its
// messages), the fake platform services and a fake login side. The child is
// the login tests' small page; Back makes a real login screen.

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <memory>
#include <string>

#include "frame/views/initial_setup/enc_key_input_form.h"
#include "frame/views/initial_setup/initial_setup_screen.h"
#include "tests/ui/key_events.h"
#include "tests/ui/login_fixture.h"

namespace nightdial::test {

/// What a Pod without the app's folder lacks (a new Pod), and what one lacks
/// whose key file survived but whose notifications folder has no access list
/// (an update).
inline PodStructure newPodStructure() {
  const std::string app = "http://localhost:3000/alice/nightdial/";
  return PodStructure{false,
                      {app, app + "data/", app + "encryption/", app + "shared/"},
                      {app + "encryption/enc-keys.ttl", app + "shared/.acl"},
                      {"nightdial", "nightdial/data", "nightdial/encryption", "nightdial/shared"},
                      {"enc-keys.ttl", ".acl"}};
}
inline PodStructure updateStructure() {
  const std::string app = "http://localhost:3000/alice/nightdial/";
  return PodStructure{false, {}, {app + "notifications/.acl"}, {}, {".acl"}};
}

/// The first mapped widget of type T named `name` (a field's caption has
/// the field's name too).
template <class T>
T* findNamedOf(Gtk::Widget& root, const std::string& name) {
  if (auto* match = dynamic_cast<T*>(&root);
      match && root.get_mapped() && root.get_accessible() && root.get_accessible()->get_name() == name)
    return match;
  T* found = nullptr;
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    container->forall([&](Gtk::Widget& child) {
      if (!found) found = findNamedOf<T>(child, name);
    });
  }
  return found;
}

class InitialSetupFixture : public LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    rememberLogin("http://localhost:3000/alice/profile/card#me");
  }

  /// Opens the wizard as the login flow does and waits until the WebID has
  /// loaded.
  void openWizard(bool isUpdate, const PodStructure& missing) {
    const auto config = appConfig();
    navigator.push(std::make_unique<InitialSetupScreen>(
        missing, config.child, [config]() -> std::unique_ptr<Page> { return std::make_unique<SolidLogin>(config); },
        isUpdate));
    window->show_all();
    window->present();
    ASSERT_TRUE(pumpUntil([&] { return wizard() && !wizard()->body().webId().empty() && window->is_active(); }));
  }
  void openNewPodWizard() { openWizard(false, newPodStructure()); }
  void openUpdateWizard() { openWizard(true, updateStructure()); }

  InitialSetupScreen* wizard() { return dynamic_cast<InitialSetupScreen*>(navigator.top()); }
  Gtk::Widget* named(const std::string& name) { return findNamed(*window, name); }
  Gtk::Button* button(const std::string& name) { return findNamedOf<Gtk::Button>(*window, name); }
  Gtk::Entry* entry(const std::string& name) { return findNamedOf<Gtk::Entry>(*window, name); }
  Gtk::Widget* focus() { return window->get_focus(); }

  /// Types `text` into the focused control, key by key.
  void type(const std::string& text) {
    for (char c : text) sendKey(window->gobj(), gdk_unicode_to_keyval(static_cast<guint32>(c)));
    pumpFor(std::chrono::milliseconds(20));
  }
  /// Focuses the field named `name` and types `text` into it.
  void typeInto(const std::string& name, const std::string& text) {
    Gtk::Entry* field = entry(name);
    ASSERT_NE(field, nullptr) << name;
    field->grab_focus();
    field->set_text("");
    type(text);
    ASSERT_EQ(std::string(field->get_text()), text);
  }
  void press(guint keyval, GdkModifierType state = GdkModifierType(0)) {
    sendKey(window->gobj(), keyval, state);
    pumpFor(std::chrono::milliseconds(20));
  }

  /// The busy dialog, when one shows.
  static Gtk::Window* busyDialog() {
    for (auto* w : Gtk::Window::list_toplevels())
      if (w->get_visible() && w->get_style_context()->has_class("nightdial-busy-dialog")) return w;
    return nullptr;
  }
};

}  // namespace nightdial::test
