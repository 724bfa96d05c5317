// The Material icons drawn from the font: every name used has a glyph of
// its own, in the colour asked for.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/views/icons/material_icon.h"
#include "frame/views/icons/material_icon_names.h"
#include "frame/views/icons/material_icons_font.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "tests/support/main_loop.h"

namespace nightdial {
namespace {

struct Ink {
  int pixels = 0;              // pixels with any coverage
  std::uint32_t strongest = 0;  // the most covered pixel, unpremultiplied 0xAARRGGBB
  std::size_t hash = 0;         // of the coverage, to tell glyphs apart
};

// Walks the image once, finding each row through the stride, as Cairo may pad rows. A fully
// transparent image gives zero pixels and a strongest of zero.
Ink inkOf(const Cairo::RefPtr<Cairo::ImageSurface>& surface) {
  Ink ink;
  surface->flush();
  const unsigned char* data = surface->get_data();
  unsigned bestAlpha = 0;
  for (int y = 0; y < surface->get_height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * surface->get_stride());
    for (int x = 0; x < surface->get_width(); ++x) {
      const std::uint32_t px = row[x];
      const unsigned alpha = px >> 24;
      // Empty pixels are hashed too, before the skip below, so the place of the ink counts as well
      // as its amount; colour does not.
      ink.hash = ink.hash * 31 + alpha;
      if (alpha == 0) continue;
      ++ink.pixels;
      if (alpha > bestAlpha) {
        bestAlpha = alpha;
        // Cairo stores colours multiplied by alpha, and this undoes it. Green 0xC1 (193) at alpha
        // 128 is stored as 97, and 97 * 255 / 128 gives 193 again.
        auto un = [&](int shift) { return ((px >> shift) & 0xFF) * 255 / alpha; };
        ink.strongest = alpha << 24 | un(16) << 16 | un(8) << 8 | un(0);
      }
    }
  }
  return ink;
}

TEST(IconRender, FontIsFoundByFamily) {
  EXPECT_TRUE(ensureMaterialIconsFont());
}

TEST(IconRender, EveryNameUsedDrawsItsOwnGlyphInTheGivenColour) {
  // The names the screens ask for, with styles the font lacks among them.
  std::vector<std::string> names = knownMaterialIconNames();
  for (const char* styled : {"wb_sunny_outlined", "desktop_windows_outlined", "feedback_outlined"}) {
    names.emplace_back(styled);
  }
  const Gdk::RGBA amber("#FFC107");
  std::map<std::size_t, std::string> byShape;
  // These pairs are one drawing under two names in the font.
  const std::set<std::set<std::string>> twins{{"upload", "file_upload"}, {"download", "file_download"}};
  for (const auto& name : names) {
    const Ink ink = inkOf(renderMaterialIcon(name, 24, amber));
    EXPECT_GT(ink.pixels, 20) << name << " drew (almost) nothing";
    EXPECT_LT(ink.pixels, 24 * 24) << name << " filled the whole square: a missing-glyph box?";
    // Holds only if at least one pixel is fully covered, as the alpha must be 0xFF too.
    EXPECT_EQ(ink.strongest, 0xFFFFC107u) << name;
    const std::string drawn = *resolveMaterialIconName(name);
    // Keeps the first name seen for each shape. Names that resolve to the same drawn name may
    // share it; two different ones must be a listed pair, in either order.
    auto [it, fresh] = byShape.emplace(ink.hash, drawn);
    if (!fresh && it->second != drawn) {
      EXPECT_TRUE(twins.count({it->second, drawn})) << drawn << " looks like " << it->second;
    }
  }
}

TEST(IconRender, UnknownNameDrawsNothing) {
  EXPECT_EQ(inkOf(renderMaterialIcon("no_such_icon", 24, Gdk::RGBA("#000000"))).pixels, 0);
}

TEST(IconRender, SizeAndScaleGiveTheSurface) {
  auto surface = renderMaterialIcon("dark_mode", 20, Gdk::RGBA("#000000"), 2);
  EXPECT_EQ(surface->get_width(), 40);
  EXPECT_EQ(surface->get_height(), 40);
  // Doubling the scale gives about four times the pixels; asking for more than three leaves room
  // for the partly covered edges.
  EXPECT_GT(inkOf(surface).pixels, inkOf(renderMaterialIcon("dark_mode", 20, Gdk::RGBA("#000000"))).pixels * 3);
}

/// Draws a widget into an image, as the window would.
Cairo::RefPtr<Cairo::ImageSurface> drawWidget(Gtk::Widget& widget) {
  // The image starts transparent, so only what the widget itself paints counts as ink.
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, widget.get_allocated_width(),
                                             widget.get_allocated_height());
  auto cr = Cairo::Context::create(surface);
  gtk_widget_draw(widget.gobj(), cr->cobj());
  return surface;
}

TEST(IconRender, WidgetDrawsInTheForegroundColourOrItsOwn) {
  ThemeStyleSheet::instance().apply(Theme::fromSeed(0xFF2E5A88, Brightness::light));
  Gtk::Window window;
  Gtk::Box box;
  MaterialIcon themed("wb_sunny_outlined", 24);
  MaterialIcon coloured("dark_mode", 24, Gdk::RGBA("#607D8B"));
  box.pack_start(themed, false, false);
  box.pack_start(coloured, false, false);
  window.add(box);
  window.show_all();
  // The allocation comes from the main loop after show_all, and drawWidget takes the image's size
  // from it.
  ASSERT_TRUE(test::pumpUntil([&] { return themed.get_allocated_width() == 24; }));
  EXPECT_EQ(themed.get_allocated_height(), 24);
  EXPECT_EQ(themed.drawnName(), "wb_sunny");

  EXPECT_EQ(inkOf(drawWidget(themed)).strongest, 0xFF191C20u) << "the theme's on-surface";
  EXPECT_EQ(inkOf(drawWidget(coloured)).strongest, 0xFF607D8Bu);
  // The class is added to a widget already on screen, so the next draw must look the colour up
  // again.
  themed.get_style_context()->add_class(roleClass("primary"));
  EXPECT_EQ(inkOf(drawWidget(themed)).strongest, 0xFF37618Eu) << "a role class colours the icon";
  themed.setOpacityFactor(0.38);
  // 0.38 * 255 is 96.9, which rounds to 97. Only alpha is compared, since colours recovered from a
  // low alpha are less exact.
  EXPECT_EQ(inkOf(drawWidget(themed)).strongest >> 24, 97u) << "dimmed to 38 %";
}

}  // namespace
}  // namespace nightdial
