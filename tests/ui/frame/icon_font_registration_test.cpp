// When the desktop's font set lacks the Material Icons family, the icons add
// the font file themselves. Fontconfig's set is fixed once a process has
// used it, so the check runs in a child process with its own font set.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "frame/views/icons/material_icon.h"
#include "frame/views/icons/material_icons_font.h"

namespace nightdial {
namespace {

TEST(IconFontRegistration, FontIsAddedWhenTheDesktopLacksIt) {
  const auto conf = std::filesystem::path(NIGHTDIAL_SOURCE_ROOT) / "tests/ui/frame/fonts_without_icons.conf";
  const std::string command = "FONTCONFIG_FILE=" + conf.string() +
                              " NIGHTDIAL_ICON_FONT_CHILD=1 /proc/" + std::to_string(getpid()) +
                              "/exe --gtest_also_run_disabled_tests"
                              " --gtest_filter=IconFontRegistration.DISABLED_ChildWithoutTheFont >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << "the child failed: run it by hand with " << command;
}

TEST(IconFontRegistration, DISABLED_ChildWithoutTheFont) {
  if (!std::getenv("NIGHTDIAL_ICON_FONT_CHILD")) GTEST_SKIP() << "runs only as the child of the test above";
  ASSERT_TRUE(ensureMaterialIconsFont());
  EXPECT_TRUE(materialIconsFontWasRegistered()) << "the family was found without the font file: wrong font set";
  auto surface = renderMaterialIcon("dark_mode", 24, Gdk::RGBA("#000000"));
  surface->flush();
  int inked = 0;
  for (int y = 0; y < 24; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(surface->get_data() + y * surface->get_stride());
    for (int x = 0; x < 24; ++x) inked += (row[x] >> 24) != 0;
  }
  EXPECT_GT(inked, 20);
}

}  // namespace
}  // namespace nightdial
