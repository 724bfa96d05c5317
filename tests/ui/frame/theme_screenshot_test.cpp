// A window of themed controls photographed in the light and the dark theme
// (/tmp/nightdial-theme-light-<pid>.png and -dark-<pid>.png), for a
// person to look at; the test checks that the picture shows the scheme.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "frame/views/icons/material_icon.h"
#include "frame/views/theme/solid_theme_toggle_helpers.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "tests/support/fake_services.h"
#include "tests/support/main_loop.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;

// Puts a window of sample controls on the real screen in a light and a dark theme, saves its frame
// as a PNG with an external command and compares one pixel with the theme's surface colour. The
// test registers the clock's subtree theme once, then applies the app's theme before it builds
// each window. The window itself sets style classes and roles rather than colours, so its look
// comes from the shared style sheet. The capture reads the screen, so the window must be mapped
// and drawn before the picture is taken.
Gtk::Button* iconButton(const std::string& icon, const std::string& name) {
  auto* button = Gtk::manage(new Gtk::Button());
  // The icon and the button are both managed: the button owns its icon, and the caller has to pack
  // the returned button into a container that then owns it.
  button->add(*Gtk::manage(new MaterialIcon(icon, 22)));
  button->get_style_context()->add_class("image-button");
  // The button holds an icon and no text, so the name is what assistive tools read and what the
  // tooltip says.
  button->get_accessible()->set_name(name);
  button->set_tooltip_text(name);
  return button;
}

/// The controls of the frame in one window.
class Gallery : public Gtk::Window {
 public:
  Gallery() {
    set_title("Nightdial theme");
    set_default_size(560, 470);
    move(40, 40);
    add(_column);

    _bar.set_title("Nightdial");
    // Widgets packed at the end fill the bar from its end inwards, so the toggle sits outermost
    // and Fullscreen innermost. Its callback is empty: a press in this window changes no theme.
    _bar.pack_end(*SolidThemeToggleHelpers::buildThemeToggleButton(ThemeMode::system, [] {}));
    _bar.pack_end(*iconButton("info_outline", "About"));
    _bar.pack_end(*iconButton("desktop_windows_outlined", "Desktop Clock"));
    _bar.pack_end(*iconButton("fullscreen", "Fullscreen"));
    _column.pack_start(_bar, false, false);

    _body.set_border_width(16);
    _body.set_spacing(12);
    _column.pack_start(_body, true, true);

    // A rail-like list with the first row selected.
    _list.get_style_context()->add_class("nightdial-rail");
    _list.set_size_request(140, -1);
    for (const auto& [icon, text] : {std::pair{"access_time", "Clock"}, std::pair{"tune", "Display"}}) {
      auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
      row->set_border_width(10);
      row->pack_start(*Gtk::manage(new MaterialIcon(icon, 22)), false, false);
      row->pack_start(*Gtk::manage(new Gtk::Label(text)), false, false);
      // The box is not a ListBoxRow, so the list wraps it in one. That is why the row to select is
      // fetched by index below, after the loop has filled the list.
      _list.append(*row);
    }
    _list.select_row(*_list.get_row_at_index(0));
    _body.pack_start(_list, false, true);

    _controls.set_spacing(10);
    _body.pack_start(_controls, true, true);
    _heading.set_markup("<b>Display</b>");
    _heading.set_halign(Gtk::ALIGN_START);
    _controls.pack_start(_heading, false, false);

    // The label expands and the switch is packed at the end, which lines the switches up on one
    // side. The switch is taken by reference because it is a member of the window; the row and
    // label are managed.
    auto addSwitch = [this](Gtk::Switch& sw, const char* text, bool on) {
      auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
      auto* label = Gtk::manage(new Gtk::Label(text));
      label->set_halign(Gtk::ALIGN_START);
      row->pack_start(*label, true, true);
      sw.set_active(on);
      sw.get_accessible()->set_name(text);
      row->pack_end(sw, false, false);
      _controls.pack_start(*row, false, false);
    };
    addSwitch(_analog, "Analog clock", true);
    addSwitch(_seconds, "Seconds", false);

    _entry.set_text("800");
    _entry.set_placeholder_text("Width");
    _entry.get_accessible()->set_name("Width");
    _controls.pack_start(_entry, false, false);

    _buttons.set_spacing(8);
    _save.get_style_context()->add_class("suggested-action");
    _flat.set_relief(Gtk::RELIEF_NONE);
    _disabled.set_sensitive(false);
    _buttons.pack_start(_save, false, false);
    _buttons.pack_start(_plain, false, false);
    _buttons.pack_start(_flat, false, false);
    _buttons.pack_start(_disabled, false, false);
    _controls.pack_start(_buttons, false, false);

    _dim.get_style_context()->add_class("dim-label");
    _dim.set_halign(Gtk::ALIGN_START);
    _controls.pack_start(_dim, false, false);

    // The clock's own theme inside the window: black, with its accent.
    useSubtreeTheme(_clock, "nightdial-clock-theme");
    _clock.set_border_width(8);
    _time.set_markup("<span size='xx-large'>12:34</span>");
    _clock.pack_start(_time, false, false);
    // The label is inside the clock's subtree, so its primary role is meant to be the clock
    // theme's and not the app's.
    _accent.get_style_context()->add_class(roleClass("primary"));
    _clock.pack_start(_accent, false, false);
    _clock.pack_end(*Gtk::manage(new MaterialIcon("dark_mode", 24)), false, false);
    _controls.pack_start(_clock, false, false);

    _snack.get_style_context()->add_class(snackBarClass);
    _snack.pack_start(_snackText, true, true);
    _snackText.set_halign(Gtk::ALIGN_START);
    _column.pack_end(_snack, false, false);
    // This comes after all the packing, because show_all reaches the children that are in the
    // window at the time of the call.
    show_all();
  }

 private:
  // Widgets held by value live as long as the window; those made with Gtk::manage in the
  // constructor belong to the containers they are packed into.
  Gtk::Box _column{Gtk::ORIENTATION_VERTICAL};
  Gtk::HeaderBar _bar;
  Gtk::Box _body{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::ListBox _list;
  Gtk::Box _controls{Gtk::ORIENTATION_VERTICAL};
  Gtk::Label _heading;
  Gtk::Switch _analog, _seconds;
  Gtk::Entry _entry;
  Gtk::Box _buttons{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Button _save{"Save"}, _plain{"Restore Default"}, _flat{"Cancel"}, _disabled{"Disabled"};
  Gtk::Label _dim{"Choices are kept on this device."};
  Gtk::Box _clock{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Label _time, _accent{"Accent"};
  Gtk::Box _snack{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Label _snackText{"Settings saved."};
};

/// The window's pixels, from the screen.
Glib::RefPtr<Gdk::Pixbuf> photograph(Gtk::Window& window, const std::string& file) {
  Gdk::Rectangle frame;
  // The GDK window exists once the widget is realized, so callers wait for the window to be
  // mapped. The extents include the window manager's frame and are in root window coordinates, as
  // the crop needs.
  window.get_window()->get_frame_extents(frame);
  // A frame of 560 by 500 at 40, 40 gives "-crop 560x500+40+40"; +repage then drops the offset, so
  // pixel 0, 0 of the file is the frame's corner.
  const std::string command = "import -window root -crop " + std::to_string(frame.get_width()) + "x" +
                              std::to_string(frame.get_height()) + "+" + std::to_string(frame.get_x()) + "+" +
                              std::to_string(frame.get_y()) + " +repage " + file;
  // A command that is absent or fails gives a non-zero status and so an empty pointer, which the
  // test asserts on before it reads pixels.
  if (std::system(command.c_str()) != 0) return {};
  return Gdk::Pixbuf::create_from_file(file);
}

/// The pixel at (x, y) as 0xFFRRGGBB, or 0 outside the picture (one taken
/// while the window is still being placed may be smaller).
std::uint32_t pixel(const Glib::RefPtr<Gdk::Pixbuf>& picture, int x, int y) {
  if (x < 0 || y < 0 || x >= picture->get_width() || y >= picture->get_height()) return 0;
  const guint8* p = picture->get_pixels() + y * picture->get_rowstride() + x * picture->get_n_channels();
  return 0xFF000000u | p[0] << 16 | p[1] << 8 | p[2];
}

TEST(ThemeScreenshot, LightAndDarkPictures) {
  test::InstalledFakes fakes;
  const Theme light = Theme::fromSeed(0xFF2E5A88, Brightness::light);
  Theme clock = Theme::fromSeed(0xFF2E5A88, Brightness::dark);
  clock.colours = clock.colours.withSurface(0xFF000000);
  ThemeStyleSheet::instance().setSubtreeTheme("nightdial-clock-theme", clock);

  for (const auto& [name, theme] : {std::pair{std::string("light"), light},
                                    std::pair{std::string("dark"), SolidTheme::darkTheme()}}) {
    ThemeStyleSheet::instance().apply(theme);
    Gallery window;
    ASSERT_TRUE(test::pumpUntil([&] { return window.get_mapped(); }));
    // A picture of this run's own, taken until the window shows its theme
    // (the first frames may still be on their way).
    const std::string file =
        std::string(g_get_tmp_dir()) + "/nightdial-theme-" + name + "-" + std::to_string(getpid()) + ".png";
    Glib::RefPtr<Gdk::Pixbuf> picture;
    int insideX = 0, insideY = 0;
    test::pumpUntil(
        [&] {
          picture = photograph(window, file);
          if (!picture) return false;
          // Below the title bar, at the window's right edge: the surface.
          int x = 0, y = 0;
          window.get_window()->get_origin(x, y);
          Gdk::Rectangle frame;
          window.get_window()->get_frame_extents(frame);
          insideX = x - frame.get_x() + window.get_width() - 4;
          insideY = y - frame.get_y() + 80;
          return pixel(picture, insideX, insideY) == theme.colours.surface;
        },
        10s);
    ASSERT_TRUE(picture) << "import failed";
    EXPECT_EQ(pixel(picture, insideX, insideY), theme.colours.surface) << name << " at " << insideX << "," << insideY;
  }
}

}  // namespace
}  // namespace nightdial
