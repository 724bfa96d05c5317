#pragma once

// Helpers for the in-process tests of the GTK platform layer: a real
// top-level window managed by the desktop's window manager, the window's X11
// properties as the window manager sets them, and outside X clients.

#include <gtk/gtk.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/main_loop.h"

namespace nightdial::test {

/// The X11 window id (kept in its own file: Xlib's macros clash with gdkmm).
unsigned long xidOf(GdkWindow* window);

/// gtkmm's wrappers for widgets made in C; GTK itself is initialised by the
/// test runner.
void initGtkmm();

/// A shown top-level window, destroyed at the end of the test.
class TestWindow {
 public:
  explicit TestWindow(int width = 400, int height = 300, bool show = true) {
    _widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    g_object_ref_sink(_widget);
    gtk_window_set_title(window(), "nightdial ui test");
    gtk_window_set_default_size(window(), width, height);
    if (show) this->show();
  }
  ~TestWindow() {
    gtk_widget_destroy(_widget);
    g_object_unref(_widget);
    pumpFor(std::chrono::milliseconds(50));
  }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  /// Shows the window and waits until the window manager has mapped it and
  /// given it its frame.
  void show() {
    gtk_widget_show(_widget);
    pumpUntil([this] { return gtk_widget_get_mapped(_widget) && frameExtents().size() == 4; });
    pumpFor(std::chrono::milliseconds(100));
  }

  GtkWindow* window() const { return GTK_WINDOW(_widget); }
  GtkWidget* widget() const { return _widget; }
  GdkWindow* gdkWindow() const { return gtk_widget_get_window(_widget); }
  unsigned long xid() const { return xidOf(gdkWindow()); }

  /// Atoms in the window's _NET_WM_STATE, by name.
  std::vector<std::string> netWmState() const {
    std::vector<std::string> out;
    GdkAtom type{};
    gint format = 0, length = 0;
    guchar* data = nullptr;
    if (gdk_property_get(gdkWindow(), gdk_atom_intern_static_string("_NET_WM_STATE"),
                         gdk_atom_intern_static_string("ATOM"), 0, 64, FALSE, &type, &format, &length, &data)) {
      auto* atoms = reinterpret_cast<GdkAtom*>(data);
      for (std::size_t i = 0; i < length / sizeof(GdkAtom); ++i) {
        gchar* name = gdk_atom_name(atoms[i]);
        out.emplace_back(name);
        g_free(name);
      }
      g_free(data);
    }
    return out;
  }
  bool hasState(const std::string& atom) const {
    for (const auto& a : netWmState()) {
      if (a == atom) return true;
    }
    return false;
  }

  /// A 32-bit CARDINAL list property of the window (none when unset).
  std::vector<long> cardinals(const char* property) const {
    std::vector<long> out;
    GdkAtom type{};
    gint format = 0, length = 0;
    guchar* data = nullptr;
    if (gdk_property_get(gdkWindow(), gdk_atom_intern(property, FALSE), GDK_NONE, 0, 64, FALSE, &type, &format,
                         &length, &data)) {
      // GDK hands 32-bit items back as C longs.
      auto* items = reinterpret_cast<long*>(data);
      for (std::size_t i = 0; i < length / sizeof(long); ++i) out.push_back(items[i]);
      g_free(data);
    }
    return out;
  }
  /// Left, right, top and bottom widths of the window manager's frame.
  std::vector<long> frameExtents() const { return cardinals("_NET_FRAME_EXTENTS"); }
  bool hasFrame() const {
    const auto e = frameExtents();
    return e.size() == 4 && (e[0] > 0 || e[1] > 0 || e[2] > 0 || e[3] > 0);
  }

  /// What GTK reports now (the window manager's answer once it arrived).
  GdkRectangle reported() const {
    GdkRectangle r{};
    gtk_window_get_position(window(), &r.x, &r.y);
    gtk_window_get_size(window(), &r.width, &r.height);
    return r;
  }

 private:
  GtkWidget* _widget;
};

/// Runs an outside program (no shell) and answers whether it succeeded.
inline bool runTool(const std::vector<std::string>& argv) {
  std::vector<gchar*> args;
  for (const auto& a : argv) args.push_back(const_cast<gchar*>(a.c_str()));
  args.push_back(nullptr);
  gint status = 0;
  GError* error = nullptr;
  const gboolean ok = g_spawn_sync(nullptr, args.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                                   nullptr, &status, &error);
  if (error) g_error_free(error);
  return ok && g_spawn_check_wait_status(status, nullptr);
}

}  // namespace nightdial::test
