#include "app/views/clock_face_view.h"

#include <atkmm/object.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/services/clock_prefs.h"
#include "app/constants/app_constants.h"
#include "app/views/analog_clock_painter.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "platform/fake/fake_clock.h"
#include "tests/support/fake_services.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_dir.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;

// Every test time falls on the same date, so the accessible texts can spell out "Monday 5 January
// 2026" and only the time of day varies.
WallTime at(int hour, int minute, int second, int millisecond) {
  return WallTime{2026, 1, 5, hour, minute, second, millisecond, 0};
}

// A window of 900 × 600 holding only the view (margin 24), on fake time.
class ClockFaceViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Gtk::Main::init_gtkmm_internals();
    // Every option starts on, which puts the dial, the time line and the date line all in the
    // frame; tests switch options off from there.
    for (ClockOption option : allClockOptions) clockPrefs().set(option, true);
    setWallClock(clock);
    setTimers(fakeTimers);
    // Starting 400 ms into a second makes the first tick due after 1000 - 400 = 600 ms.
    clock->current = at(12, 0, 0, 400);
  }
  void TearDown() override {
    // The window goes first and takes the managed view with it, so the view is torn down while the
    // fake clock and timers are still installed.
    window.reset();
    setWallClock(nullptr);
    setTimers(nullptr);
  }

  ClockFaceView& show() {
    window = std::make_unique<Gtk::Window>();
    window->set_default_size(900, 600);
    // The window owns the managed view, so the raw pointer is valid only until window is reset.
    view = Gtk::make_managed<ClockFaceView>(24);
    window->add(*view);
    window->show_all();
    // Layout happens in the main loop, so frame sizes mean nothing until the full width is
    // allocated. EXPECT is used because ASSERT cannot return from a function with a result.
    EXPECT_TRUE(test::pumpUntil([&] { return view->get_mapped() && view->get_allocated_width() == 900; }));
    test::pumpFor(200ms);  // the first frame is drawn
    return *view;
  }

  // The picture the view draws, as an image.
  Cairo::RefPtr<Cairo::ImageSurface> snapshot() {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, view->get_allocated_width(),
                                               view->get_allocated_height());
    auto cr = Cairo::Context::create(surface);
    // Runs the view's drawing at once, whether or not a redraw is pending. The image's origin is
    // the view's top left corner, so view coordinates serve as pixel coordinates.
    gtk_widget_draw(GTK_WIDGET(view->gobj()), cr->cobj());
    surface->flush();
    return surface;
  }

  // The area waiting to be redrawn (taken from the window), or none.
  std::shared_ptr<cairo_region_t> takeDirty() {
    // GDK hands over the region and clears it from the window, so a second call reports only what
    // was invalidated in between. The caller owns the region, hence the cairo_region_destroy
    // deleter.
    cairo_region_t* region = gdk_window_get_update_area(view->get_window()->gobj());
    if (!region) return nullptr;
    return std::shared_ptr<cairo_region_t>(region, cairo_region_destroy);
  }
  static bool contains(const std::shared_ptr<cairo_region_t>& region, int x, int y) {
    // With no region the answer is false for every point, so a test that needs a redraw to have
    // happened must also assert that the region exists.
    return region && cairo_region_contains_point(region.get(), x, y);
  }

  static Rgba pixel(const Cairo::RefPtr<Cairo::ImageSurface>& s, int x, int y) {
    // The stride counts bytes and may exceed width * 4, so the row is found in bytes before it is
    // read as 32-bit pixels.
    const auto* row = s->get_data() + static_cast<std::ptrdiff_t>(y) * s->get_stride();
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    const double a = (p >> 24) / 255.0;
    if (a == 0) return {0, 0, 0, 0};
    // Cairo stores colours multiplied by alpha, so they are divided by it again. For 0x80800000,
    // alpha and stored red are both 128/255, which gives red 1 at alpha 0.5. Alpha 0 returned
    // earlier, as it would divide by zero.
    return {((p >> 16) & 0xff) / 255.0 / a, ((p >> 8) & 0xff) / 255.0 / a, (p & 0xff) / 255.0 / a, a};
  }
  static bool near(const Rgba& a, const Rgba& b) {
    // Allows about 12 of 255 steps per channel for rounding and antialiasing. Only the alpha of a,
    // the drawn pixel, is checked.
    return std::abs(a.red - b.red) < 0.05 && std::abs(a.green - b.green) < 0.05 && std::abs(a.blue - b.blue) < 0.05 &&
           a.alpha > 0.9;
  }

  // Declared first, so the fake services are installed before the other members are built and
  // removed after those are gone.
  test::InstalledFakes fakes;
  std::shared_ptr<MemoryPrefsStore> store = fakes.prefs;
  std::shared_ptr<FakeWallClock> clock = std::make_shared<FakeWallClock>();
  std::shared_ptr<FakeTimerSource> fakeTimers = std::make_shared<FakeTimerSource>();
  std::unique_ptr<Gtk::Window> window;
  ClockFaceView* view = nullptr;
};

TEST_F(ClockFaceViewTest, IsAnAccessibleImageNamedClock) {
  ClockFaceView& v = show();
  EXPECT_EQ(v.get_accessible()->get_name(), "Clock");
  EXPECT_EQ(v.get_accessible()->get_role(), Atk::ROLE_IMAGE);
}

// The accessible's text, read as a screen reader reads it.
std::string accessibleText(ClockFaceView& v) {
  // An accessible without the text interface gives "(no text)", which no expected string matches.
  // The end offset -1 means up to the end, and the returned string belongs to the caller.
  AtkObject* accessible = v.get_accessible()->gobj();
  if (!ATK_IS_TEXT(accessible)) return "(no text)";
  gchar* text = atk_text_get_text(ATK_TEXT(accessible), 0, -1);
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

TEST_F(ClockFaceViewTest, AccessibleSaysTheShownMinuteAndReadsTheLiveSecond) {
  clock->current = at(13, 7, 42, 400);
  ClockFaceView& v = show();
  // Nothing is made for a reader before one asks for the accessible.
  EXPECT_EQ(v.spokenDescription(), "");
  // This first request for the accessible is what makes the view fill in its words; the check
  // above has to come before it.
  AtkObject* accessible = v.get_accessible()->gobj();
  EXPECT_STREQ(atk_object_get_description(accessible), "13:07, Monday 5 January 2026");
  EXPECT_EQ(accessibleText(v), "13:07:42, Monday 5 January 2026");

  int notified = 0;
  // The swapped connection passes &notified as the handler's first argument. The accessible
  // outlives this local counter, so the handler is disconnected at the end of the test.
  const gulong handler = g_signal_connect_swapped(accessible, "notify::accessible-description",
                                                  G_CALLBACK(+[](int* n) { ++*n; }), &notified);
  // The next seconds of the same minute: the text follows, the description
  // (what a reader announces) stays.
  for (int second = 43; second < 60; ++second) {
    clock->current = at(13, 7, second, 2);
    // Each fireNext depends on the previous tick having set a new timer, so the loop also proves
    // that the ticker keeps going.
    ASSERT_TRUE(fakeTimers->fireNext());
  }
  EXPECT_EQ(notified, 0);
  EXPECT_EQ(accessibleText(v), "13:07:59, Monday 5 January 2026");
  clock->current = at(13, 8, 0, 2);
  ASSERT_TRUE(fakeTimers->fireNext());
  EXPECT_EQ(notified, 1);
  EXPECT_STREQ(atk_object_get_description(accessible), "13:08, Monday 5 January 2026");

  // The words follow the choices: 12-hour clock, no date, no seconds shown.
  struct Case {
    ClockOption option;
    bool on;
    const char* description;
    const char* text;
  };
  // The cases build on each other, since no option is reset between them: the date stays off from
  // the second case on, and the last case therefore reads just "13:08". The text keeps its seconds
  // even when the face does not show them.
  const Case cases[] = {
      {ClockOption::hour24, false, "1:08 PM, Monday 5 January 2026", "1:08:00 PM, Monday 5 January 2026"},
      {ClockOption::date, false, "1:08 PM", "1:08:00 PM"},
      {ClockOption::seconds, false, "1:08 PM", "1:08:00 PM"},
      {ClockOption::analog, false, "1:08 PM", "1:08:00 PM"},
      {ClockOption::hour24, true, "13:08", "13:08:00"},
  };
  for (const Case& c : cases) {
    clockPrefs().set(c.option, c.on);
    EXPECT_STREQ(atk_object_get_description(accessible), c.description) << label(c.option);
    EXPECT_EQ(accessibleText(v), c.text) << label(c.option);
  }
  // One notification came from the 13:08 tick, then one each from hour24 off, date off and hour24
  // on. The analog choice left the words alone too.
  EXPECT_EQ(notified, 4);  // the seconds choice changed no words
  g_signal_handler_disconnect(accessible, handler);
}

TEST_F(ClockFaceViewTest, FaceFillsTheAllocationLessTheMargin) {
  ClockFaceView& v = show();
  // The margin of 24 comes off both sides: 900 - 48 = 852 and 600 - 48 = 552.
  EXPECT_EQ(v.frame().size, (Size{852, 552}));
  EXPECT_EQ(v.frame().time, at(12, 0, 0, 400));
  ASSERT_TRUE(v.frame().analog && v.frame().timeLine && v.frame().dateLine);
  EXPECT_EQ(v.frame().timeText, "12:00:00");
}

TEST_F(ClockFaceViewTest, ColoursComeFromTheStyle) {
  ClockFaceView& v = show();
  EXPECT_EQ(v.colours().accent, ClockFaceView::fallbackAccent);
  Gdk::RGBA fg = v.get_style_context()->get_color(v.get_state_flags());
  EXPECT_EQ(v.colours().face, (Rgba{fg.get_red(), fg.get_green(), fg.get_blue(), fg.get_alpha()}));

  auto css = Gtk::CssProvider::create();
  // The accent is looked up as the named colour theme_primary, while the face takes the ordinary
  // CSS color property, so two different values show that they are not mixed up.
  css->load_from_data("@define-color theme_primary #ff0000; * { color: #00ff00; }");
  v.get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  ASSERT_TRUE(test::pumpUntil([&] { return v.colours().accent == Rgba{1, 0, 0, 1}; }));
  EXPECT_EQ(v.colours().face, (Rgba{0, 1, 0, 1}));

  // The drawing uses them: the centre dot in the accent colour.
  const Rect a = *v.frame().analog;
  const auto image = snapshot();
  // Frame rectangles are relative to the face, so faceLeft and faceTop are added to reach view
  // pixels.
  EXPECT_TRUE(near(pixel(image, static_cast<int>(v.faceLeft() + a.left + a.width / 2),
                         static_cast<int>(v.faceTop() + a.top + a.height / 2)),
                   Rgba{1, 0, 0, 1}));
}

TEST_F(ClockFaceViewTest, TickRedrawsOnlyTheChangedParts) {
  ClockFaceView& v = show();
  ASSERT_EQ(fakeTimers->pending().size(), 1u);
  EXPECT_EQ(fakeTimers->pending().front().delay, 600ms);
  test::pumpFor(100ms);
  takeDirty();  // drop anything still pending

  clock->current = at(12, 0, 1, 3);
  ASSERT_TRUE(fakeTimers->fireNext());
  EXPECT_EQ(v.frame().time, at(12, 0, 1, 3));
  EXPECT_EQ(v.frame().timeText, "12:00:01");
  EXPECT_EQ(fakeTimers->pending().size(), 1u);
  EXPECT_EQ(fakeTimers->pending().front().delay, 997ms);

  const auto dirty = takeDirty();
  ASSERT_TRUE(dirty);
  auto centreOf = [&v](const Rect& r) {
    return std::pair<int, int>(static_cast<int>(v.faceLeft() + r.left + r.width / 2),
                               static_cast<int>(v.faceTop() + r.top + r.height / 2));
  };
  const auto [ax, ay] = centreOf(*v.frame().analog);
  const auto [tx, ty] = centreOf(v.frame().timeCells.back().box);
  const auto [dx, dy] = centreOf(*v.frame().dateLine);
  EXPECT_TRUE(contains(dirty, ax, ay));
  EXPECT_TRUE(contains(dirty, tx, ty));
  EXPECT_FALSE(contains(dirty, dx, dy));
  EXPECT_FALSE(contains(dirty, 5, 5));  // the margin
}

// What a tick asks to redraw is the hands and the digits that changed, not
// the whole time line: 12:00:00 to 12:00:01 leaves "12:00:0" alone.
TEST_F(ClockFaceViewTest, TickInvalidatesOnlyTheHandsAndTheChangedDigits) {
  ClockFaceView& v = show();
  test::pumpFor(100ms);
  takeDirty();
  clock->current = at(12, 0, 1, 3);
  ASSERT_TRUE(fakeTimers->fireNext());
  const auto dirty = takeDirty();
  ASSERT_TRUE(dirty);
  const auto& cells = v.frame().timeCells;
  ASSERT_EQ(cells.size(), 8u);
  auto centre = [&v](const Rect& r) {
    return std::pair<int, int>(static_cast<int>(v.faceLeft() + r.left + r.width / 2),
                               static_cast<int>(v.faceTop() + r.top + r.height / 2));
  };
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const auto [x, y] = centre(cells[i].box);
    EXPECT_EQ(contains(dirty, x, y), i == 7) << "character " << i << " (" << cells[i].text << ")";
  }
  // All of it is small beside the face: the boxes round two positions of
  // three hands and one digit.
  long area = 0;
  for (int i = 0; i < cairo_region_num_rectangles(dirty.get()); ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(dirty.get(), i, &r);
    area += static_cast<long>(r.width) * r.height;
  }
  const Rect& a = *v.frame().analog;
  const Rect& digit = cells[7].box;
  EXPECT_LT(area, 0.25 * a.width * a.height + 2 * (digit.width + 8) * (digit.height + 8)) << area;
}

// The kept dial follows the theme and the size: after either, the ticks are
// drawn in the new colour where the new radius puts them.
TEST_F(ClockFaceViewTest, DialFollowsAThemeAndASizeChange) {
  ClockFaceView& v = show();
  // The middle of the twelve o'clock tick, from the analog square.
  auto tickAtTwelve = [&v]() {
    const Rect& a = *v.frame().analog;
    const double r = a.width / 2;
    const double mid = (AnalogClockPainter::majorTickFrom + AnalogClockPainter::tickTo) / 2;
    return std::pair<int, int>(static_cast<int>(v.faceLeft() + a.left + r),
                               static_cast<int>(v.faceTop() + a.top + r - mid * r));
  };
  Gdk::RGBA fg = v.get_style_context()->get_color(v.get_state_flags());
  auto [x, y] = tickAtTwelve();
  EXPECT_TRUE(near(pixel(snapshot(), x, y), Rgba{fg.get_red(), fg.get_green(), fg.get_blue(), 1}));

  auto css = Gtk::CssProvider::create();
  css->load_from_data("* { color: #00ff00; }");
  v.get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  ASSERT_TRUE(test::pumpUntil([&] { return v.colours().face == Rgba{0, 1, 0, 1}; }));
  EXPECT_TRUE(near(pixel(snapshot(), x, y), Rgba{0, 1, 0, 1}));

  window->resize(700, 500);
  ASSERT_TRUE(test::pumpUntil([&] { return v.get_allocated_width() == 700 && v.get_allocated_height() == 500; }));
  const auto [nx, ny] = tickAtTwelve();
  ASSERT_NE(ny, y);
  const auto image = snapshot();
  EXPECT_TRUE(near(pixel(image, nx, ny), Rgba{0, 1, 0, 1}));
  EXPECT_FALSE(near(pixel(image, x, y), Rgba{0, 1, 0, 1})) << "the old dial shows";
}

TEST_F(ClockFaceViewTest, PrefsChangeRelaysTheFaceOutAndRedrawsAll) {
  ClockFaceView& v = show();
  test::pumpFor(100ms);
  takeDirty();
  clockPrefs().set(ClockOption::analog, false);
  // Checked without running the main loop: the preference change rebuilds the frame before set
  // returns.
  EXPECT_FALSE(v.frame().analog);
  const auto dirty = takeDirty();
  ASSERT_TRUE(dirty);
  EXPECT_TRUE(contains(dirty, 5, 5));
  // Together with (5, 5) this covers opposite corners of the 900 × 600 window, both in the margin,
  // which a partial redraw leaves out.
  EXPECT_TRUE(contains(dirty, 895, 595));

  clockPrefs().set(ClockOption::hour24, false);
  EXPECT_EQ(v.frame().timeText, "12:00:00 PM");
  // Still one timer: a rebuild does not restart the ticker.
  EXPECT_EQ(fakeTimers->pending().size(), 1u);
}

TEST_F(ClockFaceViewTest, HidingStopsTheTickerAndShowingRestartsIt) {
  ClockFaceView& v = show();
  ASSERT_EQ(fakeTimers->pending().size(), 1u);
  window->hide();
  EXPECT_TRUE(fakeTimers->pending().empty());
  // Time moves on while the view is hidden and no timer runs, so the frame can be right afterwards
  // only if showing it reads the clock again.
  clock->current = at(12, 30, 0, 900);
  window->show();
  ASSERT_TRUE(test::pumpUntil([&] { return v.get_mapped(); }));
  ASSERT_EQ(fakeTimers->pending().size(), 1u);
  // 900 ms into the second leaves 100 ms to the next.
  EXPECT_EQ(fakeTimers->pending().front().delay, 100ms);
  EXPECT_EQ(v.frame().time, at(12, 30, 0, 900));
}

TEST_F(ClockFaceViewTest, OffsetMovesTheDrawingNotTheLayout) {
  ClockFaceView& v = show();
  const Rect a = *v.frame().analog;
  // 24 is the margin, which is where the face begins while the offset is still zero.
  const int cx = static_cast<int>(24 + a.left + a.width / 2);
  const int cy = static_cast<int>(24 + a.top + a.height / 2);
  auto before = snapshot();
  EXPECT_TRUE(near(pixel(before, cx, cy), ClockFaceView::fallbackAccent));

  v.setOffset(12, -7);
  EXPECT_EQ(*v.frame().analog, a);
  auto after = snapshot();
  EXPECT_TRUE(near(pixel(after, cx + 12, cy - 7), ClockFaceView::fallbackAccent));
  // The dot's centre is now at (cx + 12, cy - 7), so this point lies 20 pixels to its left and 7
  // below and must no longer show the accent.
  EXPECT_FALSE(near(pixel(after, cx - 8, cy), ClockFaceView::fallbackAccent));
}

TEST_F(ClockFaceViewTest, DebugTimingLogsOneLinePerDrawnSecond) {
  // Set before the view is made and kept until the test ends, so every draw in between sees it.
  test::ScopedEnv timing("NIGHTDIAL_DEBUG_TIMING", "1");
  show();
  testing::internal::CaptureStderr();
  // Two more draws of 12:00:00, a second already logged while the window was being shown, must add
  // nothing.
  snapshot();
  snapshot();
  clock->current = at(12, 0, 1, 2);
  fakeTimers->fireNext();
  snapshot();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.find("nightdial-tick 12:00:00 lag_ms="), std::string::npos) << log;  // logged before the capture
  const auto first = log.find("nightdial-tick 12:00:01 lag_ms=");
  ASSERT_NE(first, std::string::npos) << log;
  // Searching from just past the first match finds any second line, whatever time it names.
  EXPECT_EQ(log.find("nightdial-tick", first + 1), std::string::npos) << log;
}

TEST_F(ClockFaceViewTest, OffsetRuleIsAppliedOnTheTick) {
  ClockFaceView& v = show();
  std::vector<WallTime> asked;
  // A shift that changes with the minute, as the burn-in shift does.
  v.setOffsetRule([&](const WallTime& t) {
    asked.push_back(t);
    return Offset{static_cast<double>(t.minute), -1};
  });
  // The rule is applied as soon as it is set, with no tick needed: minute 0 gives (0, -1).
  EXPECT_EQ(v.offset(), (Offset{0, -1}));
  test::pumpFor(100ms);
  takeDirty();

  clock->current = at(12, 0, 1, 3);
  ASSERT_TRUE(fakeTimers->fireNext());
  EXPECT_EQ(v.offset(), (Offset{0, -1}));
  EXPECT_FALSE(contains(takeDirty(), 5, 5)) << "an unmoved face redraws only what changed";

  clock->current = at(12, 1, 0, 2);
  ASSERT_TRUE(fakeTimers->fireNext());
  EXPECT_EQ(v.offset(), (Offset{1, -1}));
  // Margin plus offset: 24 + 1 = 25 across and 24 - 1 = 23 down.
  EXPECT_EQ(v.faceLeft(), 25);
  EXPECT_EQ(v.faceTop(), 23);
  const auto dirty = takeDirty();
  EXPECT_TRUE(contains(dirty, 5, 5) && contains(dirty, 895, 595)) << "a moved face is redrawn whole";
  EXPECT_EQ(asked.back(), at(12, 1, 0, 2));
  EXPECT_EQ(fakeTimers->pending().size(), 1u);
}

TEST_F(ClockFaceViewTest, AccentIsThePrimaryOfTheThemeWhereTheViewSits) {
  const Theme light = Theme::fromSeed(0xFF2E5A88, Brightness::light);
  const Theme& dark = nightdial::clockTheme();
  // The light theme goes in through the shared style sheet, and useClockTheme below overrides it
  // for the event box and its contents, so two views in one window see different themes.
  ThemeStyleSheet::instance().apply(light);
  window = std::make_unique<Gtk::Window>();
  window->set_default_size(600, 300);
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
  auto* inApp = Gtk::make_managed<ClockFaceView>(8);
  auto* clockPage = Gtk::make_managed<Gtk::EventBox>();
  useClockTheme(*clockPage);
  view = Gtk::make_managed<ClockFaceView>(8);
  clockPage->add(*view);
  box->pack_start(*inApp, Gtk::PACK_EXPAND_WIDGET);
  box->pack_start(*clockPage, Gtk::PACK_EXPAND_WIDGET);
  window->add(*box);
  window->show_all();
  ASSERT_TRUE(test::pumpUntil([&] { return view->get_mapped(); }));

  // Splits a 0xAARRGGBB value and ignores its alpha byte: 0xFF2E5A88 becomes about (0.18, 0.35,
  // 0.53), opaque.
  auto rgba = [](std::uint32_t argb) {
    return Rgba{((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0, 1};
  };
  EXPECT_TRUE(near(view->colours().accent, rgba(dark.colours.primary)));
  EXPECT_TRUE(near(view->colours().face, rgba(dark.colours.onSurface)));
  EXPECT_TRUE(near(inApp->colours().accent, rgba(light.colours.primary)));
  EXPECT_TRUE(near(inApp->colours().face, rgba(light.colours.onSurface)));
  // Guards the checks above, which could pass with one shared theme if both primaries were nearly
  // equal.
  EXPECT_FALSE(near(view->colours().accent, inApp->colours().accent));
}

// On the real clock and GLib timers: the face follows the wall clock's
// seconds and is drawn about once a second, not continuously.
TEST(ClockFaceViewRealTime, DrawsOnceASecondJustAfterTheSecond) {
  Gtk::Main::init_gtkmm_internals();
  setWallClock(nullptr);
  setTimers(nullptr);
  Gtk::Window window;
  window.set_default_size(400, 300);
  auto* view = Gtk::make_managed<ClockFaceView>(16);
  int draws = 0;
  int late = 0;
  std::optional<WallTime> lastShown;
  int secondsShown = 0;
  // Connected with after set to false, so it runs ahead of the view's own drawing; returning false
  // lets that drawing go on.
  view->signal_draw().connect(
      [&](const Cairo::RefPtr<Cairo::Context>&) {
        ++draws;
        const WallTime shown = view->frame().time;
        if (!lastShown || lastShown->second != shown.second) {
          ++secondsShown;
          // The first draw is exempt, because the window can appear at any point within a second.
          if (lastShown && shown.millisecond > 500) ++late;
        }
        lastShown = shown;
        return false;
      },
      false);
  window.add(*view);
  window.show_all();
  test::pumpFor(3200ms);
  EXPECT_GE(secondsShown, 3);
  // 3.2 seconds touch four or five different clock seconds; the lower bound of three leaves room
  // for a window that is slow to appear.
  EXPECT_LE(secondsShown, 5);
  // Four seconds shown allow ten draws, far fewer than drawing on every display frame would cause.
  EXPECT_LE(draws, 2 * secondsShown + 2);
  EXPECT_EQ(late, 0);
}

}  // namespace
}  // namespace nightdial
