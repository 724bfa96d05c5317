#pragma once

#include <gtkmm.h>

#include <optional>
#include <string>

#include "platform/notifier.h"

namespace nightdial {

class VersionWidget;
class SolidProfileAvatar;

/// The top of the navigation drawer, on a band in the primary container
/// colour: the user's name (the WebID's user name, else "Not logged in"),
/// while someone is logged in the WebID in its display form, and the space
/// the version label will take. Pressing the WebID opens the user's profile
/// card in the browser. Above the name sits the profile's avatar (64);
/// pressing it opens the profile editor. The name is the profile's display
/// name when it has one.
class SolidNavDrawerHeader : public Gtk::Box {
 public:
  static constexpr const char* notLoggedIn = "Not logged in";
  /// The height kept for the version label so that the header keeps its
  /// height without one.
  static constexpr int versionGap = 23;

  SolidNavDrawerHeader();

  /// Shows the user of `webId` (none or empty: nobody logged in).
  void setWebId(const std::optional<std::string>& webId);

  Gtk::Label& name() { return _name; }
  SolidProfileAvatar& avatar() { return *_avatar; }
  /// The WebID line; shown only while someone is logged in.
  Gtk::Button& webIdButton() { return _webIdButton; }
  Gtk::Label& webIdLabel() { return _webIdLabel; }
  /// Opens the profile card of the shown WebID (what a press does).
  void openProfileCard();

  /// The version label shows `version` against the changelog at
  /// `changelogUrl` once the header is first on screen (when the drawer
  /// first opens); an empty version keeps the gap.
  void setVersion(const std::string& version, const std::string& changelogUrl);
  /// The version label, once made.
  VersionWidget* versionLabel() const { return _versionLabel; }

 protected:
  void on_map() override;

 private:
  void showName();

  std::optional<std::string> _webId;
  SolidProfileAvatar* _avatar = nullptr;
  Subscription _profileSubscription;
  Gtk::Label _name;
  Gtk::Button _webIdButton;
  Gtk::Label _webIdLabel;
  Gtk::Box _versionGap;
  std::string _version;
  std::string _changelogUrl;
  VersionWidget* _versionLabel = nullptr;
};

}  // namespace nightdial
