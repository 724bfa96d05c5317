#include "app/views/desktop_clock_surface.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>

#include "app/services/clock_prefs.h"
#include "app/utils/resize_edge.h"
#include "app/views/rgba_window.h"
#include "frame/views/theme/theme_css.h"
#include "platform/services.h"

namespace nightdial {

namespace {

constexpr guint primaryButton = 1;
constexpr guint secondaryButton = 3;

bool hasModifiers(const GdkEventKey* event) {
  guint state = event->state;
  // On X11 the key event carries only the real modifiers; Super, Hyper and
  // Meta are found from the keymap.
  GdkModifierType virtualState = static_cast<GdkModifierType>(state);
  gdk_keymap_add_virtual_modifiers(gdk_keymap_get_for_display(gdk_window_get_display(event->window)),
                                   &virtualState);
  state = virtualState;
  return (state & (GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK | GDK_META_MASK | GDK_SUPER_MASK |
                   GDK_HYPER_MASK)) != 0;
}

}  // namespace

DesktopClockSurface::DesktopClockSurface() {
  // The event box's input window lies above the face, so every press lands
  // here, whatever the face draws at that point.
  set_above_child(true);
  set_can_focus(true);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK |
             Gdk::LEAVE_NOTIFY_MASK | Gdk::KEY_PRESS_MASK);
  get_accessible()->set_name("Desktop clock");
  signal_grab_broken_event().connect(sigc::mem_fun(*this, &DesktopClockSurface::_grabBroken), false);
  add(_face);
  _face.show();
  _prefs = clockPrefs().listen([this] { _checkVisualSoon(); });
}

DesktopClockSurface::~DesktopClockSurface() { _composited.disconnect(); }

void DesktopClockSurface::setSeeThrough(bool on) {
  _seeThrough = on;
  // Light strokes over a light desktop would vanish: a dark halo keeps
  // them apart from whatever lies behind.
  _face.setHalo(on);
  auto style = get_style_context();
  if (on) {
    style->add_class(seeThroughClass);
  } else {
    style->remove_class(seeThroughClass);
  }
  queue_draw();
}

void DesktopClockSurface::on_map() {
  Gtk::EventBox::on_map();
  // Shown before it was in a window (reopened while the app starts), the
  // page could not take the focus then; it takes it once it is on screen,
  // so that Escape reaches it.
  grab_focus();
  // A rebuilt window has new windows of its own: their pointer shape is
  // not known yet.
  _cursorEdge.reset();
  if (!_composited.connected()) {
    _composited = get_screen()->signal_composited_changed().connect(
        sigc::mem_fun(*this, &DesktopClockSurface::_checkVisualSoon));
  }
  _checkVisualSoon();
}

void DesktopClockSurface::_checkVisualSoon() {
  if (_visualQueued || !get_mapped() || !clockPrefs()[ClockOption::transparent]) return;
  _visualQueued = true;
  // Not while a map or a signal of the screen is being handled: rebuilding
  // the window unmaps and maps everything in it.
  Glib::signal_idle().connect_once(sigc::mem_fun(*this, &DesktopClockSurface::_checkVisual));
}

void DesktopClockSurface::_checkVisual() {
  _visualQueued = false;
  if (!get_mapped() || !clockPrefs()[ClockOption::transparent]) return;
  // What the clock asked of its window, not what the window manager has made
  // of it so far: the clock opened a moment ago may not be moved to its
  // place or kept below yet, and the rebuilt window would forget both.
  WindowManager& window = *services().windowManager;
  const Rect bounds = window.bounds();
  adoptRgbaVisual(*this, [&window, bounds] {
    window.setBounds(bounds);
    window.setAlwaysOnBottom(true);
  });
}

bool DesktopClockSurface::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  cr->save();
  if (_seeThrough) {
    // Every pixel behind the face is cleared, not left as found: the
    // surface GTK draws a frame into is not always blank (on X11 it is a new
    // pixmap whose memory may still hold an old picture), and the layers
    // below paint nothing when see-through, so whatever was there would show
    // instead of the desktop, in every later frame too.
    cr->set_operator(Cairo::OPERATOR_CLEAR);
  } else {
    // Black by itself, not by the theme: the desktop clock is black even
    // where no theme rule reaches it.
    cr->set_source_rgba(0, 0, 0, 1);
  }
  cr->paint();
  cr->restore();
  return Gtk::EventBox::on_draw(cr);
}

bool DesktopClockSurface::on_button_press_event(GdkEventButton* event) {
  // A drag that the window manager took over never reports its release
  // here: every press starts afresh.
  _press.reset();
  if (event->type == GDK_2BUTTON_PRESS && event->button == primaryButton) {
    _exitSoon();
    return true;
  }
  if (event->type != GDK_BUTTON_PRESS) return true;
  if (event->button == secondaryButton) {
    _secondaryDown = true;
  } else if (event->button == primaryButton) {
    _press = Press{event->x, event->y,
                   resizeEdgeAt(event->x, event->y, get_allocated_width(), get_allocated_height(), resizeBand)};
  }
  grab_focus();
  return true;
}

bool DesktopClockSurface::on_button_release_event(GdkEventButton* event) {
  if (event->button == secondaryButton && _secondaryDown) {
    _secondaryDown = false;
    _exitSoon();
  } else if (event->button == primaryButton) {
    _press.reset();
  }
  return true;
}

bool DesktopClockSurface::on_motion_notify_event(GdkEventMotion* event) {
  if (!_press) {
    _showCursor(event->window,
                resizeEdgeAt(event->x, event->y, get_allocated_width(), get_allocated_height(), resizeBand));
    return true;
  }
  if (!(event->state & GDK_BUTTON1_MASK)) {
    _press.reset();
    return true;
  }
  // A press becomes a drag at its first motion, not at the press: the
  // window manager then owns the pointer until the release, and the presses
  // of a double-click must reach the page. The window manager moves the
  // window from the point of that motion on, so the drag starts as soon as
  // the pointer moves at all, before it can slip away from the clock.
  if (event->x == _press->x && event->y == _press->y) return true;
  const auto edge = _press->edge;
  _press.reset();
  WindowManager& window = *services().windowManager;
  if (edge) {
    window.startResizing(*edge);
  } else {
    window.startDragging();
  }
  return true;
}

bool DesktopClockSurface::on_leave_notify_event(GdkEventCrossing* event) {
  if (event->mode == GDK_CROSSING_NORMAL) _showCursor(event->window, std::nullopt);
  return false;
}

bool DesktopClockSurface::_grabBroken(GdkEventGrabBroken*) {
  _press.reset();
  _secondaryDown = false;
  return false;
}

bool DesktopClockSurface::on_key_press_event(GdkEventKey* event) {
  if (event->keyval == GDK_KEY_Escape && !hasModifiers(event)) {
    _exitSoon();
    return true;
  }
  return Gtk::EventBox::on_key_press_event(event);
}

void DesktopClockSurface::_exitSoon() {
  if (_exitQueued) return;
  _exitQueued = true;
  // The connection ends with the surface (a trackable), so a surface
  // destroyed before the idle runs is never called.
  Glib::signal_idle().connect_once(sigc::mem_fun(*this, &DesktopClockSurface::_runExit));
}

void DesktopClockSurface::_runExit() {
  _exitQueued = false;
  if (onExit) onExit();
}

void DesktopClockSurface::_showCursor(GdkWindow* window, std::optional<ResizeEdge> edge) {
  if (!window || (_cursorEdge && *_cursorEdge == edge)) return;
  _cursorEdge = edge;
  GdkCursor* cursor = edge ? gdk_cursor_new_from_name(gdk_window_get_display(window), resizeCursorName(*edge)) : nullptr;
  gdk_window_set_cursor(window, cursor);
  if (cursor) g_object_unref(cursor);
}

}  // namespace nightdial
