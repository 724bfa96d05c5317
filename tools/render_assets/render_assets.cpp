// Renders the app's icon and its login-screen picture with the app's own
// analog clock painter, so that the committed assets are made by this project.
//   render-assets <output folder> [<icon theme folder>]
// writes app_icon.png (256 × 256) and app_image.jpg (1200 × 800), and, given
// an icon theme folder (assets/icons/hicolor), the desktop icon at every
// size the desktop's icon theme looks for plus a scalable SVG one.
#include <cairomm/cairomm.h>
#include <cairomm/surface.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdk.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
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

// The icon drawn in a 256 × 256 user space; callers scale it to their size.
// Small icons leave the second hand out: a few pixels wide it reads as a
// third hand.
void drawIcon(const Cairo::RefPtr<Cairo::Context>& cr, bool withSeconds = true) {
  const int size = 256;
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
  AnalogClockPainter(showTime, withSeconds, Rgba{0.93, 0.95, 0.98, 1}, Rgba{0.63, 0.79, 0.99, 1})
      .paint(cr, Size{192, 192});
  cr->restore();
}

void renderIcon(const std::string& path, int size = 256) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, size, size);
  auto cr = Cairo::Context::create(surface);
  cr->scale(size / 256.0, size / 256.0);
  drawIcon(cr, size > 32);
  surface->write_to_png(path);
}

// The same drawing as vector paths, for the icon theme's scalable folder.
void renderScalableIcon(const std::string& path) {
  auto surface = Cairo::SvgSurface::create(path, 256, 256);
  surface->restrict_to_version(Cairo::SVG_VERSION_1_1);
  auto cr = Cairo::Context::create(surface);
  drawIcon(cr);
  cr->show_page();
  surface->finish();
}

// The hicolor theme's sizes from 16 to 512 and its scalable folder.
void renderThemeIcons(const std::filesystem::path& theme) {
  const char* name = "com.fenwright.nightdial";
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    const auto folder = theme / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::filesystem::create_directories(folder);
    renderIcon((folder / (std::string(name) + ".png")).string(), size);
  }
  const auto scalable = theme / "scalable" / "apps";
  std::filesystem::create_directories(scalable);
  renderScalableIcon((scalable / (std::string(name) + ".svg")).string());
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
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: render-assets <output folder> [<icon theme folder>]\n");
    return 2;
  }
  const std::string folder = argv[1];
  renderIcon(folder + "/app_icon.png");
  renderImage(folder + "/app_image.jpg");
  if (argc == 3) renderThemeIcons(argv[2]);
  return 0;
}
