#pragma once

#include <gtkmm/drawingarea.h>

namespace nightdial {

/// A filled circle `size` × `size` in the colour its style context gives
/// (the status colour class it carries).
class StatusDot : public Gtk::DrawingArea {
 public:
  explicit StatusDot(int size = 7);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  int _size;
};

}  // namespace nightdial
