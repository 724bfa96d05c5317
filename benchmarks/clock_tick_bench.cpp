// The work of one clock tick: lay the face out for the new second and paint
// all of it (analog clock with seconds, time with seconds, date) on an image
// surface, as the clock page does once a second. The widget itself redraws
// only the changed parts; the "changed parts" cases measure that path.
#include <benchmark/benchmark.h>
#include <cairomm/context.h>
#include <cairomm/surface.h>

#include "app/views/clock_face.h"

namespace nightdial {
namespace {

constexpr double margin = 24;
const ClockFaceColours colours{{0.9, 0.9, 0.9, 1}, {0x3A / 255.0, 0x5F / 255.0, 0x94 / 255.0, 1}};

WallTime tick(long long n) {
  const long long s = 12 * 3600 + n % 3600;
  return WallTime{2026, 9, 30, static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60), 2, 0};
}

void paintWhole(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
  auto cr = Cairo::Context::create(surface);
  ClockFace face;
  const ClockFaceContent everything;
  const Size size{width - 2 * margin, height - 2 * margin};
  long long n = 0;
  for (auto _ : state) {
    face.update(tick(n++), everything, size);
    cr->save();
    cr->set_operator(Cairo::OPERATOR_SOURCE);
    cr->set_source_rgba(0, 0, 0, 1);
    cr->paint();
    cr->restore();
    cr->save();
    cr->translate(margin, margin);
    face.paint(cr, colours);
    cr->restore();
    surface->flush();
    benchmark::ClobberMemory();
  }
}

void paintChangedParts(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
  auto cr = Cairo::Context::create(surface);
  ClockFace face;
  const ClockFaceContent everything;
  const Size size{width - 2 * margin, height - 2 * margin};
  long long n = 0;
  face.update(tick(n++), everything, size);
  for (auto _ : state) {
    const ClockFace::Frame before = face.frame();
    const ClockFace::Frame& after = face.update(tick(n++), everything, size);
    cr->save();
    cr->translate(margin, margin);
    for (const Rect& area : changedAreas(before, after)) cr->rectangle(area.left - 4, area.top - 4, area.width + 8, area.height + 8);
    cr->clip();
    cr->save();
    cr->set_operator(Cairo::OPERATOR_SOURCE);
    cr->set_source_rgba(0, 0, 0, 1);
    cr->paint();
    cr->restore();
    face.paint(cr, colours);
    cr->restore();
    surface->flush();
    benchmark::ClobberMemory();
  }
}

BENCHMARK(paintWhole)->Args({1920, 1080})->Args({900, 600})->Unit(benchmark::kMicrosecond);
BENCHMARK(paintChangedParts)->Args({1920, 1080})->Args({900, 600})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nightdial
