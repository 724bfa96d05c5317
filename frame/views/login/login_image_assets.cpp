/*
 * Turns asset names into paths in the resource bundle and loads them as pixbufs. A failed load
 * gives a null pointer instead of an exception, which lets the attempts follow one another until
 * one of them succeeds.
 */
#include "frame/views/login/login_image_assets.h"

#include <glibmm/error.h>

namespace nightdial {
namespace {

Glib::RefPtr<Gdk::Pixbuf> load(const std::string& asset) {
  if (asset.empty()) return {};
  try {
    return Gdk::Pixbuf::create_from_resource(assetResourcePath(asset));
  } catch (const Glib::Error&) {
    return {};
  }
}

std::string otherExtension(const std::string& asset) {
  const auto slash = asset.find_last_of('/');
  const auto dot = asset.find_last_of('.');
  // A dot counts only when it comes after the last slash: "a.b/icon" has no extension and becomes
  // "a.b/icon.png", while "a/icon.png" becomes "a/icon.jpg".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string base = hasExtension ? asset.substr(0, dot) : asset;
  const std::string extension = hasExtension ? asset.substr(dot) : std::string();
  return base + (extension == ".png" ? ".jpg" : ".png");
}

}  // namespace

std::string assetResourcePath(const std::string& asset) {
  if (!asset.empty() && asset.front() == '/') return asset;
  const std::string prefix = "assets/";
  const std::string relative = asset.rfind(prefix, 0) == 0 ? asset.substr(prefix.size()) : asset;
  return "/com/fenwright/nightdial/" + relative;
}

Glib::RefPtr<Gdk::Pixbuf> resolveImageAsset(const std::string& asset, const std::string& fallback) {
  if (auto found = load(asset)) return found;
  if (auto other = load(otherExtension(asset))) return other;
  return load(fallback);
}

}  // namespace nightdial
