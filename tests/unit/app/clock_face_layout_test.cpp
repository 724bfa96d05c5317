#include <gtest/gtest.h>

#include "app/views/clock_face.h"

namespace nightdial {
namespace {

ClockFaceContent content(bool analog, bool digital, bool date) {
  ClockFaceContent c;
  c.analog = analog;
  c.digital = digital;
  c.date = date;
  return c;
}

TEST(ClockFaceLayout, LandscapeIsARowWithTheAnalogClockOnTheLeft) {
  const auto layout = layoutClockFace({1000, 500}, content(true, true, true));
  // (1000 − 24) / 2 = 488 per half; the square is 488 high, centred vertically.
  EXPECT_EQ(layout.analog, (Rect{0, 6, 488, 488}));
  EXPECT_EQ(layout.textColumn, (Rect{512, 0, 488, 500}));
  EXPECT_EQ(layout.timeSlot, (Rect{512, 0, 488, 375}));
  EXPECT_EQ(layout.dateSlot, (Rect{512, 375, 488, 125}));

  // 1920 × 1080 less a margin of 24: the half's width limits the square,
  // which is centred vertically in its half.
  const auto wide = layoutClockFace({1872, 1032}, content(true, true, true));
  EXPECT_EQ(wide.analog, (Rect{0, 54, 924, 924}));
  EXPECT_EQ(wide.textColumn, (Rect{948, 0, 924, 1032}));
}

TEST(ClockFaceLayout, PortraitAndSquareAreAColumnWithTheAnalogClockOnTop) {
  const auto tall = layoutClockFace({500, 1000}, content(true, true, true));
  EXPECT_EQ(tall.analog, (Rect{6, 0, 488, 488}));
  EXPECT_EQ(tall.textColumn, (Rect{0, 512, 500, 488}));
  EXPECT_EQ(tall.timeSlot, (Rect{0, 512, 500, 366}));
  EXPECT_EQ(tall.dateSlot, (Rect{0, 878, 500, 122}));

  const auto square = layoutClockFace({600, 600}, content(true, true, false));
  EXPECT_EQ(square.analog, (Rect{156, 0, 288, 288}));
  EXPECT_EQ(square.textColumn, (Rect{0, 312, 600, 288}));
  EXPECT_EQ(square.timeSlot, (Rect{0, 312, 600, 288}));
  EXPECT_FALSE(square.dateSlot);
}

TEST(ClockFaceLayout, FacesSwitchedOff) {
  // No analog clock: the column fills the space, time 3/4 and date 1/4.
  const auto texts = layoutClockFace({800, 400}, content(false, true, true));
  EXPECT_FALSE(texts.analog);
  EXPECT_EQ(texts.textColumn, (Rect{0, 0, 800, 400}));
  EXPECT_EQ(texts.timeSlot, (Rect{0, 0, 800, 300}));
  EXPECT_EQ(texts.dateSlot, (Rect{0, 300, 800, 100}));

  // The analog clock alone, centred, whatever the shape.
  const auto alone = layoutClockFace({800, 400}, content(true, false, false));
  EXPECT_EQ(alone.analog, (Rect{200, 0, 400, 400}));
  EXPECT_FALSE(alone.textColumn || alone.timeSlot || alone.dateSlot);

  // Only the date (possible only through stored values): it has the whole column.
  const auto dateOnly = layoutClockFace({800, 400}, content(false, false, true));
  EXPECT_FALSE(dateOnly.timeSlot);
  EXPECT_EQ(dateOnly.dateSlot, (Rect{0, 0, 800, 400}));

  const auto nothing = layoutClockFace({800, 400}, content(false, false, false));
  EXPECT_FALSE(nothing.analog || nothing.textColumn || nothing.timeSlot || nothing.dateSlot);

  // A space smaller than the gap lays out without negative sizes.
  const auto tiny = layoutClockFace({10, 5}, content(true, true, true));
  ASSERT_TRUE(tiny.analog && tiny.textColumn);
  EXPECT_GE(tiny.analog->width, 0);
  EXPECT_GE(tiny.textColumn->width, 0);
}

TEST(PlaceTextLines, ScaledDownToTheirSlotsNeverUpAndCentredAsAStack) {
  const Rect column{100, 0, 400, 400};
  const std::vector<Rect> slots = {{100, 0, 400, 300}, {100, 300, 400, 100}};
  const auto lines = placeTextLines(column, slots, {{800, 140}, {300, 140}});
  ASSERT_EQ(lines.size(), 2u);
  // The time is width-limited to half its size, the date height-limited.
  EXPECT_DOUBLE_EQ(lines[0].width, 400);
  EXPECT_DOUBLE_EQ(lines[0].height, 70);
  EXPECT_DOUBLE_EQ(lines[1].height, 100);
  EXPECT_DOUBLE_EQ(lines[1].width, 300 * 100 / 140.0);
  // Stacked without a gap and centred in the column.
  EXPECT_DOUBLE_EQ(lines[0].top, (400 - 170) / 2.0);
  EXPECT_DOUBLE_EQ(lines[1].top, lines[0].bottom());
  EXPECT_DOUBLE_EQ(lines[0].left, 100);
  EXPECT_DOUBLE_EQ(lines[1].left + lines[1].width / 2, 300);

  const auto small = placeTextLines(column, {{100, 0, 400, 400}}, {{120, 50}});
  ASSERT_EQ(small.size(), 1u);
  EXPECT_EQ(small[0], (Rect{240, 175, 120, 50}));
}

}  // namespace
}  // namespace nightdial
