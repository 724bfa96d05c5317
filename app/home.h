#pragma once

#include <gtkmm.h>

#include <memory>

#include "platform/async.h"
#include "platform/gtk/navigator.h"

namespace nightdial {

/// The clock app inside the app frame: the scaffold with the Clock and
/// Display pages and the Fullscreen and Desktop Clock actions. The first
/// page of the window's navigator.
class Home : public Page {
 public:
  Home();
  ~Home() override;

  Gtk::Widget& widget() override { return _box; }
  void onShown() override;

 private:
  void _reopenDesktopClock();

  Gtk::Box _box{Gtk::ORIENTATION_VERTICAL};
  bool _shownOnce = false;
  Lifetime _lifetime;
};

}  // namespace nightdial
