#include "app/views/clock_face_view.h"

#include <gdkmm/rgba.h>
#include <pangomm/context.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "app/services/clock_prefs.h"
#include "frame/views/theme/style_classes.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "platform/settings.h"
#include "platform/start_timing.h"

namespace nightdial {

namespace {

Rgba toRgba(const Gdk::RGBA& c) { return {c.get_red(), c.get_green(), c.get_blue(), c.get_alpha()}; }

// Redrawn areas are widened a little: anti-aliased edges and glyph ink may
// reach just beyond the geometric rectangles.
constexpr int redrawPadding = 4;

long long secondOfDay(const WallTime& t) { return (t.hour * 60LL + t.minute) * 60 + t.second; }

void setAccessibleType(void* klass, void*) {
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), clockFaceAccessibleType());
}

// The shown minute of `t`: what the description follows.
WallTime minuteOf(WallTime t) {
  t.second = 0;
  t.millisecond = 0;
  t.microsecond = 0;
  return t;
}

}  // namespace

ClockFaceViewClassInit::ClockFaceViewClassInit() : Glib::ExtraClassInit(setAccessibleType) {}

ClockFaceView::ClockFaceView(double margin)
    : Glib::ObjectBase(typeName), _margin(margin), _ticker([this] { _refresh(false); }) {
  set_hexpand(true);
  set_vexpand(true);
  _prefs = clockPrefs().listen([this] { _refresh(true); });
  _readStyle();
}

ClockFaceView::~ClockFaceView() {
  if (_accessible) g_object_remove_weak_pointer(G_OBJECT(_accessible), reinterpret_cast<gpointer*>(&_accessible));
}

void ClockFaceView::setHalo(bool on) {
  if (on == halo()) return;
  if (on) {
    // Dark and a little see-through, as the theme's halo class says.
    _colours.halo = toRgba(styleClassColour(*this, styleClass::halo));
  } else {
    _colours.halo.reset();
  }
  queue_draw();
}

std::string ClockFaceView::liveText() {
  const WallTime now = _ticker.running() ? _ticker.now() : wallClock().now();
  return describeClockFace(now, ClockFaceContent::of(clockPrefs()), true);
}

void ClockFaceView::accessibleCreated(AtkObject* accessible) {
  if (_accessible) g_object_remove_weak_pointer(G_OBJECT(_accessible), reinterpret_cast<gpointer*>(&_accessible));
  _accessible = accessible;
  g_object_add_weak_pointer(G_OBJECT(_accessible), reinterpret_cast<gpointer*>(&_accessible));
  _spokenMinute.reset();
  _describe();
}

void ClockFaceView::_describe() {
  if (!_accessible) return;
  // Once a second this compares a few numbers; the words are made only when
  // the shown minute, the day or the choices changed.
  const WallTime minute = minuteOf(_ticker.now());
  const ClockFaceContent content = ClockFaceContent::of(clockPrefs());
  if (_spokenMinute == minute && _spokenContent == content) return;
  _spokenMinute = minute;
  _spokenContent = content;
  std::string words = describeClockFace(minute, content, false);
  if (words == _spoken) return;  // the second or the seconds choice changed, not the words
  _spoken = std::move(words);
  // Setting it notifies "accessible-description", which a reader announces.
  atk_object_set_description(_accessible, _spoken.c_str());
}

void ClockFaceView::setOffset(double dx, double dy) {
  if (dx == _dx && dy == _dy) return;
  _dx = dx;
  _dy = dy;
  queue_draw();
}

void ClockFaceView::setOffsetRule(OffsetRule rule) {
  _offsetRule = std::move(rule);
  _refresh(true);
}

Size ClockFaceView::_faceSize() const {
  return {std::max(0.0, get_allocated_width() - 2 * _margin), std::max(0.0, get_allocated_height() - 2 * _margin)};
}

void ClockFaceView::_refresh(bool full) {
  const WallTime& now = _ticker.now();
  if (_offsetRule) {
    // A moved face is redrawn whole: its old place must be cleared as well.
    const Offset offset = _offsetRule(now);
    if (offset.dx != _dx || offset.dy != _dy) {
      _dx = offset.dx;
      _dy = offset.dy;
      full = true;
    }
  }
  const ClockFace::Frame before = _face.frame();
  const ClockFace::Frame& after = _face.update(now, ClockFaceContent::of(clockPrefs()), _faceSize());
  _describe();
  if (full || before.size != after.size || before.content != after.content) {
    queue_draw();
    return;
  }
  // One region made from all the boxes at once and handed over once: a
  // union or a request per box would rebuild the region for each of them.
  const std::vector<Rect> areas = changedAreas(before, after);
  if (areas.empty()) return;
  std::vector<cairo_rectangle_int_t> boxes;
  boxes.reserve(areas.size());
  for (const Rect& area : areas) {
    const int left = static_cast<int>(std::floor(area.left + faceLeft())) - redrawPadding;
    const int top = static_cast<int>(std::floor(area.top + faceTop())) - redrawPadding;
    const int right = static_cast<int>(std::ceil(area.right() + faceLeft())) + redrawPadding;
    const int bottom = static_cast<int>(std::ceil(area.bottom() + faceTop())) + redrawPadding;
    boxes.push_back({left, top, right - left, bottom - top});
  }
  cairo_region_t* region = cairo_region_create_rectangles(boxes.data(), static_cast<int>(boxes.size()));
  gtk_widget_queue_draw_region(GTK_WIDGET(gobj()), region);
  cairo_region_destroy(region);
}

void ClockFaceView::_readStyle() {
  auto style = get_style_context();
  const ClockFaceColours before = _colours;
  _colours.face = toRgba(style->get_color(get_state_flags()));
  // Named colours are global to the style sheet, so "theme_primary" would
  // give the app's accent even inside the clocks' own theme; the role colour
  // is read where the view sits instead.
  Gdk::RGBA accent;
  if (ThemeStyleSheet::instance().active()) {
    _colours.accent = toRgba(themeAccentColour(*this));
  } else {
    _colours.accent = style->lookup_color("theme_primary", accent) ? toRgba(accent) : fallbackAccent;
  }
  if (_colours.halo) _colours.halo = toRgba(styleClassColour(*this, styleClass::halo));
  const std::string family = get_pango_context()->get_font_description().get_family();
  _face.setFont(family.empty() ? "Sans" : family);
  if (before != _colours) queue_draw();
}

void ClockFaceView::on_style_updated() {
  Gtk::DrawingArea::on_style_updated();
  _readStyle();
  _refresh(true);
}

void ClockFaceView::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::DrawingArea::on_size_allocate(allocation);
  _refresh(true);
}

void ClockFaceView::on_map() {
  Gtk::DrawingArea::on_map();
  _ticker.start();
  _refresh(true);
}

void ClockFaceView::on_unmap() {
  _ticker.stop();
  Gtk::DrawingArea::on_unmap();
}

bool ClockFaceView::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  get_style_context()->render_background(cr, 0, 0, get_allocated_width(), get_allocated_height());
  cr->save();
  cr->translate(faceLeft(), faceTop());
  _face.paint(cr, _colours);
  cr->restore();
  if (settings::debugTiming()) {
    // The first clock face drawn in the run: the moment the clock is seen,
    // after whatever showed before it (a login check's spinner).
    static bool firstFace = true;
    if (firstFace) {
      firstFace = false;
      logStartStage("clock-first-draw");
    }
    _logTiming(_face.frame().time);
  }
  return true;
}

void ClockFaceView::_logTiming(const WallTime& shown) {
  const long long second = secondOfDay(shown);
  if (_loggedSecond == second) return;
  _loggedSecond = second;
  // The system clock itself, not the injectable one: the line tells how long
  // after the real second this frame was drawn.
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  const std::time_t secs = static_cast<std::time_t>(us / 1000000);
  std::tm local{};
  localtime_r(&secs, &local);
  const long long nowMs =
      ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 + (us % 1000000) / 1000;
  long long lag = nowMs - second * 1000;
  // Across midnight the shown second belongs to the day before.
  constexpr long long day = 86400000;
  if (lag < -day / 2) lag += day;
  if (lag > day / 2) lag -= day;
  std::fprintf(stderr, "nightdial-tick %02d:%02d:%02d lag_ms=%lld\n", shown.hour, shown.minute, shown.second, lag);
}

}  // namespace nightdial
