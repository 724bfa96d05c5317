/*
 * Reads the monitors of the default GDK display afresh on each call and converts them to Display
 * values. Both queries share describe, which copies what it needs, so no GDK object is kept.
 * Without a display, the list is empty and primary answers a default Display.
 */
#include "platform/gtk/gdk_screen_info.h"

#include <gdk/gdk.h>

#include "platform/log.h"

namespace nightdial {

namespace {

Rect toRect(const GdkRectangle& r) {
  return {static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.width),
          static_cast<double>(r.height)};
}

Display describe(GdkMonitor* monitor) {
  Display d;
  // GDK may know no model name; the name then keeps its default.
  if (const char* model = gdk_monitor_get_model(monitor)) d.name = model;
  GdkRectangle geometry{}, workArea{};
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &workArea);
  d.frame = toRect(geometry);
  d.workArea = toRect(workArea);
  d.scaleFactor = gdk_monitor_get_scale_factor(monitor);
  return d;
}

}  // namespace

std::vector<Display> GdkScreenInfo::displays() const {
  std::vector<Display> out;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return out;
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    if (GdkMonitor* monitor = gdk_display_get_monitor(display, i)) out.push_back(describe(monitor));
  }
  return out;
}

Display GdkScreenInfo::primary() const {
  GdkDisplay* display = gdk_display_get_default();
  if (display) {
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    // X11 and Wayland setups may mark no monitor as primary, so the first one stands in, provided
    // there is one.
    if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
    if (monitor) return describe(monitor);
  }
  debugLog("GdkScreenInfo", "primary: the display reports no monitor");
  return {};
}

}  // namespace nightdial
