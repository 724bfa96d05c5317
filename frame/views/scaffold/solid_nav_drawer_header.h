#pragma once

#include <gtkmm.h>

#include <string>

namespace nightdial {

/// The top of the navigation drawer, on a band in the primary container
/// colour: the user's name, then the space the version label will take.
/// The app has no login, so the name is always "Not logged in".
class SolidNavDrawerHeader : public Gtk::Box {
 public:
  static constexpr const char* notLoggedIn = "Not logged in";
  /// The height kept for the version label so that the header keeps its
  /// height without one.
  static constexpr int versionGap = 23;

  SolidNavDrawerHeader();

  Gtk::Label& name() { return _name; }

 private:
  Gtk::Label _name;
  Gtk::Box _versionGap;
};

}  // namespace nightdial
