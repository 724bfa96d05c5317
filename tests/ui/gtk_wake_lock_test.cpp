#include "platform/gtk/gtk_wake_lock.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/ui/gtk_test_window.h"
#include "tests/ui/session_manager_stub.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using test::pumpFor;
using test::pumpUntil;
using test::SessionManagerStub;
using test::TestWindow;

TEST(GtkWakeLock, InhibitsIdleOnceAndReleasesIt) {
  SessionManagerStub session;
  ASSERT_TRUE(session.owned()) << "the test's session bus refused the session manager's name";

  GtkApplication* app = gtk_application_new("com.fenwright.nightdial.uitest.wakelock", G_APPLICATION_NON_UNIQUE);
  GError* error = nullptr;
  ASSERT_TRUE(g_application_register(G_APPLICATION(app), nullptr, &error)) << (error ? error->message : "");
  TestWindow w;
  {
    GtkWakeLock lock(app, w.window(), "Showing the fullscreen clock");
    EXPECT_FALSE(lock.enabled());
    lock.disable();  // without enable: harmless
    EXPECT_EQ(session.uninhibitCalls(), 0);

    lock.enable();
    EXPECT_TRUE(lock.enabled());
    lock.enable();  // still one inhibition
    // Read without pumping the main loop: the inhibition is already recorded when enable()
    // returns, whereas the releases further down have to be waited for.
    ASSERT_EQ(session.inhibitions().size(), 1u);
    EXPECT_EQ(session.inhibitCalls(), 1);
    const auto held = session.inhibitions()[0];
    EXPECT_EQ(held.appId, "com.fenwright.nightdial.uitest.wakelock");
    EXPECT_EQ(held.reason, "Showing the fullscreen clock");
    EXPECT_EQ(held.flags, static_cast<guint>(GTK_APPLICATION_INHIBIT_IDLE));
    EXPECT_EQ(held.xid, w.xid());
    EXPECT_TRUE(gtk_application_is_inhibited(app, GTK_APPLICATION_INHIBIT_IDLE));

    lock.disable();
    EXPECT_FALSE(lock.enabled());
    EXPECT_TRUE(pumpUntil([&] { return session.inhibitions().empty(); }));
    EXPECT_FALSE(gtk_application_is_inhibited(app, GTK_APPLICATION_INHIBIT_IDLE));
    lock.disable();
    // Gives a second release time to reach the stub, so that a count of 1 proves none was sent.
    pumpFor(100ms);
    EXPECT_EQ(session.uninhibitCalls(), 1);

    // Destroyed while held: the inhibition goes with it.
    lock.enable();
    ASSERT_EQ(session.inhibitions().size(), 1u);
  }
  // The application outlives the lock here, so GTK can still be asked whether the destructor
  // released the inhibition.
  EXPECT_TRUE(pumpUntil([&] { return session.inhibitions().empty(); }));
  EXPECT_FALSE(gtk_application_is_inhibited(app, GTK_APPLICATION_INHIBIT_IDLE));
  g_object_unref(app);
  pumpFor(50ms);
}

// Quitting while the fullscreen clock holds the lock: the application shuts
// down first, the lock goes later (with the program's services). It lets go
// at the shutdown, and its end afterwards asks nothing of the application.
TEST(GtkWakeLock, AnApplicationThatShutsDownWhileItIsHeldReleasesItThen) {
  SessionManagerStub session;
  ASSERT_TRUE(session.owned()) << "the test's session bus refused the session manager's name";

  GtkApplication* app =
      gtk_application_new("com.fenwright.nightdial.uitest.wakelockshutdown", G_APPLICATION_NON_UNIQUE);
  TestWindow w;
  struct Run {
    GtkApplication* app;
    GtkWindow* window;
    std::unique_ptr<GtkWakeLock> lock;
    bool heldWhileRunning = false;
  } run{app, w.window(), nullptr};
  g_signal_connect(app, "activate", G_CALLBACK(+[](GApplication*, Run* r) {
                     r->lock = std::make_unique<GtkWakeLock>(r->app, r->window);
                     r->lock->enable();
                     r->heldWhileRunning = r->lock->enabled();
                   }),
                   &run);
  // Nothing keeps the application running after its activation: it shuts
  // down at once.
  EXPECT_EQ(g_application_run(G_APPLICATION(app), 0, nullptr), 0);
  ASSERT_TRUE(run.lock);
  EXPECT_TRUE(run.heldWhileRunning);
  EXPECT_FALSE(run.lock->enabled()) << "the lock still counts as held after the shutdown";
  EXPECT_TRUE(pumpUntil([&] { return session.inhibitions().empty(); }));
  run.lock->enable();
  EXPECT_FALSE(run.lock->enabled()) << "a shut-down application gave a new inhibition";
  run.lock.reset();
  g_object_unref(app);
  pumpFor(50ms);
}

}  // namespace
}  // namespace nightdial
