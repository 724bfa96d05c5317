// The set-up wizard for a person to look at, inside the app's themed root,
// in the light and the dark theme: a new Pod and an update, each with a
// wrong key's "Setup failed: ..." showing, and the resources dialog
// (initial-setup-{new,update}-failed-THEME.png, resources-dialog-THEME.png).
#include <gtest/gtest.h>

#include "app/constants/app_constants.h"
#include "frame/services/initial_setup/initial_setup_texts.h"
#include "frame/views/initial_setup/resources_dialog.h"
#include "frame/views/theme/solid_theme_app.h"
#include "frame/views/theme/solid_theme_notifier.h"
#include "tests/ui/initial_setup_fixture.h"
#include "tests/ui/screenshot_support.h"

namespace nightdial {
namespace {

using std::chrono::milliseconds;

// Builds its own window around the themed root instead of using the wizard fixture, whose window
// lacks the theme. The parameter picks the theme: true is dark, false is light.
class InitialSetupShot : public testing::TestWithParam<bool> {
 protected:
  void TearDown() override {
    if (auto* dialog = ResourcesDialog::current()) dialog->dismiss();
    // Gives up only the fixture's share; the builder in open() captured one of its own. The short
    // pump then lets the closing finish while the fakes are still installed.
    navigator.reset();
    window.reset();
    test::pumpFor(milliseconds(50));
  }

  // Preferences and login state are set before any widget exists, so the wizard finds a stored
  // login when it loads the WebID.
  void open(bool isUpdate) {
    const bool dark = GetParam();
    fakes.prefs->setString("hearthkit_theme_mode", dark ? "dark" : "light");
    fakes.prefs->setString("hearthkit_last_webid", "http://localhost:3000/alice/profile/card#me");
    loginSide.backend->update([](test::FakeLoginBackend::State& s) {
      s.storedWebId = "http://localhost:3000/alice/profile/card#me";
      s.valid = true;
      // Any key other than this one is refused, which failWithAWrongKey() relies on for both kinds
      // of wizard.
      s.podKey = "the key of this Pod";
    });
    navigator = std::make_shared<Navigator>();
    window = std::make_unique<Gtk::Window>();
    window->set_title(isUpdate ? "Update wizard" : "Set-up wizard");
    window->set_default_size(1000, 900);
    auto config = test::LoginFixture::appConfig();
    // A local copy, so that the builder shares ownership of the navigator and does not depend on
    // the fixture's member.
    auto nav = navigator;
    window->add(*Gtk::manage(new SolidThemeApp(appTitle, appLightTheme(), [nav, config, isUpdate] {
      auto* box = Gtk::manage(new Gtk::Box());
      box->pack_start(nav->widget(), Gtk::PACK_EXPAND_WIDGET);
      nav->push(std::make_unique<InitialSetupScreen>(
          isUpdate ? test::updateStructure() : test::newPodStructure(), config.child,
          [config]() -> std::unique_ptr<Page> { return std::make_unique<SolidLogin>(config); }, isUpdate));
      return box;
    })));
    solidThemeNotifier().setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
    window->show_all();
    window->present();
    ASSERT_TRUE(test::pumpUntil([&] { return wizard() && !wizard()->body().webId().empty(); }));
  }
  InitialSetupScreen* wizard() { return dynamic_cast<InitialSetupScreen*>(navigator->top()); }
  std::string theme() const { return GetParam() ? "dark" : "light"; }
  void shoot(const std::string& name, Gtk::Window& target) {
    // Lets drawing and transitions settle before the picture is taken.
    test::pumpFor(milliseconds(600));
    int x = 0, y = 0;
    // The origin is in screen coordinates, so the picture is of that part of the screen, including
    // a dialog lying over the window. In the dark theme "resources-dialog" is saved as
    // "resources-dialog-dark.png".
    target.get_window()->get_origin(x, y);
    EXPECT_TRUE(test::takeScreenshot(name + "-" + theme() + ".png", x, y, target.get_allocated_width(),
                                     target.get_allocated_height()));
  }
  void failWithAWrongKey() {
    auto& form = wizard()->body().form();
    form.keyField().entry().set_text("not the key");
    // An update has no retype field. For a new Pod both texts must match, or the form would stop
    // the submit before the key is checked.
    if (auto* retype = form.retypeField()) retype->entry().set_text("not the key");
    wizard()->body().submitButton().clicked();
    ASSERT_TRUE(test::pumpUntil([&] {
      return test::findNamed(*window,
                             "Setup failed: SecurityKeyVerificationException: Unable to verify the security key!");
    }));
  }

  // The fakes are declared first and so are destroyed last, after the window and the navigator
  // that use them.
  test::InstalledFakes fakes;
  test::ScopedFakeLoginBackend loginSide;
  std::shared_ptr<Navigator> navigator;
  std::unique_ptr<Gtk::Window> window;
};

TEST_P(InitialSetupShot, NewPodWithAWrongKey) {
  open(false);
  failWithAWrongKey();
  shoot("initial-setup-new-failed", *window);
}

TEST_P(InitialSetupShot, UpdateWithAWrongKey) {
  open(true);
  failWithAWrongKey();
  shoot("initial-setup-update-failed", *window);
}

TEST_P(InitialSetupShot, ResourcesDialog) {
  open(false);
  wizard()->body().resourcesButton().clicked();
  // The dialog must be mapped, or the picture could show the wizard alone.
  ASSERT_TRUE(test::pumpUntil([&] { return ResourcesDialog::current() && ResourcesDialog::current()->get_mapped(); }));
  // The dialog sits inside the window's area, over the wizard.
  shoot("resources-dialog", *window);
}

// Runs each of the three tests in both themes, which gives six pictures; the theme's name replaces
// the index in the test's name.
INSTANTIATE_TEST_SUITE_P(Themes, InitialSetupShot, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

}  // namespace
}  // namespace nightdial
