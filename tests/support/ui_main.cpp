// Entry point of the in-process UI tests: GoogleTest first (so that listing
// the tests needs no display), then GTK on the display the runner started.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm.h>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!GTEST_FLAG_GET(list_tests)) {
    gdk_set_allowed_backends("x11,*");
    if (!gtk_init_check(&argc, &argv)) {
      std::fprintf(stderr, "ui tests need a display (run them through scripts/test)\n");
      return 1;
    }
    // The widgets are gtkmm objects; their wrappers must exist first, as the
    // app view sets them up in the program.
    Gtk::Main::init_gtkmm_internals();
  }
  return RUN_ALL_TESTS();
}
