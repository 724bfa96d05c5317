#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frame/services/profile/profile_crop.h"

namespace nightdial {

/// Crops a picture to a round avatar: the picture covers a 300 × 300
/// square that the pointer drags and the arrow keys move, the scroll wheel
/// and + / − zoom (0.5 to 4); a scrim darkens what lies outside the circle.
/// Confirm hands back a 512 × 512 PNG transparent outside the circle;
/// Cancel and Escape hand back none. Modal over the window of `context`.
class SolidProfileCropDialog : public Gtk::Dialog {
 public:
  static constexpr int square = 300;
  static constexpr double keyStep = 10;
  static constexpr double zoomStep = 1.1;

  using Done = std::function<void(std::optional<std::string> png)>;
  /// Shows the dialog; a picture that cannot be decoded gives none at once.
  static SolidProfileCropDialog* show(Gtk::Widget& context, const std::string& bytes, Done done);
  /// The dialog shown now, if any.
  static SolidProfileCropDialog* current();

  const ProfileCropView& view() const { return *_view; }
  Gtk::DrawingArea& area() { return _area; }
  Gtk::Button* confirmButton() { return _confirm; }
  Gtk::Button* cancelButton() { return _cancel; }

  /// What Confirm does: the cropped PNG, or a message on failure.
  void confirm();

  ~SolidProfileCropDialog() override;

 private:
  SolidProfileCropDialog(Gtk::Window* parent, Glib::RefPtr<Gdk::Pixbuf> picture, Done done);
  bool onDraw(const Cairo::RefPtr<Cairo::Context>& cr);
  bool onKey(GdkEventKey* event);
  bool onScroll(GdkEventScroll* event);
  bool onPress(GdkEventButton* event);
  bool onMotion(GdkEventMotion* event);
  void finish(std::optional<std::string> png);

  Glib::RefPtr<Gdk::Pixbuf> _picture;
  std::unique_ptr<ProfileCropView> _view;
  Done _done;
  Gtk::Overlay _root;
  Gtk::Box _content{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::DrawingArea _area;
  Gtk::Button* _confirm = nullptr;
  Gtk::Button* _cancel = nullptr;
  std::optional<std::pair<double, double>> _dragFrom;
  bool _working = false;
};

}  // namespace nightdial
