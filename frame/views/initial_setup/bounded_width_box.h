#pragma once

#include <gtkmm/box.h>

namespace nightdial {

/// A box that asks for `maxWidth` as its natural width: centred in a wider
/// space it is that wide, in a narrower one it takes what there is (GTK has
/// no maximum width of its own).
class MaxWidthBox final : public Gtk::Box {
 public:
  MaxWidthBox(Gtk::Orientation orientation, int spacing, int maxWidth);

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;

 private:
  int _maxWidth;
};

/// A box that lays its children out in `fraction` of the width it is given,
/// centred, and asks for its height at that width.
class FractionWidthBox final : public Gtk::Box {
 public:
  FractionWidthBox(Gtk::Orientation orientation, int spacing, double fraction);

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  double _fraction;
};

}  // namespace nightdial
