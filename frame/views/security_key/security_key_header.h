#pragma once

#include <gtkmm.h>

#include <optional>
#include <string>

namespace nightdial {

/// The top of the security key card: the heading, an accent line under it,
/// who is logged in (or "Not logged in" in red), and the explanation.
class SecurityKeyHeader : public Gtk::Box {
 public:
  SecurityKeyHeader(const std::string& title, const std::optional<std::string>& webId, const std::string& message);

  Gtk::Label& titleLabel() { return _title; }
  Gtk::Label& webIdLabel() { return _webId; }
  Gtk::Label& messageLabel() { return _message; }

  /// What the WebID line says: the WebID, or "Not logged in" for none.
  static std::string webIdText(const std::optional<std::string>& webId);

 private:
  Gtk::Label _title;
  Gtk::DrawingArea _accent;
  Gtk::Label _loggedInAs;
  Gtk::Label _webId;
  Gtk::Label _message;
};

}  // namespace nightdial
