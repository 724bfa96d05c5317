#include "frame/services/solid_window_size.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_window_manager.h"
#include "platform/fake/memory_prefs_store.h"
#include "platform/services.h"
#include "platform/timer.h"

namespace nightdial {
namespace {

class SolidWindowSizeTest : public testing::Test {
 protected:
  void SetUp() override {
    SolidWindowSize::resetForTests();
    store = std::make_shared<MemoryPrefsStore>();
    window = std::make_shared<FakeWindowManager>();
    timers = std::make_shared<FakeTimerSource>();
    services().prefs = store;
    services().windowManager = window;
    setTimers(timers);
  }
  void TearDown() override {
    SolidWindowSize::resetForTests();
    setTimers(nullptr);
    services() = Services{};
  }

  std::shared_ptr<MemoryPrefsStore> store;
  std::shared_ptr<FakeWindowManager> window;
  std::shared_ptr<FakeTimerSource> timers;
};

TEST_F(SolidWindowSizeTest, AFreshInstallationKeepsTheDefaultSizeAndStoresNothing) {
  bool then = false;
  SolidWindowSize::show("Nightdial", [&] { then = true; });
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
  SolidWindowSize::show("t");
  window->userResizes(700, 450);
  window->userResizes(750, 480);
  window->userResizes(800, 500);
  // One pending timer: the earlier ones were cancelled.
  ASSERT_EQ(timers->pending().size(), 1u);
  EXPECT_EQ(timers->pending()[0].delay, std::chrono::milliseconds(1000));
  EXPECT_TRUE(store->writes().empty());
  ASSERT_TRUE(timers->fireNext());
  EXPECT_EQ(store->writes(), (std::vector<std::string>{SolidWindowSize::widthKey, SolidWindowSize::heightKey}));
  EXPECT_EQ(SolidWindowSize::saved(), (Size{800, 500}));

  // The next start opens at the stored size.
  window->current = {0, 0, 900, 600};
  SolidWindowSize::show("t");
  EXPECT_EQ(window->current.size(), (Size{800, 500}));
  // Watching is registered once.
  EXPECT_EQ(window->listeners.size(), 1u);
}

TEST_F(SolidWindowSizeTest, RememberingOffOrATinyWindowStoresNothing) {
  SolidWindowSize::show("t");
  SolidWindowSize::setRemembering(false);
  const auto writes = store->writes().size();
  window->userResizes(800, 500);
  timers->fireNext();
  EXPECT_EQ(store->writes().size(), writes);

  SolidWindowSize::setRemembering(true);
  window->userResizes(99, 500);
  timers->fireNext();
  EXPECT_FALSE(SolidWindowSize::saved());
}

TEST_F(SolidWindowSizeTest, ATypedSizeIsAppliedAndStoredUnlessBelowTheMinimum) {
  EXPECT_FALSE(SolidWindowSize::resize({99, 500}));
  EXPECT_FALSE(SolidWindowSize::resize({500, 99}));
  EXPECT_TRUE(store->writes().empty());
  EXPECT_EQ(window->current.size(), (Size{900, 600}));

  EXPECT_TRUE(SolidWindowSize::resize({1024, 700}));
  EXPECT_EQ(window->current.size(), (Size{1024, 700}));
  EXPECT_EQ(SolidWindowSize::saved(), (Size{1024, 700}));

  // With remembering off the typed size still opens the next start.
  SolidWindowSize::setRemembering(false);
  window->current = {0, 0, 900, 600};
  SolidWindowSize::show("t");
  EXPECT_EQ(window->current.size(), (Size{1024, 700}));
}

TEST_F(SolidWindowSizeTest, AWidthWithoutAHeightIsNoStoredSize) {
  store->setDouble(SolidWindowSize::widthKey, 800);
  EXPECT_FALSE(SolidWindowSize::saved());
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
