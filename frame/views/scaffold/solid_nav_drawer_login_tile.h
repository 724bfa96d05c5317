#pragma once

#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>

namespace nightdial {

class MarkdownTooltip;
class MaterialIcon;

/// The drawer's login tile: logged in, a filled person and "Logged In" in
/// the tertiary colour; logged out, an outlined person and "Not Logged In"
/// in the error colour; each with its markdown tooltip. A press closes the
/// drawer, then runs the login action. It is a button: Tab reaches it,
/// Enter and Space press it, and a screen reader reads its text.
class SolidNavDrawerLoginTile : public Gtk::Box {
 public:
  static constexpr const char* loggedInTooltip =
      "**Logged In**\n\nYou are authenticated with your Solid Pod. Tap to manage your session.";
  static constexpr const char* loggedOutTooltip =
      "**Not Logged In**\n\nYou are not connected to a Solid Pod. Tap to log in and access your data.";

  SolidNavDrawerLoginTile();

  /// Shows the state of `webId` (logged in when present and not empty).
  void setWebId(const std::optional<std::string>& webId);
  /// `onClose` closes the drawer; `onLogin` then runs with the tile as the
  /// widget that asked.
  void setActions(std::function<void()> onClose, std::function<void(Gtk::Widget&)> onLogin);

  bool loggedIn() const { return _loggedIn; }
  Gtk::Button& button() { return _button; }
  Gtk::Label& text() { return _text; }
  MaterialIcon& icon() { return *_icon; }
  MarkdownTooltip& tooltip() { return *_tooltip; }

 private:
  bool _loggedIn = false;
  Gtk::Button _button;
  Gtk::Box _row{Gtk::ORIENTATION_HORIZONTAL, 12};
  MaterialIcon* _icon;
  Gtk::Label _text;
  MarkdownTooltip* _tooltip;
  std::function<void()> _onClose;
  std::function<void(Gtk::Widget&)> _onLogin;
};

}  // namespace nightdial
