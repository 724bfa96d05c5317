/*
 * Shows the avatar, a name, the WebID as a button and the version. The name has two triggers,
 * setWebId() and a change of the profile, and both go through showName(), which works it out
 * afresh from the current profile and _webId. The version arrives through setVersion() but its
 * label is made only when the header is mapped; until then an empty box holds its height.
 */
#include "frame/views/scaffold/solid_nav_drawer_header.h"

#include "frame/services/login/web_id_parts.h"
#include "frame/views/about/version_widget.h"
#include "frame/services/profile/solid_profile_notifier.h"
#include "frame/views/profile/solid_profile_avatar.h"
#include "frame/views/profile/solid_profile_editor.h"
#include "frame/views/scaffold/solid_nav_style.h"
#include "frame/views/theme/style_classes.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/url_launcher.h"

namespace nightdial {

SolidNavDrawerHeader::SolidNavDrawerHeader() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8) {
  // The band reaches the drawer's rounded top corner, so the theme rounds
  // it there too.
  get_style_context()->add_class(styleClass::drawerHeader);
  _avatar = Gtk::manage(new SolidProfileAvatar(64, [this] { SolidProfileEditor::show(*this); }));
  pack_start(*_avatar, false, false);
  // The callback captures this, so the subscription is held as a member of the header.
  _profileSubscription = solidProfileNotifier().listen([this] { showName(); });
  _name.set_text(notLoggedIn);
  _name.set_halign(Gtk::ALIGN_CENTER);
  _name.set_ellipsize(Pango::ELLIPSIZE_END);
  SolidNavStyle::setLabelFont(_name, 16, true);
  pack_start(_name, false, false);

  _webIdButton.set_relief(Gtk::RELIEF_NONE);
  _webIdButton.set_halign(Gtk::ALIGN_CENTER);
  _webIdLabel.set_justify(Gtk::JUSTIFY_CENTER);
  _webIdLabel.set_ellipsize(Pango::ELLIPSIZE_MIDDLE);
  SolidNavStyle::setLabelFont(_webIdLabel, 11, false);
  _webIdButton.add(_webIdLabel);
  _webIdButton.signal_clicked().connect([this] { openProfileCard(); });
  // Keeps show_all(), here or on a parent, from revealing the button while nobody is logged in;
  // setWebId() shows and hides it. show_all() then skips the label inside too, so the label is
  // shown by itself.
  _webIdButton.set_no_show_all(true);
  _webIdLabel.show();
  pack_start(_webIdButton, false, false);

  _versionGap.set_size_request(-1, versionGap);
  pack_start(_versionGap, false, false);
  show_all();
}

void SolidNavDrawerHeader::setWebId(const std::optional<std::string>& webId) {
  // An empty WebID is stored as none, so the other methods need only test whether _webId holds a
  // value. It is set before showName(), which reads it.
  _webId = webId && !webId->empty() ? webId : std::nullopt;
  showName();
  if (_webId) {
    const std::string shown = formatWebIdForDisplay(*_webId);
    _webIdLabel.set_text(shown);
    _webIdButton.get_accessible()->set_name(shown);
    _webIdButton.show();
  } else {
    _webIdButton.hide();
  }
}

void SolidNavDrawerHeader::setVersion(const std::string& version, const std::string& changelogUrl) {
  _version = version;
  _changelogUrl = changelogUrl;
  // A header already on screen will not be mapped again by this call, so the label is made
  // directly. Otherwise the next mapping makes it.
  if (get_mapped()) on_map();
}

void SolidNavDrawerHeader::on_map() {
  Gtk::Box::on_map();
  // Made when first seen, so that a drawer that is never opened fetches
  // nothing.
  if (_versionLabel || _version.empty()) return;
  // The label takes over the gap's place with the same minimum height of 23, so the swap does not
  // shrink the header.
  _versionLabel = Gtk::manage(new VersionWidget(_version, _changelogUrl));
  _versionLabel->set_halign(Gtk::ALIGN_CENTER);
  _versionLabel->set_size_request(-1, versionGap);
  pack_start(*_versionLabel, false, false);
  _versionGap.hide();
  _versionLabel->show();
}

// The profile's display name wins, then the user name parsed from the WebID, then the logged-out
// text. That last text also appears for a WebID that does not parse or has no user name.
void SolidNavDrawerHeader::showName() {
  const auto& profile = solidProfileNotifier();
  if (profile.hasDisplayName()) {
    _name.set_text(*profile.displayName());
    return;
  }
  const auto parts = _webId ? WebIdParts::tryParse(*_webId) : std::nullopt;
  _name.set_text(parts && !parts->username.empty() ? parts->username : notLoggedIn);
}

void SolidNavDrawerHeader::openProfileCard() {
  if (!_webId) return;
  const auto parts = WebIdParts::tryParse(*_webId);
  // A WebID that does not parse is opened as it stands.
  const std::string address = parts ? parts->profileCardUrl() : *_webId;
  // Failures are logged and go no further, since this runs from a click handler.
  try {
    auto& launcher = *services().urlLauncher;
    if (!launcher.canLaunch(address)) {
      debugLog("SolidNavDrawerHeader", "Cannot launch URL: " + address);
      return;
    }
    launcher.launch(address);
  } catch (const std::exception& e) {
    debugLog("SolidNavDrawerHeader", std::string("Error launching profile URL: ") + e.what());
  }
}

}  // namespace nightdial
