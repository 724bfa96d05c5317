#include "frame/views/icons/material_icons_font.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cstdlib>

#include "platform/log.h"

namespace nightdial {
namespace {

bool registered = false;

// Asks fontconfig for the one family rather than listing every family
// through Pango, which builds an object for each font on the desktop; Pango
// reads the same fontconfig set, so the answer is the same.
bool familyListed() {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(materialIconsFamily));
  FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(FcConfigGetCurrent(), pattern, fields);
  const bool found = fonts != nullptr && fonts->nfont > 0;
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(fields);
  FcPatternDestroy(pattern);
  return found;
}

bool check() {
  if (familyListed()) return true;
  const std::string file = materialIconsFontFile();
  if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(file.c_str()))) {
    debugLog("MaterialIcons", "cannot add the font file " + file);
    return false;
  }
  registered = true;
  // Pango caches what fontconfig told it; tell it the set has changed.
  PangoFontMap* map = pango_cairo_font_map_get_default();
  if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
  const bool found = familyListed();
  if (!found) debugLog("MaterialIcons", "the font file " + file + " does not hold the Material Icons family");
  return found;
}

}  // namespace

std::string materialIconsFontFile() {
  if (const char* file = std::getenv("NIGHTDIAL_MATERIAL_ICONS_FONT"); file && *file) return file;
  return "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
}

bool ensureMaterialIconsFont() {
  static const bool usable = check();
  return usable;
}

bool materialIconsFontWasRegistered() { return registered; }

}  // namespace nightdial
