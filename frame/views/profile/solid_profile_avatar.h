#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>

#include "platform/notifier.h"

namespace nightdial {

/// The profile's round picture: a circle of `size` in the primary container
/// colour, covered by the avatar when the profile has one, else a person
/// icon; with `showEditBadge` a small camera badge at the bottom right. It
/// follows the profile notifier. With `onTap` it is a flat button named
/// "Profile picture" that Space and Enter press too.
class SolidProfileAvatar : public Gtk::Bin {
 public:
  SolidProfileAvatar(int size, std::function<void()> onTap = {}, bool showEditBadge = false);

  int size() const { return _size; }
  /// The button of a tappable avatar, else null.
  Gtk::Button* button() { return _button.get(); }
  /// The picture now drawn (none: the icon).
  const Glib::RefPtr<Gdk::Pixbuf>& picture() const { return _picture; }

  /// Paints a picture (or, without one, the person icon) in a circle of
  /// `size` at the context's origin, in the colours where `widget` sits.
  static void paint(const Cairo::RefPtr<Cairo::Context>& cr, Gtk::Widget& widget, int size,
                    const Glib::RefPtr<Gdk::Pixbuf>& picture, bool showEditBadge);

 private:
  void refresh();
  bool onDraw(const Cairo::RefPtr<Cairo::Context>& cr);

  int _size;
  bool _badge;
  std::function<void()> _onTap;
  std::unique_ptr<Gtk::Button> _button;
  Gtk::DrawingArea _area;
  Glib::RefPtr<Gdk::Pixbuf> _picture;
  Subscription _subscription;
};

}  // namespace nightdial
