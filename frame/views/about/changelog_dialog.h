#pragma once

#include <gtkmm.h>

#include <string>

namespace nightdial {

class MarkdownBlocks;

/// The fetched changelog in a dialog at most 800 wide and 80 % of the
/// window's height: a band in the theme's primary colour with "Changelog"
/// and a close button, the changelog as markdown in a scrolling area, and a
/// footer with a button that opens the changelog's page ("View on GitHub"
/// when its host is GitHub's, else "Open changelog") and "Close".
class ChangelogDialog : public Gtk::Dialog {
 public:
  ChangelogDialog(Gtk::Window* parent, const std::string& changelog, const std::string& changelogUrl);

  /// "View on GitHub" when the host of `changelogUrl` contains "github",
  /// else "Open changelog".
  static std::string openButtonText(const std::string& changelogUrl);

  Gtk::Label& heading() { return _heading; }
  Gtk::Button& headerClose() { return _headerClose; }
  Gtk::Button* openButton() const { return _open; }
  Gtk::Button* closeButton() const { return _close; }
  MarkdownBlocks& content() const { return *_content; }

 private:
  std::string _changelogUrl;
  Gtk::Box _band{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label _heading;
  Gtk::Button _headerClose;
  Gtk::ScrolledWindow _scroll;
  MarkdownBlocks* _content = nullptr;
  Gtk::Button* _open = nullptr;
  Gtk::Button* _close = nullptr;
};

/// Opens the changelog over the window of `context`: the dialog above, or,
/// for an empty changelog (none fetched, or the check failed), an alert
/// "Changelog content is not available." with a "Close" button. One at a
/// time.
void showChangelogDialog(Gtk::Widget& context, const std::string& changelog, const std::string& changelogUrl);

/// What showChangelogDialog() has on screen (for tests): the dialog or the
/// alert, else null.
Gtk::Dialog* shownChangelogDialog();
void closeChangelogDialog();

}  // namespace nightdial
