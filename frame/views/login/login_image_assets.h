#pragma once

#include <gdkmm/pixbuf.h>

#include <string>

namespace nightdial {

/// The resource path of an app asset: "assets/images/app_icon.png" is
/// "/com/fenwright/nightdial/images/app_icon.png" in the app's resource
/// bundle. A path that already starts with "/" is taken as it is.
std::string assetResourcePath(const std::string& asset);

/// Loads `asset`; when it is missing, the same name with the other extension
/// (".png" becomes ".jpg", anything else ".png"); when that is missing too,
/// `fallback`. Null when none loads.
Glib::RefPtr<Gdk::Pixbuf> resolveImageAsset(const std::string& asset, const std::string& fallback);

}  // namespace nightdial
