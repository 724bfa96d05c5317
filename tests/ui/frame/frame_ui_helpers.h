#pragma once

#include <cairomm/surface.h>
#include <gdk/gdk.h>
#include <gtkmm/main.h>
#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/main_loop.h"
#include "tests/ui/server_map_state.h"

namespace nightdial::test {

/// gtkmm's wrappers need their type registry; ui_main only starts GTK.
inline void initGtkmm() { Gtk::Main::init_gtkmm_internals(); }

/// Shows `window` and waits until the X server shows it: for a window the
/// window manager handles, once it has framed and placed it, so that its
/// position on the screen is the one it keeps. GTK's own mapped and viewable
/// flags turn true as soon as the window is asked for.
inline bool showAndWait(Gtk::Window& window) {
  window.show_all();
  return pumpUntil([&] { return window.get_mapped() && window.get_window() && viewableOnServer(window.get_window()->gobj()); });
}

/// Lets pending redraws and resizes happen.
inline void settle() { pumpFor(std::chrono::milliseconds(100)); }

/// Sends a synthetic crossing event to `widget` (which must be realized).
inline void sendCrossing(Gtk::Widget& widget, GdkEventType type, GdkNotifyType detail = GDK_NOTIFY_NONLINEAR) {
  GdkEvent* event = gdk_event_new(type);
  event->crossing.window = GDK_WINDOW(g_object_ref(widget.get_window()->gobj()));
  event->crossing.detail = detail;
  event->crossing.mode = GDK_CROSSING_NORMAL;
  event->crossing.time = GDK_CURRENT_TIME;
  gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_widget_event(widget.gobj(), event);
  gdk_event_free(event);
}

inline void sendMotion(Gtk::Widget& widget, double x, double y) {
  GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
  event->motion.window = GDK_WINDOW(g_object_ref(widget.get_window()->gobj()));
  event->motion.x = x;
  event->motion.y = y;
  event->motion.time = GDK_CURRENT_TIME;
  gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_widget_event(widget.gobj(), event);
  gdk_event_free(event);
}

inline void sendClick(Gtk::Widget& widget, double x, double y) {
  for (auto type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->button.window = GDK_WINDOW(g_object_ref(widget.get_window()->gobj()));
    event->button.button = 1;
    event->button.x = x;
    event->button.y = y;
    event->button.time = GDK_CURRENT_TIME;
    gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(widget.gobj(), event);
    gdk_event_free(event);
  }
}

/// Moves the real pointer (XTest, through xdotool) to a place on the screen.
inline bool movePointer(int x, int y) {
  const std::string command = "xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y);
  return std::system(command.c_str()) == 0;
}

/// Clicks the real pointer's first button where it is.
inline bool clickPointer() { return std::system("xdotool click 1") == 0; }

/// Where `widget`'s top left corner is on the screen.
inline void screenPosition(Gtk::Widget& widget, int& x, int& y) {
  auto* top = widget.get_toplevel();
  int ox = 0;
  int oy = 0;
  top->get_window()->get_origin(ox, oy);
  int wx = 0;
  int wy = 0;
  widget.translate_coordinates(*top, 0, 0, wx, wy);
  x = ox + wx;
  y = oy + wy;
}

/// Renders `widget` into an image and answers its pixel at (x, y) as
/// 0xAARRGGBB.
inline std::uint32_t pixelAt(Gtk::Widget& widget, int x, int y) {
  const int width = widget.get_allocated_width();
  const int height = widget.get_allocated_height();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
  {
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(widget.gobj(), cr->cobj());
  }
  surface->flush();
  const auto* data = surface->get_data();
  const auto* pixel = reinterpret_cast<const std::uint32_t*>(data + y * surface->get_stride()) + x;
  return *pixel;
}

}  // namespace nightdial::test
