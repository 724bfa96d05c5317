#pragma once

#include <gtkmm/widget.h>

#include <vector>

#include "frame/views/theme/style_classes.h"

namespace nightdial {

/// Lets the desktop show through a widget: every widget from it up to its
/// top-level window (the window itself, the app's view, the themed root, the
/// navigator's stack, the page) gets a style class whose rule paints no
/// background, from the theme's rule that outranks the rest of its style
/// sheet (seeThroughLayerCss()). Only the layers' own backgrounds go; what
/// they draw on top stays.
class SeeThroughLayers {
 public:
  SeeThroughLayers() = default;
  ~SeeThroughLayers() { clear(); }
  SeeThroughLayers(const SeeThroughLayers&) = delete;
  SeeThroughLayers& operator=(const SeeThroughLayers&) = delete;

  /// Clears `widget` and everything above it (and forgets the layers of an
  /// earlier call).
  void apply(Gtk::Widget& widget);
  /// Gives every layer its background back.
  void clear();
  bool applied() const { return !_layers.empty(); }

  /// Whether the window holding `widget` can be see-through at all: it has
  /// the screen's RGBA visual and a compositing manager runs. Without them a
  /// transparent pixel is not the desktop but undefined, in practice black.
  static bool possible(Gtk::Widget& widget);

  /// The style class of a cleared layer.
  static constexpr const char* layerClass = styleClass::seeThroughLayer;

 private:
  std::vector<GtkWidget*> _layers;  // each holds a reference
};

}  // namespace nightdial
