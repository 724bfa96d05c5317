#include "frame/views/settings/solid_settings_window_size_section.h"

#include <gtest/gtest.h>

#include <memory>

#include "frame/services/solid_window_size.h"
#include "frame/views/markdown_tooltip.h"
#include "tests/support/fake_services.h"

namespace nightdial {
namespace {

class WindowSizeSectionTest : public testing::Test {
 protected:
  // Declared first because the two pointers below are taken from it.
  test::InstalledFakes fakes;
  std::shared_ptr<MemoryPrefsStore> store = fakes.prefs;
  std::shared_ptr<FakeWindowManager> window = fakes.windowManager;
};

TEST_F(WindowSizeSectionTest, ShowsTheWindowsSizeWhenNothingIsStored) {
  // Fractions are rounded to the nearest whole number, not cut off: 912.4 shows as 912 and 587.6
  // as 588.
  window->current = {10, 20, 912.4, 587.6};
  SolidSettingsWindowSizeSection section;
  EXPECT_EQ(section.widthField().get_text(), "912");
  EXPECT_EQ(section.heightField().get_text(), "588");
  EXPECT_TRUE(section.rememberSwitch().get_active());

  store->setDouble(SolidWindowSize::widthKey, 800);
  store->setDouble(SolidWindowSize::heightKey, 500);
  store->setBool(SolidWindowSize::rememberKey, false);
  // A new section is needed to read the stored values, which win over the window's 912 × 588.
  SolidSettingsWindowSizeSection stored;
  EXPECT_EQ(stored.widthField().get_text(), "800");
  EXPECT_EQ(stored.heightField().get_text(), "500");
  EXPECT_FALSE(stored.rememberSwitch().get_active());
}

TEST_F(WindowSizeSectionTest, RefusesSmallOrMissingNumbersAndKeepsTheDialogOpen) {
  SolidSettingsWindowSizeSection section;
  // 99 is one below the smallest size allowed, and the empty field is a different error with its
  // own text. Both are reported by one save().
  section.widthField().set_text("99");
  section.heightField().set_text("");
  EXPECT_FALSE(section.save());
  EXPECT_EQ(section.widthError(), "At least 100");
  EXPECT_EQ(section.heightError(), "A number is needed");
  EXPECT_FALSE(SolidWindowSize::saved());
  // A refused save leaves the window alone as well as the store.
  EXPECT_EQ(window->current.size(), (Size{900, 600}));

  // Typing into a field with an error clears that field's error only.
  section.widthField().set_text("1000");
  EXPECT_FALSE(section.widthError());
  EXPECT_EQ(section.heightError(), "A number is needed");
}

TEST_F(WindowSizeSectionTest, AcceptsDigitsOnly) {
  SolidSettingsWindowSizeSection section;
  section.widthField().set_text("");
  int position = 0;
  // The length -1 means the whole string. The filter drops the minus and the point too, so neither
  // a negative number nor a fraction can be entered this way.
  section.widthField().insert_text("1a2-3 .4", -1, position);
  EXPECT_EQ(section.widthField().get_text(), "1234");
}

TEST_F(WindowSizeSectionTest, SavingAppliesTheSizeAndTheSwitch) {
  SolidSettingsWindowSizeSection section;
  section.widthField().set_text("1024");
  // Blanks around the number do no harm: the saved height is 700.
  section.heightField().set_text(" 700 ");
  section.rememberSwitch().set_active(false);
  // Toggling alone stores nothing.
  EXPECT_FALSE(store->contains(SolidWindowSize::rememberKey));
  EXPECT_TRUE(section.save());
  EXPECT_EQ(window->current.size(), (Size{1024, 700}));
  EXPECT_EQ(SolidWindowSize::saved(), (Size{1024, 700}));
  EXPECT_EQ(store->getBool(SolidWindowSize::rememberKey), false);

  section.restoreDefault();
  EXPECT_FALSE(SolidWindowSize::saved());
  // Restoring removes the stored size but writes the switch's default, true, to the store. It
  // takes effect without another save().
  EXPECT_EQ(store->getBool(SolidWindowSize::rememberKey), true);
  EXPECT_TRUE(section.rememberSwitch().get_active());
  EXPECT_EQ(section.widthField().get_text(), "1024");
}

TEST_F(WindowSizeSectionTest, ATypedSizeIsKeptWithinTheWorkAreaOfTheWindowsScreen) {
  // A 1920 x 1080 screen with a 40 high panel, and a 1280 x 1024 one to
  // its right.
  fakes.screens->monitors = {{"left", {0, 0, 1920, 1080}, Rect{0, 0, 1920, 1040}, 1},
                             {"right", {1920, 0, 1280, 1024}, Rect{1920, 0, 1280, 1024}, 1}};
  struct Case {
    const char* what;
    Rect window;
    const char* width;
    const char* height;
    Size applied;
  };
  const Case cases[] = {
      {"too high on the left", {100, 100, 900, 600}, "480", "5000", {480, 1040}},
      {"too wide and high on the left", {100, 100, 900, 600}, "9000", "5000", {1920, 1040}},
      {"fits on the left", {100, 100, 900, 600}, "1920", "1040", {1920, 1040}},
      {"too high on the right", {2000, 100, 900, 600}, "480", "5000", {480, 1024}},
      {"too wide on the right", {2000, 100, 900, 600}, "1900", "700", {1280, 700}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    window->current = c.window;
    SolidSettingsWindowSizeSection section;
    section.widthField().set_text(c.width);
    section.heightField().set_text(c.height);
    EXPECT_TRUE(section.save());
    EXPECT_EQ(window->current.size(), c.applied);
    EXPECT_EQ(SolidWindowSize::saved(), c.applied);
  }
}

TEST_F(WindowSizeSectionTest, TheSwitchCarriesItsTooltipAndNames) {
  SolidSettingsWindowSizeSection section;
  // The switch must be the tooltip's direct child; a container between them would make this cast
  // null.
  auto* tooltip = dynamic_cast<MarkdownTooltip*>(section.rememberSwitch().get_parent());
  ASSERT_NE(tooltip, nullptr);
  EXPECT_EQ(tooltip->message(), SolidSettingsWindowSizeSection::rememberTooltip);
  EXPECT_EQ(section.rememberSwitch().get_accessible()->get_name(), "Remember the size between sessions");
  EXPECT_EQ(section.widthField().get_accessible()->get_name(), "Width");
  EXPECT_EQ(section.heightField().get_accessible()->get_name(), "Height");
}

}  // namespace
}  // namespace nightdial
