/*
 * Checks the clock's settings: the fixed tables of options and places, and the ClockPrefs object
 * that keeps the current choices. A set changes the value in memory, tells the listeners and then
 * writes to the store; load goes the other way and tells them once. The tests work on an in-memory
 * store, writing raw values to it before a load or reading it after a set. A second ClockPrefs on
 * the same store stands for the next run of the app.
 */
#include "app/services/clock_prefs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/app/app_fakes.h"

namespace nightdial {
namespace {

using test::ScopedMemoryPrefs;

TEST(ClockOption, NamesLabelsAndDescriptionsInOrder) {
  struct Row {
    ClockOption option;
    const char* name;
    const char* label;
    bool desktopOnly;
  };
  const std::vector<Row> rows = {
      {ClockOption::analog, "analog", "Analog clock", false},
      {ClockOption::digital, "digital", "Digital clock", false},
      {ClockOption::date, "date", "Date", false},
      {ClockOption::seconds, "seconds", "Seconds", false},
      {ClockOption::hour24, "hour24", "24 hour time", false},
      {ClockOption::burnIn, "burnIn", "Burn-in protection", false},
      {ClockOption::transparent, "transparent", "Transparent desktop clock", true},
      {ClockOption::appSize, "appSize", "Desktop clock the size of the app", true},
  };
  // Stops the test when the sizes differ, because the loop uses one index for both lists.
  ASSERT_EQ(allClockOptions.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(allClockOptions[i], rows[i].option);
    EXPECT_EQ(name(rows[i].option), rows[i].name);
    EXPECT_EQ(label(rows[i].option), rows[i].label);
    EXPECT_EQ(isDesktopOnly(rows[i].option), rows[i].desktopOnly);
  }
  EXPECT_EQ(description(ClockOption::hour24), "Show 13:00 rather than 1:00 PM.");
  EXPECT_EQ(description(ClockOption::burnIn),
            "Shift the fullscreen clock a little each minute so the face does not burn into an OLED screen.");
  EXPECT_EQ(description(ClockOption::appSize),
            "Open the desktop clock the size of the app window, rather than the size it was last left at.");
}

TEST(ClockPlace, NamesLabelsAlignmentsAndLookup) {
  struct Row {
    ClockPlace place;
    const char* name;
    const char* label;
    std::optional<PlaceAlignment> alignment;
  };
  // The alignment is horizontal first, then vertical, with -1 for left or top, 0 for the middle
  // and 1 for right or bottom. The place called left is no corner: it has no alignment, since the
  // window stays where it was.
  const std::vector<Row> rows = {
      {ClockPlace::left, "left", "Where it was left", std::nullopt},
      {ClockPlace::topLeft, "topLeft", "Top left", PlaceAlignment{-1, -1}},
      {ClockPlace::topRight, "topRight", "Top right", PlaceAlignment{1, -1}},
      {ClockPlace::bottomLeft, "bottomLeft", "Bottom left", PlaceAlignment{-1, 1}},
      {ClockPlace::bottomRight, "bottomRight", "Bottom right", PlaceAlignment{1, 1}},
      {ClockPlace::centre, "centre", "Centre", PlaceAlignment{0, 0}},
  };
  ASSERT_EQ(allClockPlaces.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(allClockPlaces[i], rows[i].place);
    EXPECT_EQ(name(rows[i].place), rows[i].name);
    EXPECT_EQ(label(rows[i].place), rows[i].label);
    EXPECT_EQ(alignment(rows[i].place), rows[i].alignment);
    EXPECT_EQ(clockPlaceNamed(rows[i].name), rows[i].place);
  }
  // The lookup takes the exact stored name. Another case, the visible label and an empty string
  // find nothing.
  EXPECT_EQ(clockPlaceNamed("TopLeft"), std::nullopt);
  EXPECT_EQ(clockPlaceNamed("Top left"), std::nullopt);
  EXPECT_EQ(clockPlaceNamed(""), std::nullopt);
}

// The order of the members matters. The store is installed before the ClockPrefs is made and goes
// away after it, and the subscription comes last, so it ends before the counter and the object it
// refers to.
class ClockPrefsTest : public ::testing::Test {
 protected:
  ScopedMemoryPrefs prefs;
  ClockPrefs clock;
  int notified = 0;
  Subscription subscription = clock.listen([this] { ++notified; });
};

TEST_F(ClockPrefsTest, EmptyStoreLoadsEveryOptionOnAndPlaceLeftWithOneNotification) {
  // Moves two values off their defaults and then deletes their keys, so load has to reset what is
  // in memory and cannot pass by leaving it alone.
  clock.set(ClockOption::date, false);
  clock.setPlace(ClockPlace::centre);
  prefs.store->remove(ClockPrefs::keyOf(ClockOption::date));
  prefs.store->remove(ClockPrefs::placeKey);
  // Forgets the notifications from the two sets above, so the count is that of load alone.
  notified = 0;

  clock.load();

  // Eight options and the place are loaded, yet listeners hear of it once and not nine times.
  EXPECT_EQ(notified, 1);
  ASSERT_EQ(clock.options().size(), 8u);
  for (ClockOption option : allClockOptions) EXPECT_TRUE(clock[option]) << name(option);
  EXPECT_EQ(clock.place(), ClockPlace::left);
}

TEST_F(ClockPrefsTest, LoadReadsStoredValuesUnderTheirKeys) {
  // The keys are spelt out here, not built with keyOf, so a changed prefix or name, which would
  // orphan settings already saved, fails the test.
  prefs.store->setBool("nightdial_seconds", false);
  prefs.store->setBool("nightdial_appSize", false);
  prefs.store->setString("nightdial_desktopClockPlace", "bottomRight");
  clock.load();
  EXPECT_FALSE(clock[ClockOption::seconds]);
  EXPECT_FALSE(clock[ClockOption::appSize]);
  EXPECT_TRUE(clock[ClockOption::analog]);
  EXPECT_EQ(clock.place(), ClockPlace::bottomRight);
}

TEST_F(ClockPrefsTest, UnknownPlaceNameAndValuesOfAnotherKindReadAsMissing) {
  // Start away from the defaults, so that loading has to put them back.
  clock.set(ClockOption::analog, false);
  clock.set(ClockOption::digital, false);
  clock.setPlace(ClockPlace::topLeft);
  // The text "false" and the number 0 are not converted to a boolean. Both options count as
  // missing and return to on.
  prefs.store->setString("nightdial_analog", "false");
  prefs.store->setInt("nightdial_digital", 0);
  prefs.store->setString("nightdial_desktopClockPlace", "upstairs");
  clock.load();
  EXPECT_TRUE(clock[ClockOption::analog]);
  EXPECT_TRUE(clock[ClockOption::digital]);
  EXPECT_EQ(clock.place(), ClockPlace::left);

  clock.setPlace(ClockPlace::topLeft);
  // The same rule for the place: a boolean under its key is no name, so the place returns to left.
  prefs.store->setBool("nightdial_desktopClockPlace", true);
  clock.load();
  EXPECT_EQ(clock.place(), ClockPlace::left);
}

TEST_F(ClockPrefsTest, SetNotifiesFirstThenStoresEvenWhenUnchanged) {
  std::vector<std::string> seenAtNotify;
  // Runs inside set and records the state at that moment: the new value can already be read from
  // the object, but its key is not in the store yet.
  auto probe = clock.listen([&] {
    seenAtNotify.push_back(prefs.store->contains("nightdial_seconds") ? "stored" : "not yet");
    EXPECT_FALSE(clock[ClockOption::seconds]);
  });
  clock.set(ClockOption::seconds, false);
  EXPECT_EQ(seenAtNotify, std::vector<std::string>{"not yet"});
  EXPECT_EQ(prefs.store->getBool("nightdial_seconds"), false);

  probe.reset();
  notified = 0;
  const auto writesBefore = prefs.store->writes().size();
  clock.set(ClockOption::seconds, false);
  EXPECT_EQ(notified, 1);
  // Setting seconds to the value it already has still costs one notification and one write;
  // nothing is skipped.
  EXPECT_EQ(prefs.store->writes().size(), writesBefore + 1);
  EXPECT_EQ(prefs.store->writes().back(), "nightdial_seconds");

  // A new object starts without the change, so the false it reports after load must have come from
  // the store. The 24 hour option was never stored and stays on.
  ClockPrefs fresh;
  fresh.load();
  EXPECT_FALSE(fresh[ClockOption::seconds]);
  EXPECT_TRUE(fresh[ClockOption::hour24]);
}

TEST_F(ClockPrefsTest, SetPlaceStoresTheNameAndReloads) {
  clock.setPlace(ClockPlace::centre);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(clock.place(), ClockPlace::centre);
  EXPECT_EQ(prefs.store->getString("nightdial_desktopClockPlace"), "centre");
  clock.setPlace(ClockPlace::topRight);
  EXPECT_EQ(prefs.store->getString("nightdial_desktopClockPlace"), "topRight");
  ClockPrefs fresh;
  fresh.load();
  EXPECT_EQ(fresh.place(), ClockPlace::topRight);
}

// An option is the last face when it is analog or digital, is on, and the other one is off. With
// digital off, analog is the last face; digital itself is not, so it can still be switched on
// again.
TEST_F(ClockPrefsTest, IsLastFaceProtectsTheOnlyRemainingFace) {
  EXPECT_FALSE(clock.isLastFace(ClockOption::analog));
  EXPECT_FALSE(clock.isLastFace(ClockOption::digital));

  clock.set(ClockOption::digital, false);
  EXPECT_TRUE(clock.isLastFace(ClockOption::analog));
  EXPECT_FALSE(clock.isLastFace(ClockOption::digital));

  clock.set(ClockOption::digital, true);
  clock.set(ClockOption::analog, false);
  EXPECT_FALSE(clock.isLastFace(ClockOption::analog));
  EXPECT_TRUE(clock.isLastFace(ClockOption::digital));

  // Both off happens only through stored values; the other choices never
  // count as a face, whatever their state.
  clock.set(ClockOption::digital, false);
  for (ClockOption option : {ClockOption::date, ClockOption::seconds, ClockOption::hour24, ClockOption::burnIn,
                             ClockOption::transparent, ClockOption::appSize}) {
    // Tries both states of each remaining option with both faces off, the case in which one of
    // them could most easily be mistaken for the last face.
    for (bool value : {true, false}) {
      clock.set(option, value);
      EXPECT_FALSE(clock.isLastFace(option)) << name(option);
    }
  }
}

// Compares addresses, since two separate objects with equal values would not share listeners or
// changes.
TEST(ClockPrefsShared, OneInstanceForTheRun) { EXPECT_EQ(&clockPrefs(), &clockPrefs()); }

}  // namespace
}  // namespace nightdial
