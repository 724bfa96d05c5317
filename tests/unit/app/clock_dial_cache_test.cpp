#include "app/views/clock_dial_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/views/analog_clock_painter.h"
#include "app/views/clock_face.h"
#include "tests/unit/app/app_fakes.h"

namespace nightdial {
namespace {

using test::at;

const Rgba light{0.9, 0.9, 0.85, 1};
const Rgba green{0, 1, 0, 1};
const Rgba accent{1, 0, 0, 1};
const Rgba halo{0, 0, 0, 0.8};

// A grey canvas of 500 × 400, as a page's background would be.
Cairo::RefPtr<Cairo::ImageSurface> canvas() {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 500, 400);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgb(0.3, 0.35, 0.4);
  cr->paint();
  return surface;
}

// The largest difference of any channel of any pixel.
int largestDifference(const Cairo::RefPtr<Cairo::ImageSurface>& a, const Cairo::RefPtr<Cairo::ImageSurface>& b) {
  a->flush();
  b->flush();
  int largest = 0;
  for (int y = 0; y < a->get_height(); ++y) {
    const auto* ra = reinterpret_cast<const std::uint32_t*>(a->get_data() + y * a->get_stride());
    const auto* rb = reinterpret_cast<const std::uint32_t*>(b->get_data() + y * b->get_stride());
    for (int x = 0; x < a->get_width(); ++x) {
      for (int shift = 0; shift < 32; shift += 8) {
        largest = std::max(largest, std::abs(static_cast<int>((ra[x] >> shift) & 0xff) -
                                             static_cast<int>((rb[x] >> shift) & 0xff)));
      }
    }
  }
  return largest;
}

// The dial drawn straight onto a canvas, nothing kept.
Cairo::RefPtr<Cairo::ImageSurface> drawnDirectly(double shiftX, double shiftY, const Rect& square, const Rgba& face,
                                                 const std::optional<Rgba>& withHalo) {
  auto surface = canvas();
  auto cr = Cairo::Context::create(surface);
  cr->translate(shiftX + square.left, shiftY + square.top);
  AnalogClockPainter(WallTime{}, false, face, face, withHalo).paintDial(cr, square.size());
  return surface;
}

Cairo::RefPtr<Cairo::ImageSurface> drawnFromCache(ClockDialCache& cache, double shiftX, double shiftY,
                                                  const Rect& square, const Rgba& face,
                                                  const std::optional<Rgba>& withHalo) {
  auto surface = canvas();
  auto cr = Cairo::Context::create(surface);
  cr->translate(shiftX, shiftY);
  cache.paint(cr, square, face, withHalo);
  return surface;
}

// The kept dial gives the pixels of the dial drawn directly (but for a
// rounding step of compositing), wherever it sits within a pixel, with and
// without a halo, and again when laid down from what was kept.
TEST(ClockDialCache, KeptDialHasThePixelsOfTheDialDrawnDirectly) {
  struct Case {
    std::string name;
    double shiftX, shiftY;
    Rect square;
    std::optional<Rgba> halo;
  };
  const Case cases[] = {
      {"whole pixels", 0, 0, {50, 20, 360, 360}, std::nullopt},
      {"half pixels", 16.5, 24.25, {10.5, 3.75, 300.5, 300.5}, std::nullopt},
      {"with a halo", 3.3, 7.9, {40.2, 10.6, 340, 340}, halo},
  };
  for (const Case& c : cases) {
    ClockDialCache cache;
    const auto direct = drawnDirectly(c.shiftX, c.shiftY, c.square, light, c.halo);
    EXPECT_LE(largestDifference(drawnFromCache(cache, c.shiftX, c.shiftY, c.square, light, c.halo), direct), 2)
        << c.name;
    EXPECT_LE(largestDifference(drawnFromCache(cache, c.shiftX, c.shiftY, c.square, light, c.halo), direct), 2)
        << c.name << ", kept";
    EXPECT_EQ(cache.builds(), 1) << c.name;
  }
}

// A dial kept for another size, colour, halo or pixel phase would show a
// stale clock: each of them draws it anew, and the same again does not.
TEST(ClockDialCache, DrawnAnewWhenWhatItShowsChanges) {
  struct Step {
    std::string name;
    double shift;
    Rect square;
    Rgba face;
    std::optional<Rgba> halo;
    int builds;
  };
  const Step steps[] = {
      {"first", 0, {50, 20, 360, 360}, light, std::nullopt, 1},
      {"same again", 0, {50, 20, 360, 360}, light, std::nullopt, 1},
      {"moved by whole pixels", 7, {50, 20, 360, 360}, light, std::nullopt, 1},
      {"another theme's colour", 7, {50, 20, 360, 360}, green, std::nullopt, 2},
      {"larger", 7, {50, 20, 380, 380}, green, std::nullopt, 3},
      {"a halo", 7, {50, 20, 380, 380}, green, halo, 4},
      {"no halo again", 7, {50, 20, 380, 380}, green, std::nullopt, 5},
      {"moved by half a pixel", 7.5, {50, 20, 380, 380}, green, std::nullopt, 6},
  };
  ClockDialCache cache;
  for (const Step& s : steps) {
    const auto kept = drawnFromCache(cache, s.shift, 0, s.square, s.face, s.halo);
    EXPECT_LE(largestDifference(kept, drawnDirectly(s.shift, 0, s.square, s.face, s.halo)), 2) << s.name;
    EXPECT_EQ(cache.builds(), s.builds) << s.name;
  }
}

// A scaled drawing cannot use a picture kept in pixels: the dial is drawn
// directly, the same as without a cache.
TEST(ClockDialCache, ScaledDrawingDrawsTheDialDirectly) {
  ClockDialCache cache;
  const Rect square{10, 10, 150, 150};
  auto viaCache = canvas();
  auto cr = Cairo::Context::create(viaCache);
  cr->scale(2, 2);
  cache.paint(cr, square, light, std::nullopt);
  auto direct = canvas();
  auto dr = Cairo::Context::create(direct);
  dr->scale(2, 2);
  dr->translate(square.left, square.top);
  AnalogClockPainter(WallTime{}, false, light, light).paintDial(dr, square.size());
  EXPECT_EQ(largestDifference(viaCache, direct), 0);
  EXPECT_EQ(cache.builds(), 0);
}

// The face keeps its dial across ticks and draws what a face drawn from
// scratch draws: only the dial is kept, never the hands or the texts.
TEST(ClockDialCache, FaceOverManyTicksDrawsWhatAFreshFaceDraws) {
  const ClockFaceColours colours{light, accent, halo};
  const ClockFaceContent content;
  ClockFace ticking;
  auto render = [&](ClockFace& face) {
    auto surface = canvas();
    auto cr = Cairo::Context::create(surface);
    cr->translate(12.5, 8.25);
    face.paint(cr, colours);
    return surface;
  };
  for (const WallTime& t : {at(10, 8, 41), at(10, 8, 42), at(10, 9, 0), at(3, 59, 59)}) {
    ticking.update(t, content, {470, 380});
    const auto kept = render(ticking);
    ClockFace fresh;
    fresh.update(t, content, {470, 380});
    EXPECT_LE(largestDifference(kept, render(fresh)), 2) << t.hour << ":" << t.minute << ":" << t.second;
  }
  EXPECT_EQ(ticking.dial().builds(), 1);
}

}  // namespace
}  // namespace nightdial
