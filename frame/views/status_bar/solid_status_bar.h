#pragma once

#include <gtkmm.h>

#include "frame/views/status_bar/solid_status_bar_config.h"

namespace nightdial {

class MarkdownTooltip;

/// The bar along the bottom of the scaffold: the Solid server and the login
/// state. Its layout follows the width it is given: below 600 it is empty
/// and takes no space; from 600 the medium layout, `mediumHeight` high, the
/// server above the login state, centred; from 800 the wide layout,
/// `wideHeight` high, one row with the server at the start and the login
/// state at the end. Both sit inside `contentInsets` on the surface with a
/// thin line along the top.
///
/// The server and the login state are buttons: Tab reaches them, Enter and
/// Space press them, a screen reader names them by their texts, and each
/// explains itself in a markdown tooltip. Pressing the server opens its
/// address in the browser when the URL launcher can; pressing the login
/// state runs the configuration's `onTap`, else the frame's login/logout
/// action.
///
/// The bar keeps no state: it is made anew for each configuration.
class SolidStatusBar : public Gtk::EventBox {
 public:
  explicit SolidStatusBar(SolidStatusBarConfig config);
  ~SolidStatusBar() override { _switch.disconnect(); }
  SolidStatusBar(const SolidStatusBar&) = delete;
  SolidStatusBar& operator=(const SolidStatusBar&) = delete;

  const SolidStatusBarConfig& config() const { return _config; }
  /// The layout of the last width given (wide until the first).
  SolidStatusBarLayout layout() const { return _layout; }

  /// The elements of the layout shown; the server button is null without a
  /// server.
  Gtk::Button* serverButton() const;
  Gtk::Button& loginButton() const;
  Gtk::Label& loginLabel() const;
  Gtk::Widget& loginDot() const;
  MarkdownTooltip& loginTooltip() const;
  MarkdownTooltip* serverTooltip() const;
  /// The notice's text and its "Retry" button, null without a notice.
  Gtk::Label* noticeLabel() const;
  Gtk::Button* retryButton() const;

  /// The height the bar takes at `width`.
  int heightFor(int width) const;

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  struct Elements {
    Gtk::Button* server = nullptr;
    MarkdownTooltip* serverTooltip = nullptr;
    Gtk::Button* login = nullptr;
    Gtk::Label* loginLabel = nullptr;
    Gtk::Widget* dot = nullptr;
    MarkdownTooltip* loginTooltip = nullptr;
    Gtk::Label* notice = nullptr;
    Gtk::Button* retry = nullptr;
    /// The notice, its button and the login state, in one row.
    Gtk::Box* loginArea = nullptr;
  };
  Gtk::Widget* buildMedium();
  Gtk::Widget* buildWide();
  Elements makeElements();
  void onServerPressed();
  void onLoginPressed(Gtk::Widget& context);
  void showLayout(SolidStatusBarLayout layout);
  const Elements& shown() const;

  SolidStatusBarConfig _config;
  SolidStatusBarLayout _layout = SolidStatusBarLayout::wide;
  Gtk::Stack _stack;
  Elements _medium;
  Elements _wide;
  sigc::connection _switch;
};

}  // namespace nightdial
