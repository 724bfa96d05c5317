/*
 * Paints the clock into an image in memory and checks single pixels against the sizes of hands,
 * ticks and dot. paint() makes the picture, along() turns an angle and a distance from the centre
 * into a pixel, and the colour tests sort that pixel into face, accent or empty. The sample points
 * lie clearly inside or outside a shape, so smoothed edges do not decide a result. The last test
 * paints nothing and compares painters with each other.
 */
#include "app/views/analog_clock_painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/unit/app/app_fakes.h"
#include "tests/unit/app/pixels.h"

namespace nightdial {
namespace {

using test::at;
using test::Pixel;

// Face and accent share full red, so green and blue tell them apart.
const Rgba white{1, 1, 1, 1};
const Rgba red{1, 0, 0, 1};

// 400 × 300: radius 150, centre (200, 150).
class AnalogClockPainterTest : public ::testing::Test {
 protected:
  Cairo::RefPtr<Cairo::ImageSurface> paint(const WallTime& time, bool showSeconds) {
    // A new surface is fully transparent, so a pixel nobody painted has alpha 0 and counts as
    // empty.
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 400, 300);
    auto cr = Cairo::Context::create(surface);
    AnalogClockPainter(time, showSeconds, white, red).paint(cr, {400, 300});
    return surface;
  }
  // The pixel at `distance` from the centre in the direction of `angle`
  // (clockwise from 12 o'clock).
  static Pixel along(const Cairo::RefPtr<Cairo::ImageSurface>& s, double angle, double distance) {
    // Rounding down gives the pixel that contains the point. The cosine is subtracted because y
    // grows downwards: angle 0 at distance 60 is pixel (200, 90), and a quarter turn at 45 is
    // (245, 150).
    const int x = static_cast<int>(std::floor(200 + distance * std::sin(angle)));
    const int y = static_cast<int>(std::floor(150 - distance * std::cos(angle)));
    return test::pixelAt(s, x, y);
  }
  // The three tests leave gaps between them: a half-covered edge pixel with alpha 100 is neither
  // face, accent nor empty.
  static bool isFace(const Pixel& p) { return p.alpha > 200 && p.red > 200 && p.green > 200 && p.blue > 200; }
  static bool isAccent(const Pixel& p) { return p.alpha > 200 && p.red > 200 && p.green < 60 && p.blue < 60; }
  static bool isEmpty(const Pixel& p) { return p.alpha < 16; }
};

constexpr double pi = std::numbers::pi;

TEST_F(AnalogClockPainterTest, HandsAtThreeOClock) {
  const auto s = paint(at(3, 0, 0), false);
  // Hour hand: right of the centre, 75 long, 7.5 wide, no tail.
  for (double d : {15.0, 45.0, 72.0}) EXPECT_TRUE(isFace(along(s, pi / 2, d))) << d;
  // Half of 7.5 is 3.75, so the hand reaches down to y = 153.75: row 152 lies inside, row 156
  // outside.
  EXPECT_TRUE(isFace(test::pixelAt(s, 245, 152)));
  EXPECT_TRUE(isEmpty(test::pixelAt(s, 245, 156)));
  EXPECT_TRUE(isEmpty(along(s, pi / 2, 82)));
  EXPECT_TRUE(isEmpty(along(s, pi / 2, 110)));
  // Minute hand: up, 117 long, 5.25 wide.
  for (double d : {15.0, 60.0, 115.0}) EXPECT_TRUE(isFace(along(s, 0, d))) << d;
  // In the gap between the end of the minute hand at 117 and the start of the tick at 126.
  EXPECT_TRUE(isEmpty(along(s, 0, 122.5)));
  // The hand's edge is at x = 202.625, so column 205 is clear of it.
  EXPECT_TRUE(isEmpty(test::pixelAt(s, 205, 90)));
  // Nothing down or to the left of the centre beyond the dot: no tails.
  EXPECT_TRUE(isEmpty(along(s, pi, 12)));
  EXPECT_TRUE(isEmpty(along(s, pi, 22)));
  EXPECT_TRUE(isEmpty(along(s, 3 * pi / 2, 12)));
}

TEST_F(AnalogClockPainterTest, MajorTicksRunFrom126To145AndAreFourAndAHalfWide) {
  const auto s = paint(at(3, 0, 0), false);
  for (int i = 0; i < 12; ++i) {
    const double angle = i * 2 * pi / 12;
    SCOPED_TRACE(i);
    for (double d : {127.5, 136.0, 144.0}) EXPECT_TRUE(isFace(along(s, angle, d))) << d;
    EXPECT_TRUE(isEmpty(along(s, angle, 121.0)));
    // Beyond the end of the tick but still within the radius of 150.
    EXPECT_TRUE(isEmpty(along(s, angle, 149.5)));
  }
  // Across the tick at 3 o'clock: 2.25 on either side of y = 150.
  EXPECT_TRUE(isFace(test::pixelAt(s, 335, 151)));
  // A pixel's number is its upper edge. Row 148 covers 148 to 149 and row 151 covers 151 to 152,
  // both within the tick's 147.75 to 152.25.
  EXPECT_TRUE(isFace(test::pixelAt(s, 335, 148)));
  EXPECT_TRUE(isEmpty(test::pixelAt(s, 335, 153)));
  EXPECT_TRUE(isEmpty(test::pixelAt(s, 335, 146)));
}

TEST_F(AnalogClockPainterTest, MinorTicksAreShortAndThin) {
  const auto s = paint(at(3, 0, 0), false);
  // None of these is a multiple of 5, where a major tick stands.
  for (int i : {1, 2, 7, 29, 44, 58}) {
    const double angle = i * 2 * pi / 60;
    SCOPED_TRACE(i);
    // A slanted line this thin need not fill a pixel, so a moderate alpha is enough here.
    EXPECT_GT(along(s, angle, 141).alpha, 100);
    EXPECT_TRUE(isEmpty(along(s, angle, 130)));   // major ticks start at 126, these at 136.5
    EXPECT_TRUE(isEmpty(along(s, angle, 149.5)));
  }
  // 1.8 wide: 3 pixels to the side of the tick at 16 there is nothing.
  const double a16 = 16 * 2 * pi / 60;
  // Goes 141 outwards along the tick, then 3 at a right angle to it. Tick 16 is at 96 degrees,
  // which gives about (339.9, 167.7) and so pixel (339, 167).
  const double sideX = 200 + 141 * std::sin(a16) + 3 * std::cos(a16);
  const double sideY = 150 - 141 * std::cos(a16) + 3 * std::sin(a16);
  EXPECT_TRUE(isEmpty(test::pixelAt(s, static_cast<int>(sideX), static_cast<int>(sideY))));
}

TEST_F(AnalogClockPainterTest, SecondHandWithTailOnlyWhenShown) {
  const auto with = paint(at(3, 0, 0), true);
  const auto without = paint(at(3, 0, 0), false);
  // The tail, 22.5 below the centre, and the part beyond the minute hand.
  EXPECT_TRUE(isAccent(along(with, pi, 15)));
  EXPECT_TRUE(isAccent(along(with, pi, 20)));
  EXPECT_TRUE(isEmpty(along(with, pi, 26)));
  // The minute hand also points up but ends at 117, and the tick starts at 126, so accent colour
  // at 121 can only be the second hand.
  EXPECT_TRUE(isAccent(along(with, 0, 121)));
  EXPECT_TRUE(isEmpty(along(without, pi, 15)));
  EXPECT_TRUE(isEmpty(along(without, pi, 20)));
  EXPECT_TRUE(isEmpty(along(without, 0, 121)));

  // At 10:10:30 the second hand points down and its tail up.
  const auto half = paint(at(10, 10, 30), true);
  // The hour and minute hands are well away from this vertical line at 10:10, so they cannot cover
  // the samples.
  EXPECT_TRUE(isAccent(along(half, pi, 100)));
  EXPECT_TRUE(isAccent(along(half, 0, 18)));
}

TEST_F(AnalogClockPainterTest, CentreDotInAccentColourAlsoWithoutSeconds) {
  for (bool seconds : {true, false}) {
    const auto s = paint(at(3, 0, 0), seconds);
    SCOPED_TRACE(seconds);
    EXPECT_TRUE(isAccent(test::pixelAt(s, 200, 150)));
    // The white hour hand runs through this pixel as well, so the dot has to be painted after it.
    EXPECT_TRUE(isAccent(test::pixelAt(s, 203, 150)));  // on top of the hour hand
    EXPECT_TRUE(isAccent(test::pixelAt(s, 197, 152)));
    // Eight pixels to the left is past the dot, and at 3:00:00 no hand has a part there.
    EXPECT_TRUE(isEmpty(test::pixelAt(s, 192, 150)));
  }
}

TEST_F(AnalogClockPainterTest, NothingOutsideTheCircle) {
  const auto s = paint(at(10, 10, 30), true);
  // The circle spans x from 50 to 350, so these strips to its left and right must stay untouched.
  const auto left = test::inkBox(s, 0, 0, 50, 300);
  const auto right = test::inkBox(s, 351, 0, 400, 300);
  EXPECT_TRUE(left.empty());
  EXPECT_TRUE(right.empty());
  const auto all = test::inkBox(s, 0, 0, 400, 300);
  // The major ticks reach 145 from the centre, which is x from 55 to 345 and y from 5 to 295. The
  // limits leave a few pixels for line ends and smoothing.
  EXPECT_GE(all.left, 52);
  EXPECT_LE(all.right, 349);
  EXPECT_GE(all.top, 2);
  EXPECT_LE(all.bottom, 298);
}

TEST(AnalogClockPainterRepaint, OnlyWhenSomethingDrawnDiffers) {
  const WallTime t = at(10, 10, 30, 250, 1);
  const AnalogClockPainter base(t, true, white, red);
  // A separate painter with equal values needs no repaint: the comparison is by value, not by
  // object.
  EXPECT_FALSE(base.shouldRepaint(AnalogClockPainter(t, true, white, red)));
  // Only the last part of the time differs, 1 against 2, and that is enough.
  EXPECT_TRUE(base.shouldRepaint(AnalogClockPainter(at(10, 10, 30, 250, 2), true, white, red)));
  EXPECT_TRUE(base.shouldRepaint(AnalogClockPainter(at(10, 10, 31, 250, 1), true, white, red)));
  EXPECT_TRUE(base.shouldRepaint(AnalogClockPainter(t, false, white, red)));
  // Same white with another alpha: opacity counts as part of the colour.
  EXPECT_TRUE(base.shouldRepaint(AnalogClockPainter(t, true, Rgba{1, 1, 1, 0.5}, red)));
  EXPECT_TRUE(base.shouldRepaint(AnalogClockPainter(t, true, white, Rgba{0, 0, 1, 1})));
}

}  // namespace
}  // namespace nightdial
