#include "frame/views/icons/material_icon_names.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace nightdial {
namespace {

struct Glyph {
  std::string_view name;
  std::uint32_t codePoint;
};

// Code points from the font package's own name map
// (/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss).
// Drawing code points rather than ligature names keeps an unknown name from
// turning silently into blank space.
constexpr std::array glyphs{
    Glyph{"access_time", 0xE192},     Glyph{"add", 0xE145},
    Glyph{"arrow_back", 0xE5C4},
    Glyph{"arrow_drop_down", 0xE5C5}, Glyph{"arrow_drop_up", 0xE5C7},
    Glyph{"backup", 0xE864},          Glyph{"badge", 0xEA67},
    Glyph{"brightness_6", 0xE3AB},    Glyph{"brightness_auto", 0xE1AB},
    Glyph{"camera_alt", 0xE3B0},      Glyph{"check_circle", 0xE86C},
    Glyph{"check_circle_outline", 0xE92D}, Glyph{"close", 0xE5CD},
    Glyph{"content_copy", 0xE14D},
    Glyph{"dark_mode", 0xE51C},       Glyph{"delete", 0xE872},
    Glyph{"delete_outline", 0xE92E},  Glyph{"desktop_windows", 0xE30C},
    Glyph{"download", 0xF090},        Glyph{"drag_handle", 0xE25D},
    Glyph{"error", 0xE000},           Glyph{"error_outline", 0xE001},
    Glyph{"exit_to_app", 0xE879},     Glyph{"feedback", 0xE87F},
    Glyph{"file_download", 0xE2C4},   Glyph{"file_upload", 0xE2C6},
    Glyph{"folder", 0xE2C7},          Glyph{"folder_open", 0xE2C8},
    Glyph{"fullscreen", 0xE5D0},      Glyph{"fullscreen_exit", 0xE5D1},
    Glyph{"help_outline", 0xE8FD},    Glyph{"info", 0xE88E},
    Glyph{"info_outline", 0xE88F},    Glyph{"insert_drive_file", 0xE24D},
    Glyph{"lock", 0xE897},            Glyph{"lock_outline", 0xE899},
    Glyph{"lock_reset", 0xEADE},      Glyph{"login", 0xEA77},
    Glyph{"logout", 0xE9BA},          Glyph{"menu", 0xE5D2},
    Glyph{"more_vert", 0xE5D4},       Glyph{"open_in_new", 0xE89E},
    Glyph{"person", 0xE7FD},          Glyph{"person_outline", 0xE7FF},
    Glyph{"playlist_add", 0xE03B},    Glyph{"public", 0xE80B},
    Glyph{"push_pin", 0xF10D},        Glyph{"settings", 0xE8B8},
    Glyph{"system_update", 0xE62A},   Glyph{"tune", 0xE429},
    Glyph{"upload", 0xF09B},          Glyph{"visibility", 0xE8F4},
    Glyph{"visibility_off", 0xE8F5},  Glyph{"vpn_key", 0xE0DA},
    Glyph{"warning", 0xE002},
    Glyph{"water", 0xF084},           Glyph{"waves", 0xE176},
    Glyph{"wb_sunny", 0xE430},
};

// The pointer leads into the static table, so it stays valid for the whole run; null means the
// exact name is not there. If a name were listed twice, the first entry would win.
const Glyph* find(std::string_view name) {
  for (const auto& glyph : glyphs) {
    if (glyph.name == name) return &glyph;
  }
  return nullptr;
}

// Splits the code point into groups of six bits behind a lead byte that tells the length. The
// table's entries all take the three-byte branch: 0xE145 gives 0xE0 | 0xE = 0xEE, then 0x80 | 0x05
// = 0x85 twice, so EE 85 85.
std::string utf8(std::uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

}  // namespace

std::optional<std::string> resolveMaterialIconName(const std::string& name) {
  // An exact match comes first, so a listed name such as "info_outline" is kept and not cut down
  // to "info".
  if (find(name)) return name;
  constexpr std::array<std::pair<std::string_view, bool>, 5> styles{{
      {"_outlined", true}, {"_outline", false}, {"_rounded", false}, {"_sharp", false}, {"_two_tone", false}}};
  for (const auto& [suffix, outlined] : styles) {
    // A name that is nothing but a suffix would leave an empty base, so it is passed over.
    if (name.size() <= suffix.size() || !name.ends_with(suffix)) continue;
    const std::string base = name.substr(0, name.size() - suffix.size());
    // "info_outlined" becomes "info_outline", while "wb_sunny_outlined" has no outline entry and
    // falls through to "wb_sunny". Only one suffix is taken off: "info_rounded_outlined" leaves
    // "info_rounded", which is not listed, and so ends with no result.
    if (outlined && find(base + "_outline")) return base + "_outline";
    if (find(base)) return base;
  }
  return std::nullopt;
}

std::optional<std::string> materialIconGlyph(const std::string& name) {
  const auto resolved = resolveMaterialIconName(name);
  if (!resolved) return std::nullopt;
  // The dereference relies on resolveMaterialIconName returning only names that find has just
  // found; a new fallback there must keep to that.
  return utf8(find(*resolved)->codePoint);
}

std::vector<std::string> knownMaterialIconNames() {
  std::vector<std::string> names;
  for (const auto& glyph : glyphs) names.emplace_back(glyph.name);
  return names;
}

}  // namespace nightdial
