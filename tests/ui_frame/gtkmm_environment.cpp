// The shared UI test entry point starts GTK through its C interface; the
// frame's widgets are gtkmm objects, whose wrappers must be set up first, as
// the app view does in the program.
#include <gtest/gtest.h>
#include <gtkmm.h>

namespace {

class GtkmmEnvironment : public testing::Environment {
 public:
  void SetUp() override { Gtk::Main::init_gtkmm_internals(); }
};

[[maybe_unused]] testing::Environment* const gtkmm = testing::AddGlobalTestEnvironment(new GtkmmEnvironment);

}  // namespace
