#include "app/views/clock_face.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>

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
  const ClockFace::Frame first = face.update(WallTime{2026, 1, 5, 12, 0, 0, 3, 0}, content, {1000, 500});
  EXPECT_TRUE(changedAreas(first, first).empty());

  const ClockFace::Frame second = face.update(WallTime{2026, 1, 5, 12, 0, 1, 2, 0}, content, {1000, 500});
  auto areas = changedAreas(first, second);
  auto has = [&areas](const std::optional<Rect>& r) { return std::find(areas.begin(), areas.end(), *r) != areas.end(); };
  // The dial stays: only boxes round the hands, far less than the square.
  EXPECT_FALSE(has(second.analog));
  double handArea = 0;
  for (const Rect& a : areas)
    if (a != *second.timeLine) handArea += a.width * a.height;
  EXPECT_LT(handArea, 0.3 * second.analog->width * second.analog->height);
  // Of the time line only the last digit: "12:00:00" became "12:00:01".
  EXPECT_FALSE(has(second.timeLine));
  EXPECT_FALSE(has(second.dateLine));
  ASSERT_EQ(second.timeCells.size(), 8u);
  auto holds = [&areas](const Rect& cell) {
    return std::any_of(areas.begin(), areas.end(), [&cell](const Rect& a) {
      return a.contains(cell.left + cell.width / 2, cell.top + cell.height / 2);
    });
  };
  EXPECT_TRUE(has(second.timeCells.back().box));
  for (std::size_t i = 0; i + 1 < second.timeCells.size(); ++i) EXPECT_FALSE(holds(second.timeCells[i].box)) << i;
  // The turn of an hour changes five characters, the hours' tens stay.
  const ClockFace::Frame before = face.update(WallTime{2026, 1, 5, 12, 59, 59, 2, 0}, content, {1000, 500});
  const ClockFace::Frame after = face.update(WallTime{2026, 1, 5, 13, 0, 0, 2, 0}, content, {1000, 500});
  areas = changedAreas(before, after);
  EXPECT_FALSE(holds(after.timeCells[0].box));
  for (std::size_t i : {1, 3, 4, 6, 7}) EXPECT_TRUE(holds(after.timeCells[i].box)) << i;

  // Past midnight the date line changes too.
  const ClockFace::Frame late = face.update(WallTime{2026, 1, 5, 23, 59, 59, 2, 0}, content, {1000, 500});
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
  for (const Rect& area : areas) EXPECT_TRUE(b.analog->contains(area.left + area.width / 2, area.top + area.height / 2));
}

// Every pixel that differs between two ticks lies inside the areas that
// changedAreas names, so redrawing only those leaves no stale pixels. The
// halo's outline of the whole time line is one path: a changed glyph in it
// may move the rounding of a pixel elsewhere on the same row by a step,
// which no one sees and which is not counted.
bool alike(std::uint32_t a, std::uint32_t b) {
  for (int shift = 0; shift < 32; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > 2) return false;
  }
  return true;
}

TEST(ClockFace, ChangedAreasHoldEveryPixelThatChanges) {
  const Size size{900, 600};
  const ClockFaceContent content;
  // A second that moves all three hands, and the turn of a minute, without
  // and with the see-through clock's halo (light strokes then).
  for (const auto& [from, to, colours] :
       {std::tuple{WallTime{2026, 1, 5, 10, 8, 41}, WallTime{2026, 1, 5, 10, 8, 42},
                   ClockFaceColours{Rgba{0.1, 0.1, 0.1, 1}, Rgba{0.2, 0.4, 0.9, 1}}},
        std::tuple{WallTime{2026, 1, 5, 3, 59, 59}, WallTime{2026, 1, 5, 4, 0, 0},
                   ClockFaceColours{Rgba{0.1, 0.1, 0.1, 1}, Rgba{0.2, 0.4, 0.9, 1}}},
        std::tuple{WallTime{2026, 1, 5, 19, 59, 58}, WallTime{2026, 1, 5, 19, 59, 59},
                   ClockFaceColours{Rgba{1, 1, 1, 1}, Rgba{0.2, 0.4, 0.9, 1}, Rgba{0, 0, 0, 0.8}}},
        std::tuple{WallTime{2026, 1, 5, 19, 59, 59}, WallTime{2026, 1, 5, 20, 0, 0},
                   ClockFaceColours{Rgba{1, 1, 1, 1}, Rgba{0.2, 0.4, 0.9, 1}, Rgba{0, 0, 0, 0.8}}}}) {
    auto render = [](ClockFace& face, const ClockFaceColours& with) {
      auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 900, 600);
      auto cr = Cairo::Context::create(surface);
      face.paint(cr, with);
      surface->flush();
      return surface;
    };
    ClockFace a, b;
    const auto before = a.update(from, content, size);
    const auto after = b.update(to, content, size);
    const auto areas = changedAreas(before, after);
    auto pa = render(a, colours), pb = render(b, colours);
    int stale = 0;
    for (int y = 0; y < 600; ++y) {
      const auto* ra = reinterpret_cast<const std::uint32_t*>(pa->get_data() + y * pa->get_stride());
      const auto* rb = reinterpret_cast<const std::uint32_t*>(pb->get_data() + y * pb->get_stride());
      for (int x = 0; x < 900; ++x) {
        if (alike(ra[x], rb[x])) continue;
        const bool covered = std::any_of(areas.begin(), areas.end(), [&](const Rect& r) {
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
