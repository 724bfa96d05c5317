#pragma once

// Screenshots of the test desktop for a person to look at: where they go and
// how they are taken (ImageMagick's import, from the X server itself, so the
// picture shows what the screen shows, window manager included).

#include <gdkmm/pixbuf.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace nightdial::test {

/// NIGHTDIAL_SCREENSHOT_DIR, else /tmp/nightdial-shots; made when missing.
inline std::string screenshotDir() {
  const char* dir = std::getenv("NIGHTDIAL_SCREENSHOT_DIR");
  const std::string path = dir && *dir ? dir : "/tmp/nightdial-shots";
  std::filesystem::create_directories(path);
  return path;
}

/// Takes the whole screen, or the area `width` × `height` at (`x`, `y`),
/// into `file` under the screenshot folder; answers the picture, or null.
inline Glib::RefPtr<Gdk::Pixbuf> takeScreenshot(const std::string& file, int x = 0, int y = 0, int width = 0,
                                                int height = 0) {
  const std::string path = screenshotDir() + "/" + file;
  std::string command = "import -window root";
  if (width > 0 && height > 0) {
    command += " -crop " + std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" +
               std::to_string(y);
  }
  command += " '" + path + "'";
  if (std::system(command.c_str()) != 0) return {};
  try {
    return Gdk::Pixbuf::create_from_file(path);
  } catch (const Glib::Error&) {
    return {};
  }
}

/// One pixel of a picture as 0xRRGGBB.
inline unsigned pixelOf(const Glib::RefPtr<Gdk::Pixbuf>& picture, int x, int y) {
  const guint8* p = picture->get_pixels() + y * picture->get_rowstride() + x * picture->get_n_channels();
  return (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
}

}  // namespace nightdial::test
