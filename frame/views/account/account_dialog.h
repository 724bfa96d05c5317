#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>

#include "frame/views/security_key/security_key_ui.h"

namespace nightdial {

/// A modal window over the app's window that holds a secure form card
/// (`SecurityKeyUI` in dialog mode) and nothing else: no title bar, no
/// frame, and where a compositor can show it, no background around the
/// card. Escape and the window manager's close request act as the card's
/// Cancel. It owns itself and is gone once the card closes.
class AccountDialog : public Gtk::Window {
 public:
  /// Shows the card made from `config` (its display mode and close action
  /// are set here) over the window of `context`; `onClosed` runs once when
  /// it has closed. Null, and nothing shown, when `context` is in no window.
  static AccountDialog* open(Gtk::Widget& context, SecurityKeyUIConfig config, std::function<void()> onClosed);

  /// The dialog shown now, if any (the last one opened).
  static AccountDialog* current();

  SecurityKeyUI& form() { return *_form; }

  ~AccountDialog() override;

 private:
  AccountDialog(Gtk::Window& parent, SecurityKeyUIConfig config, std::function<void()> onClosed);
  void finish();
  bool onDraw(const Cairo::RefPtr<Cairo::Context>& cr);

  std::unique_ptr<SecurityKeyUI> _form;
  std::function<void()> _onClosed;
  bool _composited = false;
  bool _finished = false;
};

}  // namespace nightdial
