/*
 * Runs DesktopWindow against fake window, screen and preference services, then compares the
 * window's bounds, the recorded calls and the stored lists. Entering saves the app window's
 * bounds, styles the window and places it; saving records where the clock stands; leaving puts the
 * app window back. The on flag in the store links these steps, since it tells a first entry from a
 * reopened clock, and the bounds travel through the store as lists of encoded numbers. The tests
 * therefore cover the number encoding first, then the lists, then placement on one or two
 * monitors.
 */
#include "app/services/desktop_window.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_services.h"

namespace nightdial {
namespace {

using Strings = std::vector<std::string>;

// The window, the screens and the store of one test, installed for it.
class DesktopWindowTest : public testing::Test {
 protected:

  // Writes the raw texts without going through _put, so a test can store lists that _put would not
  // produce.
  void storeBounds(const char* key, const Strings& list) { prefs->setStringList(key, list); }
  // Gives the texts as stored, so the encoding is checked apart from _get, which could hide a
  // matching mistake in both directions.
  std::optional<Strings> stored(const char* key) const { return prefs->getStringList(key); }
  /// One 1920 × 1080 monitor whose top 32 rows belong to a panel.
  void panelAtTop() {
    // The work area starts at y = 32 and is 1080 − 32 = 1048 high, so it still ends at the
    // monitor's bottom edge.
    screens->monitors = {{"panelled", {0, 0, 1920, 1080}, Rect{0, 32, 1920, 1048}, 1}};
  }

  // Must stay the first member: members are initialised in the order of declaration, and the
  // pointers below are copied out of it.
  test::InstalledFakes fakes;
  // These pointers share the installed objects, so what a test sets here is what DesktopWindow
  // sees.
  std::shared_ptr<FakeWindowManager> window = fakes.windowManager;
  std::shared_ptr<FakeScreenInfo> screens = fakes.screens;
  std::shared_ptr<MemoryPrefsStore> prefs = fakes.prefs;
};

struct EncodingCase {
  double value;
  const char* text;
};

TEST(DesktopWindowEncoding, ShortestTextThatReadsBackWithAPointForWholeNumbers) {
  // Whole numbers keep a ".0". 1e20 is still written out in full while 1e21 takes an exponent; on
  // the small side 2.5e-6 is plain and 1e-7 becomes "1e-07". One third needs sixteen digits to
  // read back as the same double.
  const EncodingCase cases[] = {
      {360, "360.0"},       {-0.5, "-0.5"},         {1544, "1544.0"},
      {0.1, "0.1"},         {0, "0.0"},             {-1920, "-1920.0"},
      {1.0 / 3, "0.3333333333333333"},              {123.25, "123.25"},
      {100000, "100000.0"}, {1e20, "100000000000000000000.0"},
      {1e21, "1e+21"},      {1e-7, "1e-07"},        {2.5e-6, "0.0000025"},
  };
  for (const auto& c : cases) {
    const std::string text = DesktopWindow::encodeNumber(c.value);
    EXPECT_EQ(text, c.text) << c.value;
    // The value is compared exactly, not within a tolerance, because bounds that drifted a little
    // on each save and load would creep over time.
    const auto back = DesktopWindow::decodeNumber(text);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(*back, c.value) << text << " does not read back";
  }
}

TEST(DesktopWindowEncoding, ReadsOnlyTextsThatAreWhollyOneFiniteNumber) {
  EXPECT_EQ(DesktopWindow::decodeNumber("360"), 360.0);
  EXPECT_EQ(DesktopWindow::decodeNumber("-0.5"), -0.5);
  EXPECT_EQ(DesktopWindow::decodeNumber("1e+21"), 1e21);
  // Number parsers often accept some of these: leading or trailing spaces, "nan", "inf" and
  // hexadecimal. "1e400" has the form of a number but is too large for a double, so it counts as
  // unreadable too.
  for (const char* bad : {"", "abc", "12px", " 12.0", "12.0 ", "1,5", "nan", "inf", "-inf", "1e400", "0x10", "."}) {
    EXPECT_FALSE(DesktopWindow::decodeNumber(bad).has_value()) << "'" << bad << "'";
  }
}

TEST_F(DesktopWindowTest, BoundsRoundTripAndMalformedListsCountAsMissing) {
  // A negative and a fractional entry are included; both have exact binary forms, so the
  // rectangles can be compared for equality.
  const Rect bounds{-0.5, 48, 360, 360.25};
  DesktopWindow::_put(DesktopWindow::clockBoundsKey, bounds);
  EXPECT_EQ(stored(DesktopWindow::clockBoundsKey), (Strings{"-0.5", "48.0", "360.0", "360.25"}));
  EXPECT_EQ(DesktopWindow::_get(DesktopWindow::clockBoundsKey), bounds);

  // One bad entry or a wrong count makes the whole list unusable; the good entries are not kept.
  const Strings broken[] = {
      {"10.0", "20.0", "360.0"},                  // three entries
      {"10.0", "20.0", "360.0", "360.0", "1.0"},  // five entries
      {"10.0", "twenty", "360.0", "360.0"},       // not a number
      {"10.0", "20.0", "360.0", "nan"},           // not finite
      {},
  };
  for (const auto& list : broken) {
    storeBounds(DesktopWindow::clockBoundsKey, list);
    EXPECT_FALSE(DesktopWindow::_get(DesktopWindow::clockBoundsKey).has_value()) << list.size() << " entries";
  }
  // The same four numbers under the same key, but stored as another type, must read as missing.
  prefs->setString(DesktopWindow::clockBoundsKey, "10.0,20.0,360.0,360.0");
  EXPECT_FALSE(DesktopWindow::_get(DesktopWindow::clockBoundsKey).has_value()) << "a string, not a list";
  EXPECT_FALSE(DesktopWindow::_get(DesktopWindow::appBoundsKey).has_value()) << "never stored";
}

TEST_F(DesktopWindowTest, FirstUseWithTheDefaultsKeepsPositionAndSize) {
  window->current = {300, 200, 900, 600};
  // The flag has to be off here, or enter would take the route of a reopened clock and store no
  // app bounds.
  ASSERT_FALSE(DesktopWindow::wasOn());

  // With no stored clock bounds, the place left takes the position from the window itself, and
  // appSize keeps 900 × 600.
  DesktopWindow::enter(/*appSize=*/true, ClockPlace::left, /*transparent=*/false);

  EXPECT_TRUE(DesktopWindow::wasOn());
  EXPECT_EQ(stored(DesktopWindow::appBoundsKey), (Strings{"300.0", "200.0", "900.0", "600.0"}));
  EXPECT_EQ(window->current, (Rect{300, 200, 900, 600}));
  // The order counts as well as the names: styling comes first and sizing last. The closing call
  // is setSize, not setBounds, because the position stays as it was.
  EXPECT_EQ(window->calls, (Strings{"setTitleBarStyle:hidden", "setAsFrameless", "setBackgroundColour",
                                    "setAlwaysOnBottom:on", "setSize"}));
  EXPECT_EQ(window->background, (Colour{0, 0, 0, 1})) << "black";
  EXPECT_EQ(window->titleBar, TitleBarStyle::hidden);
  EXPECT_TRUE(window->frameless);
  EXPECT_TRUE(window->onBottom);
  // The app bounds are stored before the flag: a crash in between never
  // leaves a flag without the bounds to return to.
  EXPECT_EQ(prefs->writes(), (Strings{DesktopWindow::appBoundsKey, DesktopWindow::onKey}));
}

TEST_F(DesktopWindowTest, WithoutTheAppSizeTheClockIsDefaultSizedWhereItIsThenReusesItsStoredBounds) {
  // No clock bounds are stored yet, so the position comes from this window and the size from the
  // 360 × 360 default.
  window->current = {300, 200, 900, 600};
  DesktopWindow::enter(/*appSize=*/false, ClockPlace::left, /*transparent=*/true);
  EXPECT_EQ(window->current, (Rect{300, 200, 360, 360}));
  EXPECT_EQ(window->background, (Colour{0, 0, 0, 0})) << "transparent";

  window->userMoves(700, 500);
  // Records the moved clock under its own key, apart from the app bounds, so leaving can still
  // return to (300, 200).
  DesktopWindow::save();
  EXPECT_EQ(stored(DesktopWindow::clockBoundsKey), (Strings{"700.0", "500.0", "360.0", "360.0"}));
  DesktopWindow::leave();
  EXPECT_EQ(window->current, (Rect{300, 200, 900, 600}));

  // The next time it opens where it was left, at its own stored size.
  DesktopWindow::enter(/*appSize=*/false, ClockPlace::left, /*transparent=*/true);
  EXPECT_EQ(window->current, (Rect{700, 500, 360, 360}));
  DesktopWindow::leave();

  // With appSize on, the stored position and the app's size.
  DesktopWindow::enter(/*appSize=*/true, ClockPlace::left, /*transparent=*/true);
  EXPECT_EQ(window->current, (Rect{700, 500, 900, 600}));
}

TEST_F(DesktopWindowTest, MalformedStoredBoundsFallBackToTheDefaultSizeWhereTheWindowIs) {
  window->current = {250, 150, 900, 600};
  // The position must come from the window at (250, 150), not from the 10 and 20 that do read as
  // numbers.
  storeBounds(DesktopWindow::clockBoundsKey, {"10.0", "20.0", "500.0"});
  DesktopWindow::enter(false, ClockPlace::left, false);
  EXPECT_EQ(window->current, (Rect{250, 150, 360, 360}));
  // Puts the 900 × 600 window back at (250, 150), so the second malformed list starts from the
  // same state.
  DesktopWindow::leave();

  storeBounds(DesktopWindow::clockBoundsKey, {"10.0", "20.0", "500.0", "wide"});
  DesktopWindow::enter(false, ClockPlace::left, false);
  EXPECT_EQ(window->current, (Rect{250, 150, 360, 360}));
}

struct PlaceCase {
  const char* name;
  ClockPlace place;
  bool appSize;
  Rect expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of
// PlaceCase. Failures then show the case's name instead of its raw bytes.
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class DesktopWindowPlaceTest : public DesktopWindowTest, public testing::WithParamInterface<PlaceCase> {};

// The work area (0, 32)–(1920, 1080) shrunk by 16 is (16, 48)–(1904, 1064).
TEST_P(DesktopWindowPlaceTest, AlignsTheClockInTheWorkAreaShrunkBy16) {
  panelAtTop();
  window->current = {500, 300, 900, 600};
  // A stored clock position must not matter for an aligned place.
  storeBounds(DesktopWindow::clockBoundsKey, {"5.0", "5.0", "360.0", "360.0"});
  const auto& c = GetParam();
  // For the default size, right is 1904 − 360 = 1544 and bottom is 1064 − 360 = 704. The centre is
  // 16 + (1888 − 360) / 2 = 780 across and 48 + (1016 − 360) / 2 = 376 down.
  DesktopWindow::enter(c.appSize, c.place, false);
  EXPECT_EQ(window->current, c.expected);
  // An aligned place sets position and size together, unlike the first use with left, which ends
  // in setSize.
  EXPECT_EQ(window->calls.back(), "setBounds");
}

// The prefix is left empty on purpose. The names given by the last argument become part of the
// test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    , DesktopWindowPlaceTest,
    testing::Values(PlaceCase{"topRight", ClockPlace::topRight, false, {1544, 48, 360, 360}},
                    PlaceCase{"topLeft", ClockPlace::topLeft, false, {16, 48, 360, 360}},
                    PlaceCase{"bottomLeft", ClockPlace::bottomLeft, false, {16, 704, 360, 360}},
                    PlaceCase{"bottomRight", ClockPlace::bottomRight, false, {1544, 704, 360, 360}},
                    PlaceCase{"centreDefaultSize", ClockPlace::centre, false, {780, 376, 360, 360}},
                    // (1888 − 900) / 2 = 494 and (1016 − 600) / 2 = 208.
                    PlaceCase{"centreAppSize", ClockPlace::centre, true, {510, 256, 900, 600}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopWindowTest, NoStoredBoundsAtAllFallsBackToTheWindowAndTheDefaultSize) {
  panelAtTop();
  window->current = {500, 300, 900, 600};
  prefs->setBool(DesktopWindow::onKey, true);  // reopened, but the app bounds are gone
  // appSize asks for the app's size, but with the flag on it is taken from the store, not from the
  // window. Nothing is stored, so the clock gets 360 × 360 instead of 900 × 600.
  DesktopWindow::enter(true, ClockPlace::topRight, false);
  EXPECT_EQ(window->current, (Rect{1544, 48, 360, 360}));
  EXPECT_FALSE(prefs->contains(DesktopWindow::appBoundsKey)) << "a reopened desktop clock stores no app bounds";
}

TEST_F(DesktopWindowTest, TheMonitorUnderTheAppWindowsCentreGetsTheClock) {
  screens->monitors = {{"left", {0, 0, 1920, 1080}, Rect{0, 0, 1920, 1080}, 1},
                       {"right", {1920, 0, 1920, 1080}, Rect{1920, 32, 1920, 1048}, 1}};
  window->current = {2430, 240, 900, 600};  // centred on the right monitor
  DesktopWindow::enter(false, ClockPlace::topRight, false);
  // The right monitor's shrunk work area ends at x = 3840 − 16 = 3824, and 3824 − 360 = 3464,
  // which is 1920 + 1544.
  EXPECT_EQ(window->current, (Rect{1920 + 1544, 48, 360, 360}));
  DesktopWindow::leave();

  // Straddling the seam the centre decides; a monitor's left edge belongs
  // to it, its right edge to the next one.
  EXPECT_EQ(DesktopWindow::_screen({1470, 0, 900, 600}), (Rect{1920, 32, 1920, 1048})) << "centre x = 1920";
  EXPECT_EQ(DesktopWindow::_screen({1469, 0, 900, 600}), (Rect{0, 0, 1920, 1080})) << "centre x = 1919";
}

TEST_F(DesktopWindowTest, NoDisplayHoldingTheCentreMeansThePrimaryOne) {
  screens->monitors = {{"left", {0, 0, 1920, 1080}, Rect{0, 0, 1920, 1080}, 1},
                       {"right", {1920, 0, 1920, 1080}, Rect{1920, 32, 1920, 1048}, 1}};
  // The primary monitor is not the first in the list, so falling back to the first entry would
  // fail here.
  screens->primaryIndex = 1;
  // Where a third monitor was before it was unplugged.
  EXPECT_EQ(DesktopWindow::_screen({4000, 100, 900, 600}), (Rect{1920, 32, 1920, 1048}));
  // The centre (−1950, −1950) lies above and left of both monitors, the opposite side from the
  // case before.
  EXPECT_EQ(DesktopWindow::_screen({-2000, -2000, 100, 100}), (Rect{1920, 32, 1920, 1048}));

  // A display that reports no work area offers all of itself, where it is.
  screens->monitors[1].workArea.reset();
  EXPECT_EQ(DesktopWindow::_screen({2000, 100, 900, 600}), (Rect{1920, 0, 1920, 1080}));
}

TEST_F(DesktopWindowTest, ReopeningAtStartKeepsTheAppBoundsFromBefore) {
  prefs->setBool(DesktopWindow::onKey, true);
  DesktopWindow::_put(DesktopWindow::appBoundsKey, {100, 80, 900, 600});
  DesktopWindow::_put(DesktopWindow::clockBoundsKey, {1500, 40, 360, 360});
  window->current = {1500, 40, 360, 360};  // the window came back at its remembered size
  // Counted after the setup's own writes, so a difference can only come from enter.
  const auto writesBefore = prefs->writes().size();

  DesktopWindow::enter(false, ClockPlace::left, true);

  // The window is clock-sized at this point; storing its bounds as the app's would lose the 900 ×
  // 600 to return to.
  EXPECT_EQ(stored(DesktopWindow::appBoundsKey), (Strings{"100.0", "80.0", "900.0", "600.0"}));
  EXPECT_EQ(prefs->writes().size(), writesBefore) << "neither the app bounds nor the flag written again";
  EXPECT_EQ(window->current, (Rect{1500, 40, 360, 360}));
  // The flag outlives the process but the window's style does not, so a reopened clock is styled
  // again.
  EXPECT_EQ(window->calls.front(), "setTitleBarStyle:hidden");
}

TEST_F(DesktopWindowTest, LeaveStoresFalseAndRestoresTheAppBoundsAndTitleBar) {
  window->current = {300, 200, 900, 600};
  DesktopWindow::enter(false, ClockPlace::bottomRight, true);
  // If enter had not moved the window, the later check that leave restores it would pass without
  // proving anything.
  ASSERT_NE(window->current, (Rect{300, 200, 900, 600}));
  // Drops the calls made by enter, so the list compared below holds those of leave alone.
  window->calls.clear();

  DesktopWindow::leave();

  EXPECT_FALSE(DesktopWindow::wasOn());
  // wasOn is false for a missing flag as well, so the stored value is read directly to tell the
  // two apart.
  EXPECT_EQ(prefs->getBool(DesktopWindow::onKey), false) << "stored, not removed";
  EXPECT_EQ(window->current, (Rect{300, 200, 900, 600}));
  EXPECT_EQ(window->calls, (Strings{"setAlwaysOnBottom:off", "setTitleBarStyle:normal", "setBounds"}));
  EXPECT_FALSE(window->onBottom);
  EXPECT_EQ(window->titleBar, TitleBarStyle::normal);
  EXPECT_FALSE(window->frameless);

  // Without stored app bounds the window stays where it is.
  prefs->remove(DesktopWindow::appBoundsKey);
  // A second leave with the flag already off also has to work; having no bounds to restore, it
  // must not move the window.
  window->current = {10, 10, 360, 360};
  DesktopWindow::leave();
  EXPECT_EQ(window->current, (Rect{10, 10, 360, 360}));
}

}  // namespace
}  // namespace nightdial
