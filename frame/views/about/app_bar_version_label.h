#pragma once

#include <gtkmm/widget.h>

#include <string>

namespace nightdial {

class VersionWidget;

/// The version label of the app bar that `scaffold` builds. The bar is
/// rebuilt whenever the theme, the desktop's brightness or the preferences
/// change, but on screen its label stays where it was: a rebuilt wide bar
/// shows the check its previous bar started, and only a bar that had no
/// label before (the first one, or one after a narrow spell) starts a new
/// check. Made with Gtk::manage.
VersionWidget* appBarVersionLabel(Gtk::Widget& scaffold, const std::string& version, const std::string& changelogUrl);

/// The bar of `scaffold` shows no version label now (it is narrow): the
/// next label checks anew.
void dropAppBarVersionLabel(Gtk::Widget& scaffold);

}  // namespace nightdial
