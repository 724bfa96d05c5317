// Pango keeps the fonts it has looked up for the life of the process, and
// fontconfig its patterns with them. This program checks for leaks, so at
// the end of the run it lets go of both; what remains is then ours.
#include <cairo.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

namespace {

class ReleaseFontCaches : public ::testing::Environment {
 public:
  void TearDown() override {
    pango_cairo_font_map_set_default(nullptr);
    cairo_debug_reset_static_data();
    // fontconfig is loaded through Pango, not linked here, so its clean-up
    // is looked up in the running process.
    using Fini = void (*)();
    if (auto fini = reinterpret_cast<Fini>(dlsym(RTLD_DEFAULT, "FcFini"))) fini();
  }
};

[[maybe_unused]] const auto* const registered = ::testing::AddGlobalTestEnvironment(new ReleaseFontCaches);

}  // namespace
