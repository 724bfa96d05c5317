// The app's root in a real window under openbox: Home's controls found by
// their accessible names, and the two actions taking the one window to full
// screen and to the desktop clock and back.
#include "app/home.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/services/clock_prefs.h"
#include "app/services/desktop_window.h"
#include "frame/services/login/solid_skip_login.h"
#include "frame/services/solid_preferences.h"
#include "frame/services/solid_window_size.h"
#include "platform/gtk/gdk_screen_info.h"
#include "platform/gtk/gtk_window_manager.h"
#include "platform/gtk/navigator.h"
#include "tests/support/fake_services.h"
#include "tests/support/fresh_frame_preferences.h"
#include "tests/support/main_loop.h"
#include "tests/ui/key_events.h"

namespace nightdial {
namespace {

using std::chrono::milliseconds;

/// The first widget under `root` (itself included) whose accessible name is
/// `name` and that is drawn.
Gtk::Widget* findByName(Gtk::Widget& root, const std::string& name) {
  if (root.get_mapped() && root.get_accessible() && root.get_accessible()->get_name() == name) return &root;
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    Gtk::Widget* found = nullptr;
    container->forall([&](Gtk::Widget& child) {
      if (!found) found = findByName(child, name);
    });
    return found;
  }
  return nullptr;
}

/// The switch named `name` (its row may carry the same name).
Gtk::Switch* findSwitch(Gtk::Widget& root, const std::string& name) {
  if (auto* s = dynamic_cast<Gtk::Switch*>(&root); s && s->get_mapped() && s->get_accessible()->get_name() == name)
    return s;
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    Gtk::Switch* found = nullptr;
    container->forall([&](Gtk::Widget& child) {
      if (!found) found = findSwitch(child, name);
    });
    return found;
  }
  return nullptr;
}

void press(Gtk::Widget* widget) {
  ASSERT_NE(widget, nullptr);
  auto* button = dynamic_cast<Gtk::Button*>(widget);
  ASSERT_NE(button, nullptr) << widget->get_accessible()->get_name();
  button->clicked();
}

class HomeTest : public testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<Gtk::Window>();
    install();
    test::freshFramePreferences();
    clockPrefs().load();
    window->set_default_size(900, 600);
    window->add(*App::build());
    window->show_all();
    ASSERT_TRUE(test::pumpUntil([&] { return findByName(*window, "Clock") != nullptr; }));
    test::pumpFor(milliseconds(200));
  }
  void TearDown() override {
    window.reset();
    test::pumpFor(milliseconds(100));
    installed.reset();
  }

  /// The fakes, with the real screens and the real window manager of
  /// `window`.
  void install() {
    Services set = fakes.set();
    set.screens = std::make_shared<GdkScreenInfo>();
    set.windowManager = std::make_shared<GtkWindowManager>(window->gobj());
    installed.reset();
    installed.emplace(std::move(set));
  }

  /// Whether the window manager lists `atom` in the window's _NET_WM_STATE.
  bool hasNetWmState(const std::string& atom) {
    GdkAtom type{};
    gint format = 0, length = 0;
    guchar* data = nullptr;
    bool found = false;
    if (gdk_property_get(window->get_window()->gobj(), gdk_atom_intern_static_string("_NET_WM_STATE"),
                         gdk_atom_intern_static_string("ATOM"), 0, 64, FALSE, &type, &format, &length, &data)) {
      auto* atoms = reinterpret_cast<GdkAtom*>(data);
      for (std::size_t i = 0; i < length / sizeof(GdkAtom); ++i) {
        gchar* name = gdk_atom_name(atoms[i]);
        found = found || atom == name;
        g_free(name);
      }
      g_free(data);
    }
    return found;
  }

  Navigator* navigator() { return Navigator::of(*findByName(*window, "Clock")); }
  bool fullScreen() {
    auto gdk = window->get_window();
    return gdk && (gdk->get_state() & Gdk::WINDOW_STATE_FULLSCREEN);
  }

  test::FakeServices fakes;
  std::optional<test::ScopedServices> installed;
  std::shared_ptr<MemoryPrefsStore> store = fakes.prefs;
  std::shared_ptr<FakeWakeLock> wakeLock = fakes.wakeLock;
  std::unique_ptr<Gtk::Window> window;
};

TEST_F(HomeTest, EveryControlHasTheNameAScreenReaderAnnounces) {
  for (const char* name : {"Clock", "Display", "Fullscreen", "Desktop Clock", "About", "Theme"}) {
    EXPECT_NE(findByName(*window, name), nullptr) << name;
  }
}

TEST_F(HomeTest, TheDisplayPageChangesTheClockAtOnce) {
  press(findByName(*window, "Display"));
  ASSERT_TRUE(test::pumpUntil([&] { return findByName(*window, "Digital clock") != nullptr; }));
  auto* digital = findSwitch(*window, "Digital clock");
  auto* analog = findSwitch(*window, "Analog clock");
  ASSERT_NE(digital, nullptr);
  ASSERT_NE(analog, nullptr);
  digital->set_active(false);
  test::pumpFor(milliseconds(50));
  EXPECT_FALSE(clockPrefs()[ClockOption::digital]);
  EXPECT_EQ(store->getBool("nightdial_digital"), false);
  EXPECT_FALSE(analog->get_sensitive());
  digital->set_active(true);
  test::pumpFor(milliseconds(50));
  EXPECT_TRUE(analog->get_sensitive());
}

TEST_F(HomeTest, FullscreenFillsTheScreenUntilEscape) {
  press(findByName(*window, "Fullscreen"));
  ASSERT_TRUE(test::pumpUntil([&] { return fullScreen(); }));
  EXPECT_EQ(navigator()->depth(), 2u);
  EXPECT_TRUE(wakeLock->enabled());

  // Escape with Control held does nothing; Escape alone comes back.
  test::sendKey(window->gobj(), GDK_KEY_Escape, GDK_CONTROL_MASK);
  test::pumpFor(milliseconds(100));
  EXPECT_EQ(Navigator::of(*findByName(*window, "Fullscreen clock"))->depth(), 2u);
  test::sendKey(window->gobj(), GDK_KEY_Escape);
  ASSERT_TRUE(test::pumpUntil([&] { return !fullScreen(); }));
  EXPECT_FALSE(wakeLock->enabled());
  EXPECT_NE(findByName(*window, "Clock"), nullptr);
}

TEST_F(HomeTest, DesktopClockTurnsTheWindowIntoTheClockAndBack) {
  window->move(200, 150);
  test::pumpFor(milliseconds(200));
  press(findByName(*window, "Desktop Clock"));
  ASSERT_TRUE(test::pumpUntil([&] { return findByName(*window, "Desktop clock") != nullptr; }));
  EXPECT_TRUE(DesktopWindow::wasOn());
  EXPECT_EQ(store->getStringList("nightdial_appBounds").value_or(std::vector<std::string>{}).size(), 4u);
  ASSERT_TRUE(test::pumpUntil([&] { return !window->get_decorated(); }));
  EXPECT_TRUE(test::pumpUntil([&] { return hasNetWmState("_NET_WM_STATE_BELOW"); }));

  test::sendKey(window->gobj(), GDK_KEY_Escape);
  ASSERT_TRUE(test::pumpUntil([&] { return !DesktopWindow::wasOn(); }));
  EXPECT_TRUE(test::pumpUntil([&] { return findByName(*window, "Clock") != nullptr; }));
  EXPECT_TRUE(test::pumpUntil([&] { return window->get_decorated(); }));
  EXPECT_TRUE(test::pumpUntil([&] { return !hasNetWmState("_NET_WM_STATE_BELOW"); }));
}

// Closing the window is quitting, not leaving: the flag and the app bounds
// stay, nothing of the clock's size is remembered as the app's, and the
// next window opens as the desktop clock again.
TEST_F(HomeTest, ClosingTheWindowOnTheDesktopClockKeepsItForTheNextStart) {
  clockPrefs().set(ClockOption::appSize, false);  // a 360 x 360 clock, surely not the app's size
  auto observer = SolidWindowSize::watch();
  press(findByName(*window, "Desktop Clock"));
  ASSERT_TRUE(test::pumpUntil([&] { return findByName(*window, "Desktop clock") != nullptr; }));
  ASSERT_TRUE(test::pumpUntil([&] { return !window->get_decorated(); }));
  const auto appBounds = store->getStringList("nightdial_appBounds");
  ASSERT_TRUE(appBounds);
  test::pumpFor(milliseconds(1300));  // longer than the size memory's second
  window.reset();
  test::pumpFor(milliseconds(100));
  EXPECT_TRUE(DesktopWindow::wasOn());
  EXPECT_EQ(store->getStringList("nightdial_appBounds"), appBounds);
  EXPECT_FALSE(store->contains(SolidWindowSize::widthKey)) << "the clock's size was remembered as the app's";
  observer.reset();  // it goes with the window, as in the program

  // A new start of the program: its login screen decides afresh.
  SolidSkipLogin::resetForTests();
  window = std::make_unique<Gtk::Window>();
  window->set_default_size(900, 600);
  install();
  window->add(*App::build());
  window->show_all();
  EXPECT_TRUE(test::pumpUntil([&] { return findByName(*window, "Desktop clock") != nullptr; }));
}

TEST_F(HomeTest, HomeReopensTheDesktopClockWhenItWasOnAtTheLastStop) {
  window.reset();
  test::pumpFor(milliseconds(100));
  store->setBool("nightdial_desktopClock", true);
  // A new start of the program: its login screen decides afresh.
  SolidSkipLogin::resetForTests();
  window = std::make_unique<Gtk::Window>();
  window->set_default_size(900, 600);
  install();
  window->add(*App::build());
  window->show_all();
  // No press: Home opens it as soon as it is shown.
  EXPECT_TRUE(test::pumpUntil([&] { return findByName(*window, "Desktop clock") != nullptr; }));
}

}  // namespace
}  // namespace nightdial
