#pragma once

#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/async.h"

namespace nightdial {

/// The login screen's server input: a one-line field labelled "Solid
/// Server", a drop-down button that opens the list of known servers, and
/// the memory of the last server ("hearthkit_last_server"). Typing the start
/// of one known address that no other shares completes it, with the
/// completed part selected so that typing on replaces it.
class SolidServerField final : public Gtk::Box {
 public:
  static constexpr const char* lastServerKey = "hearthkit_last_server";
  static constexpr const char* label = "Solid Server";
  static constexpr const char* hint = "Solid server URL (or WebID)";

  /// Starts with the remembered server, else `defaultServer`. `onSubmitted`
  /// runs on Enter, after the text was remembered and the list closed.
  SolidServerField(const std::string& defaultServer, std::vector<std::string> knownServers,
                   std::function<void()> onSubmitted);

  std::string text() const { return _entry.get_text(); }
  void setText(const std::string& text);
  Gtk::Entry& entry() { return _entry; }
  Gtk::Button& listButton() { return _listButton; }
  Gtk::ListBox& list() { return _list; }
  /// Whether the list of known servers is open.
  bool listOpen() const { return _listOpen; }
  void setListOpen(bool open);
  /// The widget that holds the tooltip around the field (add it to the
  /// panel instead of the field).
  Gtk::Widget& withTooltip() { return *_tooltip; }

 private:
  void remember();
  void complete();
  void choose(const std::string& server);
  void floatLabel();

  std::vector<std::string> _known;
  std::function<void()> _onSubmitted;
  bool _listOpen = false;
  bool _programmatic = false;
  bool _typed = false;
  Gtk::Label _label;
  Gtk::Box _row{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Entry _entry;
  Gtk::Button _listButton;
  Gtk::Revealer _revealer;
  Gtk::ScrolledWindow _scroller;
  Gtk::ListBox _list;
  Gtk::Widget* _tooltip = nullptr;
  class MaterialIcon* _arrow = nullptr;
  Lifetime _lifetime;
};

}  // namespace nightdial
