#pragma once

#include <gtkmm/bin.h>

namespace nightdial {

/// Holds one child centred across its width and never wider than
/// `maxWidth` (its margins included); a narrower space gives the child all
/// of it. Heights follow the width the child gets, so wrapping text stays
/// right. GTK 3 has no such container of its own.
class CentredColumn : public Gtk::Bin {
 public:
  explicit CentredColumn(int maxWidth);

  int maxWidth() const { return _maxWidth; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  /// The width the child gets out of `available`.
  int childWidth(int available) const;

  int _maxWidth;
};

}  // namespace nightdial
