/*
 * Attaches a shared version check to the scaffold as GObject data, so that later labels for the
 * same version and address reuse it.
 */
#include "frame/views/about/app_bar_version_label.h"

#include <memory>

#include "frame/services/version/version_check_session.h"
#include "frame/views/about/version_widget.h"

namespace nightdial {
namespace {

constexpr const char* sessionKey = "nightdial-app-bar-version-check";

using Held = std::shared_ptr<VersionCheckSession>;

void freeHeld(gpointer held) { delete static_cast<Held*>(held); }

}  // namespace

VersionWidget* appBarVersionLabel(Gtk::Widget& scaffold, const std::string& version, const std::string& changelogUrl) {
  auto* held = static_cast<Held*>(g_object_get_data(G_OBJECT(scaffold.gobj()), sessionKey));
  if (!held || !*held || (*held)->version() != version || (*held)->changelogUrl() != changelogUrl) {
    held = new Held(std::make_shared<VersionCheckSession>(version, changelogUrl));
    // Setting the key again runs freeHeld on the previous holder, and so does clearing it or
    // finalizing the scaffold. That releases the holder's own share of the session.
    g_object_set_data_full(G_OBJECT(scaffold.gobj()), sessionKey, held, freeHeld);
  }
  return Gtk::manage(new VersionWidget(*held));
}

void dropAppBarVersionLabel(Gtk::Widget& scaffold) {
  g_object_set_data(G_OBJECT(scaffold.gobj()), sessionKey, nullptr);
}

}  // namespace nightdial
