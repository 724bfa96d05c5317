// The fullscreen clock on a real window under openbox, with the real window
// manager and wake lock: the window goes full screen (as the window manager
// reports it in _NET_WM_STATE) while the session holds an idle inhibition
// for the app, and both are undone however the page is left. Keys and
// clicks come from outside, through the X server (xdotool).
#include <gtest/gtest.h>
#include <gtkmm/button.h>

#include <memory>
#include <optional>
#include <string>

#include "app/screens/fullscreen_clock.h"
#include "app/services/clock_prefs.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "platform/gtk/gtk_wake_lock.h"
#include "platform/gtk/gtk_window_manager.h"
#include "tests/support/fake_services.h"
#include "tests/ui/gtk_test_window.h"
#include "tests/ui/session_manager_stub.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;

class HomePage : public Page {
 public:
  Gtk::Widget& widget() override { return button; }
  Gtk::Button button{"Home"};
};

// One application for the whole run: a GtkApplication stays exported on
// the bus until it is finalized, so a second one of the same id would not
// register in the same process.
GtkApplication* testApplication() {
  static GtkApplication* app = [] {
    GtkApplication* made = gtk_application_new("com.fenwright.nightdial.uitest.fullscreen", G_APPLICATION_NON_UNIQUE);
    GError* error = nullptr;
    if (!g_application_register(G_APPLICATION(made), nullptr, &error)) {
      ADD_FAILURE() << "the test application did not register: " << (error ? error->message : "");
      if (error) g_error_free(error);
    }
    return made;
  }();
  return app;
}

class FullscreenClockWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    test::initGtkmm();
    ASSERT_TRUE(session.owned()) << "the test's session bus refused the session manager's name";
    ThemeStyleSheet::instance().apply(Theme::fromSeed(0xFF2E5A88, Brightness::light));
    app = testApplication();

    window = std::make_unique<test::TestWindow>(800, 500, false);
    Services set = fakes.set();
    set.windowManager = std::make_shared<GtkWindowManager>(window->window());
    set.wakeLock = std::make_shared<GtkWakeLock>(app, window->window(), "Showing the fullscreen clock");
    installed.emplace(std::move(set));
    for (ClockOption option : allClockOptions) clockPrefs().set(option, true);

    navigator = std::make_unique<Navigator>();
    gtk_container_add(GTK_CONTAINER(window->widget()), GTK_WIDGET(navigator->widget().gobj()));
    auto page = std::make_unique<HomePage>();
    home = page.get();
    navigator->push(std::move(page));
    window->show();
  }
  void TearDown() override {
    navigator.reset();
    installed.reset();  // the wake lock goes, with any inhibition it holds
    window.reset();
    test::pumpFor(50ms);
  }

  bool fullScreen() const { return window->hasState("_NET_WM_STATE_FULLSCREEN"); }
  bool inhibited() const { return gtk_application_is_inhibited(app, GTK_APPLICATION_INHIBIT_IDLE); }
  std::string xid() const { return std::to_string(window->xid()); }

  // Opens the clock and waits until the window manager has made the window
  // full screen and the clock fills it.
  FullscreenClock& openAndWait() {
    EXPECT_TRUE(FullscreenClock::open(home->button, [this] { ++closed; }));
    auto* page = dynamic_cast<FullscreenClock*>(navigator->top());
    EXPECT_NE(page, nullptr);
    EXPECT_TRUE(test::pumpUntil([&] { return fullScreen() && page->widget().get_allocated_width() == 1920; }))
        << "the window did not go full screen";
    EXPECT_EQ(page->widget().get_allocated_height(), 1080);
    EXPECT_TRUE(inhibited());
    EXPECT_EQ(session.inhibitions().size(), 1u);
    // The keyboard focus: the window's, as the window manager gives it, and
    // within it the clock's.
    EXPECT_TRUE(test::runTool({"xdotool", "windowactivate", "--sync", xid()}));
    EXPECT_TRUE(test::pumpUntil([&] { return page->widget().has_focus(); }));
    return *page;
  }

  // Waits until the clock has gone and the window is back as it was.
  void expectRestored() {
    EXPECT_TRUE(test::pumpUntil([&] { return navigator->depth() == 1 && !fullScreen(); }))
        << "depth " << navigator->depth() << ", full screen " << fullScreen();
    EXPECT_TRUE(test::pumpUntil([&] { return session.inhibitions().empty(); }));
    EXPECT_FALSE(inhibited());
    EXPECT_TRUE(test::pumpUntil([&] {
      GdkRectangle r = window->reported();
      return r.width == 800 && r.height == 500;
    })) << "the window did not return to its size";
  }

  test::SessionManagerStub session;
  GtkApplication* app = nullptr;
  test::FakeServices fakes;
  std::optional<test::ScopedServices> installed;
  std::shared_ptr<MemoryPrefsStore> store = fakes.prefs;
  std::unique_ptr<test::TestWindow> window;
  std::unique_ptr<Navigator> navigator;
  HomePage* home = nullptr;
  int closed = 0;
};

TEST_F(FullscreenClockWindowTest, EscapeRestoresTheWindowAndReleasesTheWakeLock) {
  openAndWait();
  ASSERT_TRUE(test::runTool({"xdotool", "key", "Escape"}));
  expectRestored();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(session.inhibitCalls(), 1);
  EXPECT_EQ(session.uninhibitCalls(), 1);
}

TEST_F(FullscreenClockWindowTest, ControlEscapeDoesNothing) {
  openAndWait();
  ASSERT_TRUE(test::runTool({"xdotool", "key", "ctrl+Escape"}));
  test::pumpFor(500ms);
  EXPECT_EQ(navigator->depth(), 2u);
  EXPECT_TRUE(fullScreen());
  EXPECT_TRUE(inhibited());
  ASSERT_TRUE(test::runTool({"xdotool", "key", "Escape"}));
  expectRestored();
}

TEST_F(FullscreenClockWindowTest, AClickRestores) {
  openAndWait();
  // The black corner, away from the face.
  ASSERT_TRUE(test::runTool({"xdotool", "mousemove", "--sync", "8", "8"}));
  ASSERT_TRUE(test::runTool({"xdotool", "click", "1"}));
  expectRestored();
  EXPECT_EQ(closed, 1);
}

TEST_F(FullscreenClockWindowTest, APopFromElsewhereRestores) {
  openAndWait();
  EXPECT_TRUE(navigator->pop());
  expectRestored();
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace nightdial
