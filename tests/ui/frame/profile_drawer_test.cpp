// The drawer header of a real scaffold in a real window: the avatar tapped
// with the real pointer opens the profile editor; a name saved there without
// a login is kept on the device and the header shows it as soon as the
// editor closes. Saves profile-drawer-name.png.

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "frame/services/login/solid_login_status_notifier.h"
#include "frame/services/profile/solid_profile_notifier.h"
#include "frame/services/profile/solid_profile_service.h"
#include "frame/views/profile/solid_profile_avatar.h"
#include "frame/views/profile/solid_profile_editor.h"
#include "frame/views/scaffold/solid_nav_drawer.h"
#include "frame/views/scaffold/solid_nav_drawer_header.h"
#include "tests/support/fake_login_backend.h"
#include "tests/ui/frame/frame_ui_helpers.h"
#include "tests/ui/frame/scaffold_fixture.h"
#include "tests/ui/screenshot_support.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;

// xdotool sends the keys to whichever window has the input focus, so the test waits for that focus
// first. A failed assertion in here ends only this helper; the calling test runs on.
void key(const std::string& keys) {
  ASSERT_EQ(std::system(("xdotool key --delay 30 " + keys).c_str()), 0);
  test::pumpFor(150ms);
}

class ProfileDrawerTest : public test::ScaffoldTest {
 protected:
  // The notifier and the service are shared by the whole process, so a login or a cached profile
  // from an earlier test would otherwise carry over into this one.
  ProfileDrawerTest() {
    SolidLoginStatusNotifier::instance().setWebId(std::nullopt);
    SolidProfileService::instance().clearCache();
  }
  ~ProfileDrawerTest() override {
    // A failed assertion can leave the editor open. It is cancelled here and the loop runs before
    // the cache is cleared, so that its closing is handled while the fixture still exists.
    if (auto* editor = SolidProfileEditor::current()) editor->response(Gtk::RESPONSE_CANCEL);
    test::pumpFor(100ms);
    SolidProfileService::instance().clearCache();
  }
  test::ScopedFakeLoginBackend login;
};

TEST_F(ProfileDrawerTest, ANameSavedWithoutALoginIsKeptOnTheDeviceAndShownInTheDrawerAtOnce) {
  prefs->setBool(SolidPreferencesNotifier::menuKey, false);
  auto& scaffold = open(500);
  scaffold.openDrawer();
  ASSERT_TRUE(test::pumpUntil([&] { return scaffold.drawerOpen(); }, 5000ms));
  SolidNavDrawerHeader& header = scaffold.drawer()->header();
  ASSERT_NE(header.name().get_text(), "Night Owl");

  Gtk::Button* avatar = header.avatar().button();
  ASSERT_TRUE(avatar);
  // The drawer slides in: the avatar is clicked once it stays where it is.
  int x = -1, y = -1;
  ASSERT_TRUE(test::pumpUntil(
      [&] {
        int nowX = 0, nowY = 0;
        test::screenPosition(*avatar, nowX, nowY);
        const bool still = avatar->get_mapped() && nowX == x && nowY == y;
        x = nowX;
        y = nowY;
        if (!still) test::pumpFor(50ms);
        return still;
      },
      5000ms));
  ASSERT_TRUE(test::movePointer(x + avatar->get_allocated_width() / 2, y + avatar->get_allocated_height() / 2));
  ASSERT_TRUE(test::clickPointer());
  ASSERT_TRUE(test::pumpUntil([] { return SolidProfileEditor::current() != nullptr; }));
  auto* editor = SolidProfileEditor::current();
  ASSERT_TRUE(test::showAndWait(*editor));
  ASSERT_TRUE(test::pumpUntil([&] { return editor->has_toplevel_focus(); }, 3000ms));
  ASSERT_TRUE(editor->nameEntry().has_focus());
  ASSERT_EQ(std::system("xdotool type --delay 20 'Night Owl'"), 0);
  ASSERT_TRUE(test::pumpUntil([&] { return editor->nameEntry().get_text() == "Night Owl"; }, 5000ms));
  for (int i = 0; i < 8 && !editor->saveButton().has_focus(); ++i) key("Tab");
  ASSERT_TRUE(editor->saveButton().has_focus());
  key("space");

  ASSERT_TRUE(test::pumpUntil([] { return SolidProfileEditor::current() == nullptr; }));
  EXPECT_EQ(header.name().get_text(), "Night Owl");
  EXPECT_EQ(prefs->getString("hearthkit_profile_name_local"), "Night Owl");
  EXPECT_EQ(login.loadCount(), 0);
  test::pumpFor(150ms);
  int wx = 0, wy = 0;
  window().get_window()->get_origin(wx, wy);
  EXPECT_TRUE(test::takeScreenshot("profile-drawer-name.png", wx, wy, window().get_allocated_width(),
                                   window().get_allocated_height()));
}

}  // namespace
}  // namespace nightdial
