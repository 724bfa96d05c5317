#include "platform/gtk/gdk_screen_info.h"

#include <gtest/gtest.h>

#include "tests/ui/gtk_test_window.h"

namespace nightdial {
namespace {

using test::pumpUntil;

TEST(GdkScreenInfo, ListsTheDisplayWithItsWorkArea) {
  GdkScreenInfo info;
  const auto displays = info.displays();
  ASSERT_EQ(displays.size(), 1u);
  const Display& d = displays[0];
  EXPECT_EQ(d.frame, (Rect{0, 0, 1920, 1080}));
  ASSERT_TRUE(d.workArea.has_value());
  EXPECT_GE(d.workArea->left, 0);
  EXPECT_GE(d.workArea->top, 0);
  EXPECT_LE(d.workArea->right(), 1920);
  EXPECT_LE(d.workArea->bottom(), 1080);
  EXPECT_GT(d.workArea->width, 0);
  EXPECT_EQ(d.scaleFactor, 1);

  const Display p = info.primary();
  EXPECT_EQ(p.frame, d.frame);
  EXPECT_EQ(p.workArea, d.workArea);
}

// A panel along the top edge reserves 32 pixels through its strut; the window
// manager takes them out of the work area, and GDK reports that.
TEST(GdkScreenInfo, WorkAreaLeavesOutAPanelsStrut) {
  GtkWidget* panel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_type_hint(GTK_WINDOW(panel), GDK_WINDOW_TYPE_HINT_DOCK);
  gtk_window_set_decorated(GTK_WINDOW(panel), FALSE);
  gtk_window_move(GTK_WINDOW(panel), 0, 0);
  gtk_window_set_default_size(GTK_WINDOW(panel), 1920, 32);
  gtk_widget_realize(panel);
  // left, right, top, bottom, then the start and end of each edge's span.
  const gulong strut[12] = {0, 0, 32, 0, 0, 0, 0, 0, 0, 1919, 0, 0};
  gdk_property_change(gtk_widget_get_window(panel), gdk_atom_intern_static_string("_NET_WM_STRUT_PARTIAL"),
                      gdk_atom_intern_static_string("CARDINAL"), 32, GDK_PROP_MODE_REPLACE,
                      reinterpret_cast<const guchar*>(strut), 12);
  gtk_widget_show(panel);

  GdkScreenInfo info;
  const bool reserved = pumpUntil([&] {
    const auto d = info.displays();
    return d.size() == 1 && d[0].workArea && d[0].workArea->top == 32;
  });
  if (reserved) {
    const Display d = info.primary();
    EXPECT_EQ(*d.workArea, (Rect{0, 32, 1920, 1048}));
    EXPECT_EQ(d.frame, (Rect{0, 0, 1920, 1080}));
  }
  gtk_widget_destroy(panel);
  ASSERT_TRUE(reserved) << "work area top stayed at " << info.primary().workArea->top;
  EXPECT_TRUE(pumpUntil([&] { return info.primary().workArea->top == 0; }));
}

}  // namespace
}  // namespace nightdial
