/*
 * Checks how the window's size is kept from one start to the next. SolidWindowSize::show() opens
 * the window at the stored size and returns an observer; a resize by the user starts a timer, and
 * the size reaches the store when that timer fires. The timers are fakes fired by hand, so no test
 * waits for real time. A size typed in goes through resize() and is stored at once. While a Pause
 * object lives, nothing is stored.
 */
#include "frame/services/solid_window_size.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/fake/fake_clock.h"
#include "platform/timer.h"
#include "tests/support/fake_services.h"

namespace nightdial {
namespace {

class SolidWindowSizeTest : public testing::Test {
 protected:
  // The timer source is set globally, so TearDown has to take it away again. The observers are
  // locals of the test bodies and are gone by then.
  void SetUp() override { setTimers(timers); }
  void TearDown() override { setTimers(nullptr); }

  test::InstalledFakes fakes;
  std::shared_ptr<MemoryPrefsStore> store = fakes.prefs;
  std::shared_ptr<FakeWindowManager> window = fakes.windowManager;
  std::shared_ptr<FakeTimerSource> timers = std::make_shared<FakeTimerSource>();
};

TEST_F(SolidWindowSizeTest, AFreshInstallationKeepsTheDefaultSizeAndStoresNothing) {
  bool then = false;
  const auto observer = SolidWindowSize::show("Nightdial", [&] { then = true; });
  // The callback has already run when show() returns.
  EXPECT_TRUE(then);
  EXPECT_EQ(window->title, "Nightdial");
  EXPECT_EQ(window->current.size(), (Size{900, 600}));
  // Shown and focused before the caller goes on.
  ASSERT_GE(window->calls.size(), 3u);
  EXPECT_EQ(window->calls[0], "waitUntilReadyToShow");
  EXPECT_EQ(window->calls[1], "show");
  EXPECT_EQ(window->calls[2], "focus");
  EXPECT_TRUE(store->writes().empty());
}

TEST_F(SolidWindowSizeTest, ResizesAreStoredOnceASecondAfterTheLast) {
  auto observer = SolidWindowSize::show("t");
  EXPECT_EQ(window->listeners.size(), 1u);
  window->userResizes(700, 450);
  window->userResizes(750, 480);
  window->userResizes(800, 500);
  // One pending timer: the earlier ones were cancelled.
  ASSERT_EQ(timers->pending().size(), 1u);
  EXPECT_EQ(timers->pending()[0].delay, std::chrono::milliseconds(1000));
  EXPECT_TRUE(store->writes().empty());
  ASSERT_TRUE(timers->fireNext());
  // The three resizes end in one write of each key, width first.
  EXPECT_EQ(store->writes(), (std::vector<std::string>{SolidWindowSize::widthKey, SolidWindowSize::heightKey}));
  EXPECT_EQ(SolidWindowSize::saved(), (Size{800, 500}));

  // The next start opens at the stored size.
  observer.reset();
  EXPECT_TRUE(window->listeners.empty()) << "the observer watches only while it exists";
  // The window goes back to the default size, so that 800 by 500 can only come from the store.
  window->current = {0, 0, 900, 600};
  observer = SolidWindowSize::show("t");
  EXPECT_EQ(window->current.size(), (Size{800, 500}));
}

TEST_F(SolidWindowSizeTest, RememberingOffOrATinyWindowStoresNothing) {
  const auto observer = SolidWindowSize::show("t");
  SolidWindowSize::setRemembering(false);
  // Counted after the switch, so that a write made by setRemembering itself does not matter.
  const auto writes = store->writes().size();
  window->userResizes(800, 500);
  timers->fireNext();
  EXPECT_EQ(store->writes().size(), writes);

  SolidWindowSize::setRemembering(true);
  // A width of 99 is too small to count, although the height is fine.
  window->userResizes(99, 500);
  timers->fireNext();
  EXPECT_FALSE(SolidWindowSize::saved());
}

TEST_F(SolidWindowSizeTest, ATypedSizeIsAppliedAndStoredUnlessBelowTheMinimum) {
  // Each side is checked by itself. A refused size changes neither the window nor the store.
  EXPECT_FALSE(SolidWindowSize::resize({99, 500}));
  EXPECT_FALSE(SolidWindowSize::resize({500, 99}));
  EXPECT_TRUE(store->writes().empty());
  EXPECT_EQ(window->current.size(), (Size{900, 600}));

  EXPECT_TRUE(SolidWindowSize::resize({1024, 700}));
  EXPECT_EQ(window->current.size(), (Size{1024, 700}));
  // No timer was fired: a typed size does not wait for the delay.
  EXPECT_EQ(SolidWindowSize::saved(), (Size{1024, 700}));

  // With remembering off the typed size still opens the next start.
  SolidWindowSize::setRemembering(false);
  window->current = {0, 0, 900, 600};
  const auto observer = SolidWindowSize::show("t");
  EXPECT_EQ(window->current.size(), (Size{1024, 700}));
}

// Full screen and the desktop clock hold a pause: their sizes are not the
// app window's and must never open the next start.
TEST_F(SolidWindowSizeTest, WhilePausedNothingIsStored) {
  const auto observer = SolidWindowSize::show("t");
  // A known size is stored first, so that an overwrite during the pause would show.
  store->setDouble(SolidWindowSize::widthKey, 800);
  store->setDouble(SolidWindowSize::heightKey, 500);
  const auto writes = store->writes().size();
  {
    SolidWindowSize::Pause pause;
    EXPECT_TRUE(SolidWindowSize::paused());
    window->userResizes(1920, 1080);
    EXPECT_FALSE(observer->pending()) << "a resize while paused does not count";
    timers->fireNext();
    // An explicit save() is held back as well, not just the timer.
    SolidWindowSize::save();
    {
      // Pauses are counted. This one makes two, its end leaves one, and storing starts again when
      // the outer one ends too.
      SolidWindowSize::Pause second;  // the desktop clock over full screen, say
      window->userResizes(360, 360);
    }
    EXPECT_TRUE(SolidWindowSize::paused()) << "one pause ended, the other holds";
    window->userResizes(361, 361);
    timers->fireNext();
    EXPECT_EQ(store->writes().size(), writes);
  }
  EXPECT_FALSE(SolidWindowSize::paused());
  EXPECT_EQ(SolidWindowSize::saved(), (Size{800, 500}));

  // Back to the app window: its size counts again.
  window->userResizes(820, 520);
  ASSERT_TRUE(timers->fireNext());
  EXPECT_EQ(SolidWindowSize::saved(), (Size{820, 520}));
}

TEST_F(SolidWindowSizeTest, AResizeJustBeforeAPauseKeepsTheAppWindowsSize) {
  const auto observer = SolidWindowSize::show("t");
  window->userResizes(640, 480);
  SolidWindowSize::Pause pause;
  window->userResizes(1920, 1080);
  // The timer set before the pause still fires and stores 640 by 480. The window measures 1920 by
  // 1080 at this moment, so reading the size only when the timer fires would store the wrong one.
  ASSERT_TRUE(timers->fireNext());
  EXPECT_EQ(SolidWindowSize::saved(), (Size{640, 480}));
}

TEST_F(SolidWindowSizeTest, AWidthWithoutAHeightIsNoStoredSize) {
  store->setDouble(SolidWindowSize::widthKey, 800);
  EXPECT_FALSE(SolidWindowSize::saved());
  // Text does not count as a number, even if it reads like one. The whole number stored next does,
  // beside a width stored as a double.
  store->setString(SolidWindowSize::heightKey, "500");
  EXPECT_FALSE(SolidWindowSize::saved());
  store->setInt(SolidWindowSize::heightKey, 500);
  EXPECT_EQ(SolidWindowSize::saved(), (Size{800, 500}));

  SolidWindowSize::forget();
  EXPECT_EQ(store->writes().back(), SolidWindowSize::heightKey);
  EXPECT_FALSE(SolidWindowSize::saved());
  EXPECT_FALSE(store->contains(SolidWindowSize::widthKey));
}

}  // namespace
}  // namespace nightdial
