#pragma once

#include <gtkmm.h>

#include <optional>
#include <string>

namespace nightdial {

/// Draws a Material icon of `size` logical pixels in `colour` onto a new
/// image surface of `size` × `size` (times `scale` device pixels). The
/// surface stays transparent when the name has no glyph.
Cairo::RefPtr<Cairo::ImageSurface> renderMaterialIcon(const std::string& name, int size, const Gdk::RGBA& colour,
                                                      int scale = 1);

/// A Material icon as a widget: a square of `size` logical pixels with the
/// glyph drawn in `colour`, or, without one, in the widget's current
/// foreground colour (so it follows the theme, the button's state and
/// CSS such as a role class).
class MaterialIcon : public Gtk::DrawingArea {
 public:
  explicit MaterialIcon(std::string name, int size = 24, std::optional<Gdk::RGBA> colour = std::nullopt);

  const std::string& name() const { return _name; }
  /// The name whose glyph is drawn (the nearest one for a missing style).
  std::optional<std::string> drawnName() const;
  int size() const { return _size; }
  const std::optional<Gdk::RGBA>& colour() const { return _colour; }

  void setName(const std::string& name);
  void setColour(std::optional<Gdk::RGBA> colour);
  /// 0..1: 0.38 for a dimmed icon.
  void setOpacityFactor(double opacity);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;

 private:
  std::string _name;
  int _size;
  std::optional<Gdk::RGBA> _colour;
  double _opacity = 1;
};

/// Draws the glyph of `name` in `colour`, centred in a square of `size` at
/// the context's origin, using `pango` for the layout (a widget's context, or
/// a plain one when null).
void drawMaterialIcon(const Cairo::RefPtr<Cairo::Context>& cr, const std::string& name, double size,
                      const Gdk::RGBA& colour, const Glib::RefPtr<Pango::Context>& pango = {});

}  // namespace nightdial
