#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/services/solid_window_size.h"

namespace nightdial {

/// The widget behind appViewNew. It is an overlay so that messages can float
/// above the pages.
class AppViewWidget : public Gtk::Overlay {
 public:
  explicit AppViewWidget(std::vector<std::string> entryArguments);

  const std::vector<std::string>& entryArguments() const { return _entryArguments; }
  void setBackgroundColour(const Gdk::RGBA& colour);
  void connectFirstFrame(std::function<void()> callback) { _firstFrame = std::move(callback); }

  /// Puts the app's root in place (called by the entry point).
  void setRoot(Gtk::Widget* root);
  /// Keeps the window's size memory watching for as long as the view lives.
  void keepSizeObserver(std::unique_ptr<SolidWindowSizeObserver> observer) { _sizeObserver = std::move(observer); }

 protected:
  void on_realize() override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  void _run();

  std::vector<std::string> _entryArguments;
  Gdk::RGBA _background;
  std::function<void()> _firstFrame;
  bool _started = false;
  bool _drawnOnce = false;
  Gtk::Widget* _root = nullptr;
  std::unique_ptr<SolidWindowSizeObserver> _sizeObserver;
};

}  // namespace nightdial
