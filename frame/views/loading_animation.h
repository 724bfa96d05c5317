#pragma once

#include <gdkmm/rgba.h>
#include <gtkmm/drawingarea.h>

#include <array>

namespace nightdial {

/// The two looping loading animations of the app's busy dialog.
enum class LoadingAnimationKind {
  /// Five dots chasing one another round a circle, growing and shrinking.
  orbitingDots,
  /// Five bars rising and falling one after the other, like a sound meter.
  wavingBars,
};

/// The kind shown for an animation index: 7 (login) is the orbiting dots,
/// 17 (creating the Pod's resources) the waving bars; any other index falls
/// back to the orbiting dots.
LoadingAnimationKind loadingAnimationKindFor(int animationIndex);


/// A looping loading animation painted with Cairo. It advances with the
/// widget's frame clock, and only while it is mapped, so a hidden animation
/// costs nothing.
class LoadingAnimation final : public Gtk::DrawingArea {
 public:
  explicit LoadingAnimation(LoadingAnimationKind kind, int size = 100);

  LoadingAnimationKind kind() const { return _kind; }
  /// Where in its loop the animation is, from 0 to 1.
  double phase() const { return _phase; }
  /// Whether it is currently advancing with the frame clock.
  bool animating() const { return _tick != 0; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_map() override;
  void on_unmap() override;

 private:
  using ShapeColours = std::array<Gdk::RGBA, 5>;
  void drawOrbitingDots(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height,
                        const ShapeColours& colours) const;
  void drawWavingBars(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height,
                      const ShapeColours& colours) const;

  LoadingAnimationKind _kind;
  double _phase = 0;
  guint _tick = 0;
  gint64 _start = -1;
};

}  // namespace nightdial
