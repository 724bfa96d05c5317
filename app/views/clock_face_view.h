#pragma once

#include <glibmm/extraclassinit.h>
#include <gtkmm/drawingarea.h>

#include <functional>
#include <optional>

#include "app/utils/offset.h"
#include "app/views/clock_face_accessible.h"
#include "app/views/clock_face.h"
#include "app/views/clock_ticker.h"
#include "platform/notifier.h"

namespace nightdial {

/// Gives the view's GType the clock's own accessible.
class ClockFaceViewClassInit : public Glib::ExtraClassInit {
 public:
  ClockFaceViewClassInit();
};

/// The clock face as a widget: it owns the page's ticker, follows the shared
/// clock choices, and redraws once a second, just after the wall clock's
/// second changes, and nothing in between. Only the parts that changed are
/// redrawn (the analog square and the text lines whose text changed).
///
/// Colours come from the widget's style: the foreground colour for the face
/// and, for the accent, the primary colour of the theme that applies where
/// the view sits (a subtree theme such as the clocks' dark one included).
/// Before the app's theme is applied the named colour "theme_primary" of the
/// GTK theme stands in.
///
/// For screen readers the view is a picture named "Clock" whose description
/// is the shown time (and date), renewed when the shown minute or date
/// changes, and whose text is the time with its second, made when read. All
/// of it waits until the accessible is first asked for: without an
/// assistive technology the view formats nothing for it.
class ClockFaceView : public ClockFaceViewClassInit, public Gtk::DrawingArea, public SpokenClockFace {
 public:
  /// The shift of the drawing for a shown time.
  using OffsetRule = std::function<Offset(const WallTime&)>;

  /// `margin` is kept free on every side of the face.
  explicit ClockFaceView(double margin);

  /// The name of the view's own GType, which carries its accessible. A
  /// subclass passes it to Glib::ObjectBase in its constructor: the most
  /// derived class chooses the type.
  static constexpr const char* typeName = "NightdialClockFaceView";
  ~ClockFaceView() override;

  /// Moves the drawing (not the layout) by (dx, dy).
  void setOffset(double dx, double dy);
  /// Lets `rule` choose the shift for each shown time (the burn-in shift).
  /// It is asked whenever the face is laid out anew: on every tick and on
  /// every change of the clock choices, so a shift that follows the time
  /// moves with the shown second and needs no timer of its own. An empty
  /// rule leaves the shift where it is.
  void setOffsetRule(OffsetRule rule);
  Offset offset() const { return {_dx, _dy}; }
  double margin() const { return _margin; }

  /// The frame drawn last (or about to be drawn), in face coordinates.
  const ClockFace::Frame& frame() const { return _face.frame(); }
  const ClockFaceColours& colours() const { return _colours; }
  /// Where the face's origin lies in the widget: the margin plus the offset.
  double faceLeft() const { return _margin + _dx; }
  double faceTop() const { return _margin + _dy; }

  /// Draws a thin dark halo round every stroke and text, so that light
  /// strokes stay readable on any background (the see-through desktop
  /// clock over a light wallpaper).
  void setHalo(bool on);
  bool halo() const { return _colours.halo.has_value(); }

  // SpokenClockFace
  std::string liveText() override;
  void accessibleCreated(AtkObject* accessible) override;
  /// What the accessible's description says now.
  const std::string& spokenDescription() const { return _spoken; }

  /// Used when there is neither an app theme nor a "theme_primary" colour.
  static constexpr Rgba fallbackAccent{0x3A / 255.0, 0x5F / 255.0, 0x94 / 255.0, 1};

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_map() override;
  void on_unmap() override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void on_style_updated() override;

 private:
  Size _faceSize() const;
  /// Lays the face out for the ticker's time; redraws all of it when `full`,
  /// else only what changed since the last frame.
  void _refresh(bool full);
  void _readStyle();
  void _logTiming(const WallTime& shown);
  /// Renews the accessible's description when what it says changed.
  void _describe();

  double _margin;
  double _dx = 0;
  double _dy = 0;
  OffsetRule _offsetRule;
  ClockFace _face;
  ClockFaceColours _colours;
  ClockTicker _ticker;
  std::optional<long long> _loggedSecond;
  Subscription _prefs;
  AtkObject* _accessible = nullptr;  // weak: owned by the widget
  std::string _spoken;
  std::optional<WallTime> _spokenMinute;
  ClockFaceContent _spokenContent;
};

}  // namespace nightdial
