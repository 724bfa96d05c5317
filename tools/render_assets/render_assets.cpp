// Renders the app's icon and its login-screen picture with the app's own
// analog clock painter, so that the committed assets are made by this project.
//   render-assets <output folder>
// writes app_icon.png (256 × 256) and app_image.jpg (1200 × 800).
#include <cairomm/cairomm.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdk.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "app/views/analog_clock_painter.h"

namespace {

using nightdial::AnalogClockPainter;
using nightdial::Rgba;
using nightdial::Size;
using nightdial::WallTime;

void roundedRect(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h, double r) {
  cr->begin_new_sub_path();
  cr->arc(x + w - r, y + r, r, -M_PI / 2, 0);
  cr->arc(x + w - r, y + h - r, r, 0, M_PI / 2);
  cr->arc(x + r, y + h - r, r, M_PI / 2, M_PI);
  cr->arc(x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cr->close_path();
}

// The classic showroom time: hands apart, the face easy to read.
const WallTime showTime{2026, 1, 5, 10, 10, 32, 0, 0};

void renderIcon(const std::string& path) {
  const int size = 256;
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, size, size);
  auto cr = Cairo::Context::create(surface);
  // A night-blue tile with a soft vertical gradient.
  roundedRect(cr, 8, 8, size - 16, size - 16, 52);
  auto tile = Cairo::LinearGradient::create(0, 8, 0, size - 8);
  tile->add_color_stop_rgb(0, 0.09, 0.17, 0.29);
  tile->add_color_stop_rgb(1, 0.03, 0.06, 0.12);
  cr->set_source(tile);
  cr->fill();
  // The dial.
  cr->arc(size / 2.0, size / 2.0, 100, 0, 2 * M_PI);
  cr->set_source_rgb(0.05, 0.09, 0.16);
  cr->fill();
  cr->save();
  cr->translate(size / 2.0 - 96, size / 2.0 - 96);
  AnalogClockPainter(showTime, true, Rgba{0.93, 0.95, 0.98, 1}, Rgba{0.63, 0.79, 0.99, 1}).paint(cr, Size{192, 192});
  cr->restore();
  surface->write_to_png(path);
}

void renderImage(const std::string& path) {
  const int width = 1200, height = 800;
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, width, height);
  auto cr = Cairo::Context::create(surface);
  auto sky = Cairo::LinearGradient::create(0, 0, 0, height);
  sky->add_color_stop_rgb(0, 0.02, 0.04, 0.10);
  sky->add_color_stop_rgb(0.7, 0.08, 0.15, 0.28);
  sky->add_color_stop_rgb(1, 0.18, 0.27, 0.40);
  cr->set_source(sky);
  cr->paint();
  // Stars, always the same ones.
  std::mt19937 random(20261220);
  std::uniform_real_distribution<double> x(0, width), y(0, height * 0.8), r(0.4, 1.6), a(0.3, 0.9);
  for (int i = 0; i < 260; ++i) {
    cr->arc(x(random), y(random), r(random), 0, 2 * M_PI);
    cr->set_source_rgba(1, 1, 1, a(random));
    cr->fill();
  }
  // A crescent moon: a disc with a second, offset disc cut out of it.
  cr->push_group();
  cr->arc(980, 150, 60, 0, 2 * M_PI);
  cr->set_source_rgb(0.96, 0.94, 0.84);
  cr->fill();
  cr->set_operator(Cairo::OPERATOR_CLEAR);
  cr->arc(1005, 135, 56, 0, 2 * M_PI);
  cr->fill();
  cr->pop_group_to_source();
  cr->paint();
  // The clock, large, glowing faintly.
  auto glow = Cairo::RadialGradient::create(600, 430, 120, 600, 430, 330);
  glow->add_color_stop_rgba(0, 0.40, 0.60, 0.90, 0.25);
  glow->add_color_stop_rgba(1, 0.40, 0.60, 0.90, 0);
  cr->set_source(glow);
  cr->paint();
  cr->save();
  cr->translate(600 - 240, 430 - 240);
  AnalogClockPainter(showTime, true, Rgba{0.92, 0.95, 1, 1}, Rgba{0.63, 0.79, 0.99, 1}).paint(cr, Size{480, 480});
  cr->restore();
  surface->flush();
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(surface->cobj(), 0, 0, width, height);
  GError* error = nullptr;
  if (!gdk_pixbuf_save(pixbuf, path.c_str(), "jpeg", &error, "quality", "90", nullptr)) {
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error->message);
    g_error_free(error);
  }
  g_object_unref(pixbuf);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: render-assets <output folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  renderIcon(folder + "/app_icon.png");
  renderImage(folder + "/app_image.jpg");
  return 0;
}
