#include "app/views/clock_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "tests/unit/app/pixels.h"

namespace nightdial {
namespace {

TEST(ClockText, LaidOutAtFontSize120OnOneLine) {
  ClockText text;
  text.setText("12:34:56");
  const Size natural = text.naturalSize();
  // A line of a 120-pixel font is a little higher than 120.
  EXPECT_GT(natural.height, 120);
  EXPECT_LT(natural.height, 180);
  EXPECT_GT(natural.width, 400);

  ClockText longer;
  longer.setText("Wednesday 30 September 2026");
  EXPECT_DOUBLE_EQ(longer.naturalSize().height, natural.height);  // never wrapped
  EXPECT_GT(longer.naturalSize().width, 3 * natural.width / 2);
}

// Narrow and wide digits take the same width, so the line does not change size as the seconds run.
TEST(ClockText, DigitsAreTabular) {
  ClockText ones;
  ones.setText("11:11:11");
  ClockText eights;
  eights.setText("88:88:88");
  EXPECT_DOUBLE_EQ(ones.naturalSize().width, eights.naturalSize().width);
}

TEST(ClockText, NeverScaledUpAndScaledDownAsAWhole) {
  ClockText text;
  text.setText("9:07 PM");
  const Size natural = text.naturalSize();

  EXPECT_EQ(text.fittedSize({5000, 5000}), natural);
  // The tighter side sets one scale for both: a quarter of the width also gives a quarter of the
  // height, though there is height to spare.
  const Size narrow = text.fittedSize({natural.width / 4, 5000});
  EXPECT_DOUBLE_EQ(narrow.width, natural.width / 4);
  EXPECT_DOUBLE_EQ(narrow.height, natural.height / 4);
  const Size low = text.fittedSize({5000, natural.height / 2});
  EXPECT_DOUBLE_EQ(low.height, natural.height / 2);
  EXPECT_DOUBLE_EQ(low.width, natural.width / 2);
  EXPECT_DOUBLE_EQ(ClockText::fitScale({100, 50}, {0, 0}), 0);
}

TEST(ClockText, PaintFillsItsLineAndStaysInside) {
  ClockText text;
  text.setText("21:07:03");
  const Size fitted = text.fittedSize({300, 300});
  // Makes sure that the text really is scaled down, or the bounds below would say nothing about
  // scaling.
  ASSERT_LT(fitted.width, text.naturalSize().width);
  const Rect line{50, 100, fitted.width, fitted.height};

  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 400, 400);
  auto cr = Cairo::Context::create(surface);
  text.paint(cr, line, Rgba{0, 1, 0, 1});
  const auto ink = test::inkBox(surface, 0, 0, 400, 400);
  ASSERT_FALSE(ink.empty());
  // The bounds allow one pixel beyond the line on each side for soft edges.
  EXPECT_GE(ink.left, 49);
  EXPECT_LE(ink.right, 50 + fitted.width + 1);
  EXPECT_GE(ink.top, 99);
  EXPECT_LE(ink.bottom, 100 + fitted.height + 1);
  // The digits span most of the line's width and more than half its height.
  EXPECT_GT(ink.right - ink.left, 0.85 * fitted.width);
  EXPECT_GT(ink.bottom - ink.top, 0.5 * fitted.height);
  const auto p = test::pixelAt(surface, (ink.left + ink.right) / 2, (ink.top + ink.bottom) / 2);
  EXPECT_EQ(p.red, 0);
  EXPECT_EQ(p.blue, 0);
}

// A paint clipped to a few characters (a tick redraws only those) leaves
// out the glyphs that lie outside the clip, and inside it draws exactly what
// the whole line draws: no glyph reaching into the clip, nor its halo, is
// lost. Each cell of the line in turn, with and without the halo.
TEST(ClockText, ClippedPaintDrawsInTheClipWhatTheWholeLineDraws) {
  ClockText text;
  text.setText("10:59:48");
  const Size natural = text.naturalSize();
  const Rect line{13.5, 20.25, natural.width * 0.8, natural.height * 0.8};
  const int width = static_cast<int>(line.right()) + 20, height = static_cast<int>(line.bottom()) + 20;
  for (const std::optional<Rgba>& halo : {std::optional<Rgba>{}, std::optional<Rgba>{Rgba{0, 0, 0, 0.8}}}) {
    auto draw = [&](const Rect* clip) {
      auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
      auto cr = Cairo::Context::create(surface);
      cr->set_source_rgb(0.2, 0.3, 0.4);
      cr->paint();
      if (clip) {
        cr->rectangle(clip->left, clip->top, clip->width, clip->height);
        cr->clip();
      }
      text.paint(cr, line, Rgba{1, 1, 1, 1}, halo, 1.5);
      surface->flush();
      return surface;
    };
    const auto whole = draw(nullptr);
    ASSERT_EQ(text.cells().size(), 8u);
    for (const ClockText::Cell& cell : text.cells()) {
      const Rect clip{std::floor(line.left + cell.box.left * 0.8), 0, std::ceil(cell.box.width * 0.8), double(height)};
      const auto part = draw(&clip);
      int differing = 0;
      for (int y = 0; y < height; ++y) {
        for (int x = static_cast<int>(clip.left); x < static_cast<int>(clip.right()); ++x) {
          const auto a = test::pixelAt(whole, x, y), b = test::pixelAt(part, x, y);
          // The halo strokes the outlines of all the drawn glyphs as one
          // path: fewer glyphs in it may move a pixel's rounding by a few steps.
          const int step = halo ? 4 : 0;
          if (std::abs(a.red - b.red) > step || std::abs(a.green - b.green) > step || std::abs(a.blue - b.blue) > step)
            ++differing;
        }
      }
      EXPECT_EQ(differing, 0) << "cell \"" << cell.text << "\"" << (halo ? " with the halo" : "");
    }
  }
}

TEST(ClockText, LightWeightIsThinnerThanBold) {
  // Adds up the alpha of every pixel, so thinner strokes give a smaller total for the same text.
  auto inkOf = [](int weight) {
    ClockText text(weight);
    text.setText("00:00");
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 500, 200);
    auto cr = Cairo::Context::create(surface);
    text.paint(cr, {0, 0, text.naturalSize().width, text.naturalSize().height}, Rgba{1, 1, 1, 1});
    long total = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 500; ++x) total += test::pixelAt(surface, x, y).alpha;
    return total;
  };
  EXPECT_LT(inkOf(ClockText::lightWeight), inkOf(700));
}

TEST(ClockText, FontChangeKeepsTheText) {
  ClockText text;
  text.setText("10:00");
  const Size before = text.naturalSize();
  text.setFont("Monospace", 700);
  EXPECT_EQ(text.text(), "10:00");
  // The size has to be measured anew after a font change, not kept from the old font.
  EXPECT_NE(text.naturalSize(), before);
}

}  // namespace
}  // namespace nightdial
