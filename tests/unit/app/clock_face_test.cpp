/*
 * Exercises the clock face in the order a caller uses it: update turns a time, a content choice
 * and a size into a frame of texts and rectangles, and paint then draws that state. The frames are
 * checked against layoutClockFace, and the drawing by reading pixels back from Cairo image
 * surfaces. The last tests compare the frames of two ticks through changedAreas, which decides how
 * little has to be redrawn.
 */
#include "app/views/clock_face.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/services/clock_prefs.h"
#include "tests/unit/app/app_fakes.h"
#include "tests/unit/app/pixels.h"

namespace nightdial {
namespace {

using test::at;

// The second colour is pure red with no green, so a pixel in the middle of the dial can be told
// from the white parts.
const ClockFaceColours colours{{1, 1, 1, 1}, {1, 0, 0, 1}};

// Right and bottom edges get a tolerance because they are sums of a position and a size and can be
// off by rounding. Left and top are compared exactly.
bool contains(const Rect& outer, const Rect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && inner.right() <= outer.right() + 1e-9 &&
         inner.bottom() <= outer.bottom() + 1e-9;
}

TEST(ClockFace, ContentFollowsThePrefs) {
  // Has to come before the sets below, which write to whatever preferences store is installed.
  test::ScopedMemoryPrefs store;
  ClockPrefs prefs;
  prefs.set(ClockOption::hour24, false);
  prefs.set(ClockOption::date, false);
  const ClockFaceContent c = ClockFaceContent::of(prefs);
  EXPECT_TRUE(c.analog && c.digital && c.seconds);
  EXPECT_FALSE(c.hour24 || c.date);
}

TEST(ClockFace, TextsFollowTheChoicesAndLinesFitTheirSlots) {
  ClockFace face;
  ClockFaceContent content;
  // An evening hour, so that the 24 hour and the 12 hour form differ, with a single-digit minute,
  // second and day to show which of them get a leading zero.
  const WallTime t{2027, 3, 1, 21, 7, 3, 120, 0};
  const auto& frame = face.update(t, content, {1000, 500});
  EXPECT_EQ(frame.timeText, "21:07:03");
  EXPECT_EQ(frame.dateText, "Monday 1 March 2027");
  const auto layout = layoutClockFace({1000, 500}, content);
  ASSERT_TRUE(frame.timeLine && frame.dateLine && frame.analog);
  // Each line is at most its share of the column; together they sit in the
  // middle of the column, the date right under the time.
  EXPECT_LE(frame.timeLine->width, layout.timeSlot->width + 1e-9);
  EXPECT_LE(frame.timeLine->height, layout.timeSlot->height + 1e-9);
  EXPECT_LE(frame.dateLine->width, layout.dateSlot->width + 1e-9);
  EXPECT_LE(frame.dateLine->height, layout.dateSlot->height + 1e-9);
  EXPECT_TRUE(contains(*layout.textColumn, *frame.timeLine));
  EXPECT_TRUE(contains(*layout.textColumn, *frame.dateLine));
  EXPECT_DOUBLE_EQ(frame.timeLine->bottom(), frame.dateLine->top);
  // Equal space above the time and below the date means that the two lines are centred as one
  // block, not each in its own slot.
  EXPECT_NEAR(frame.timeLine->top - layout.textColumn->top, layout.textColumn->bottom() - frame.dateLine->bottom(),
              1e-9);

  // The same time without seconds and in 12 hour form: 21 becomes 9 with no leading zero, and PM
  // is added.
  content.seconds = false;
  content.hour24 = false;
  EXPECT_EQ(face.update(t, content, {1000, 500}).timeText, "9:07 PM");
  content.digital = false;
  const auto& noDigits = face.update(t, content, {1000, 500});
  EXPECT_FALSE(noDigits.timeLine);
  // A part that is switched off loses its text as well as its rectangle, while the date line
  // stays.
  EXPECT_TRUE(noDigits.timeText.empty());
  ASSERT_TRUE(noDigits.dateLine);
}

TEST(ClockFace, NarrowSpaceScalesTheTimeDownInsteadOfWrapping) {
  ClockFace face;
  ClockFaceContent content;
  content.analog = false;
  content.hour24 = false;
  const auto& wide = face.update(at(21, 7, 3), content, {2000, 800});
  // Copied out, because update returns a reference and the next update of the same face may change
  // the frame behind it.
  const Rect wideLine = *wide.timeLine;
  const auto& narrow = face.update(at(21, 7, 3), content, {200, 800});
  ASSERT_TRUE(narrow.timeLine);
  EXPECT_LE(narrow.timeLine->width, 200 + 1e-9);
  EXPECT_LT(narrow.timeLine->height, wideLine.height);
  // The ratio of width to height is unchanged, so the line shrank as a whole and was neither
  // squeezed nor wrapped.
  EXPECT_NEAR(narrow.timeLine->width / narrow.timeLine->height, wideLine.width / wideLine.height, 1e-9);
}

TEST(ClockFace, PaintDrawsEachPartInItsPlace) {
  ClockFace face;
  const auto& frame = face.update(at(3, 0, 0), ClockFaceContent{}, {900, 600});
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 900, 600);
  auto cr = Cairo::Context::create(surface);
  face.paint(cr, colours);

  const Rect a = *frame.analog;
  const auto centre = test::pixelAt(surface, static_cast<int>(a.left + a.width / 2), static_cast<int>(a.top + a.height / 2));
  // At 3:00:00 the middle of the dial must be nearly opaque and red, the second of the two
  // colours. The limits leave room for soft edges.
  EXPECT_GT(centre.alpha, 200);
  EXPECT_GT(centre.red, 200);
  EXPECT_LT(centre.green, 60);
  const auto timeInk = test::inkBox(surface, static_cast<int>(frame.timeLine->left), static_cast<int>(frame.timeLine->top),
                                    static_cast<int>(frame.timeLine->right()), static_cast<int>(frame.timeLine->bottom()));
  const auto dateInk = test::inkBox(surface, static_cast<int>(frame.dateLine->left), static_cast<int>(frame.dateLine->top),
                                    static_cast<int>(frame.dateLine->right()), static_cast<int>(frame.dateLine->bottom()));
  EXPECT_FALSE(timeInk.empty());
  EXPECT_FALSE(dateInk.empty());
  // The gap between the analog clock and the text column stays empty.
  const auto gap = test::inkBox(surface, static_cast<int>(a.right()) + 1, 0, static_cast<int>(a.right()) + 23, 600);
  // Each half is (900 - 24) / 2 = 438 wide, so the gap runs from 438 to 462. The scan covers 439
  // to 461, which leaves a pixel on either side for soft edges.
  EXPECT_TRUE(gap.empty());
}

TEST(ClockFace, PaintSkipsPartsOutsideTheClip) {
  ClockFace face;
  const auto& frame = face.update(at(3, 0, 0), ClockFaceContent{}, {900, 600});
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 900, 600);
  auto cr = Cairo::Context::create(surface);
  // The clip has to be on the context before paint, and it is exactly the date line. Ink must then
  // be missing from the dial's side yet present somewhere, or a paint that drew nothing would pass
  // too.
  cr->rectangle(frame.dateLine->left, frame.dateLine->top, frame.dateLine->width, frame.dateLine->height);
  cr->clip();
  face.paint(cr, colours);
  EXPECT_TRUE(test::inkBox(surface, 0, 0, static_cast<int>(frame.analog->right()) + 1, 600).empty());
  EXPECT_FALSE(test::inkBox(surface, 0, 0, 900, 600).empty());
}

TEST(ClockFace, ChangedAreasCoverOnlyWhatATickChanges) {
  ClockFace face;
  const ClockFaceContent content;
  // Frames are held by value in this test, since two results of the same face are compared with
  // each other.
  const ClockFace::Frame first = face.update(WallTime{2026, 1, 5, 12, 0, 0, 3, 0}, content, {1000, 500});
  // Equal frames need no redraw at all.
  EXPECT_TRUE(changedAreas(first, first).empty());

  const ClockFace::Frame second = face.update(WallTime{2026, 1, 5, 12, 0, 1, 2, 0}, content, {1000, 500});
  auto areas = changedAreas(first, second);
  // Captures areas by reference, so it also sees the lists assigned further down. It dereferences
  // its argument, so the part asked about must be present in the frame.
  auto has = [&areas](const std::optional<Rect>& r) { return std::find(areas.begin(), areas.end(), *r) != areas.end(); };
  // The dial stays: only boxes round the hands, far less than the square.
  EXPECT_FALSE(has(second.analog));
  // Adds up the boxes without the time line. Overlapping boxes count twice, so the real redrawn
  // share can only be smaller than the sum held under 30% of the square.
  double handArea = 0;
  for (const Rect& a : areas)
    if (a != *second.timeLine) handArea += a.width * a.height;
  EXPECT_LT(handArea, 0.3 * second.analog->width * second.analog->height);
  EXPECT_TRUE(has(second.timeLine));
  EXPECT_FALSE(has(second.dateLine));

  // Past midnight the date line changes too.
  const ClockFace::Frame late = face.update(WallTime{2026, 1, 5, 23, 59, 59, 2, 0}, content, {1000, 500});
  // One second later the date goes from Monday 5 to Tuesday 6 January, so the date line joins the
  // changed areas.
  const ClockFace::Frame next = face.update(WallTime{2026, 1, 6, 0, 0, 0, 2, 0}, content, {1000, 500});
  EXPECT_EQ(next.dateText, "Tuesday 6 January 2026");
  areas = changedAreas(late, next);
  EXPECT_TRUE(has(next.dateLine));

  // Without seconds in the text, only the hands move within a minute.
  ClockFaceContent noSeconds;
  noSeconds.seconds = false;
  const ClockFace::Frame a = face.update(WallTime{2026, 1, 5, 12, 0, 10, 2, 0}, noSeconds, {1000, 500});
  const ClockFace::Frame b = face.update(WallTime{2026, 1, 5, 12, 0, 11, 2, 0}, noSeconds, {1000, 500});
  areas = changedAreas(a, b);
  // Tests the middle of each area, which is enough to tell a box on the dial from one in the text
  // column.
  for (const Rect& area : areas) EXPECT_TRUE(b.analog->contains(area.left + area.width / 2, area.top + area.height / 2));
}

// Every pixel that differs between two ticks lies inside the areas that
// changedAreas names, so redrawing only those leaves no stale pixels.
TEST(ClockFace, ChangedAreasHoldEveryPixelThatChanges) {
  // Hides the colours at the top of the file for this test.
  const ClockFaceColours colours{Rgba{0.1, 0.1, 0.1, 1}, Rgba{0.2, 0.4, 0.9, 1}};
  const Size size{900, 600};
  const ClockFaceContent content;
  // Each call paints the whole face on a new, transparent surface. The flush makes Cairo finish
  // its drawing before the pixels are read directly from memory.
  auto render = [&](ClockFace& face) {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 900, 600);
    auto cr = Cairo::Context::create(surface);
    face.paint(cr, colours);
    surface->flush();
    return surface;
  };
  // A second that moves all three hands, and the turn of a minute.
  for (const auto& [from, to] : {std::pair{WallTime{2026, 1, 5, 10, 8, 41}, WallTime{2026, 1, 5, 10, 8, 42}},
                                 std::pair{WallTime{2026, 1, 5, 3, 59, 59}, WallTime{2026, 1, 5, 4, 0, 0}}}) {
    // Two faces, so that each keeps the state of its own tick until it is painted.
    ClockFace a, b;
    const auto before = a.update(from, content, size);
    const auto after = b.update(to, content, size);
    const auto areas = changedAreas(before, after);
    auto pa = render(a), pb = render(b);
    int stale = 0;
    for (int y = 0; y < 600; ++y) {
      // The stride counts bytes, so the row offset is added to the byte pointer before the cast to
      // 32-bit pixels.
      const auto* ra = reinterpret_cast<const std::uint32_t*>(pa->get_data() + y * pa->get_stride());
      const auto* rb = reinterpret_cast<const std::uint32_t*>(pb->get_data() + y * pb->get_stride());
      for (int x = 0; x < 900; ++x) {
        // Whole pixels are compared bit for bit, so even the faintest change at a soft edge has to
        // be covered.
        if (ra[x] == rb[x]) continue;
        const bool covered = std::any_of(areas.begin(), areas.end(), [&](const Rect& r) {
          // A pixel counts as covered when its centre lies in an area: pixel 10 is tested at 10.5.
          return r.contains(x + 0.5, y + 0.5);
        });
        if (!covered) ++stale;
      }
    }
    EXPECT_EQ(stale, 0) << "pixels changed outside the redraw areas at " << to.hour << ":" << to.minute << ":"
                        << to.second;
  }
}

}  // namespace
}  // namespace nightdial
