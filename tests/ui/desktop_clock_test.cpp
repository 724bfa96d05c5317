/*
 * Drives the desktop clock page with hand-built GDK events and checks what it asks of the window
 * manager, the preferences and the timers. A test opens the clock above a home page, sends clicks,
 * motions or keys or has the fake window manager report a move, then compares the recorded calls
 * and writes. Stores that wait on a timer run when the test fires them by hand. Ways of leaving
 * run as a table of cases over the same fixture, and the last test checks the see-through layers
 * alone, without a page.
 */
#include "app/screens/desktop_clock.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/services/clock_prefs.h"
#include "app/services/desktop_window.h"
#include "frame/views/theme/theme_css.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "frame/services/solid_window_size.h"
#include "platform/fake/fake_clock.h"
#include "tests/support/fake_services.h"
#include "tests/ui/gtk_test_window.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

class BasePage : public Page {
 public:
  BasePage() {
    _box.add(_label);
    _box.show_all();
  }
  Gtk::Widget& widget() override { return _box; }

 private:
  Gtk::EventBox _box;
  Gtk::Label _label{"home"};
};

// A real window holding a navigator with a home page; the window manager, the
// screens, the store and the timers are fakes, so that every request the page
// makes shows, and time moves only when the test says.
class DesktopClockTest : public testing::Test {
 public:
  // The fakes, the choices and the window rectangle are all in place before any page exists, so a
  // page reads known values from its first moment. The rectangle 300, 200, 900, 600 is the one the
  // leaving tests expect back.
  void SetUp() override {
    test::initGtkmm();
    setWallClock(clock);
    setTimers(timers);
    clock->current = WallTime{2026, 1, 5, 12, 0, 0, 400, 0};
    // Switches every option on and then transparency off, so tests start alike whatever the
    // defaults are. A test that wants transparency sets it again before it opens the clock.
    for (ClockOption option : allClockOptions) clockPrefs().set(option, true);
    clockPrefs().set(ClockOption::transparent, false);
    clockPrefs().setPlace(ClockPlace::left);
    wm->current = {300, 200, 900, 600};

    navigator = std::make_unique<Navigator>();
    gtk_container_add(GTK_CONTAINER(window.widget()), GTK_WIDGET(navigator->widget().gobj()));
    window.show();
    auto base = std::make_unique<BasePage>();
    // Taken before the move empties `base`. The page object itself does not move, so the pointer
    // stays good for as long as the navigator keeps the page.
    home = &base->widget();
    navigator->push(std::move(base));
  }
  // A test may already have destroyed the navigator, hence the check. The navigator goes before
  // the clock and timers are unset, so pages still find the fakes while they are torn down.
  void TearDown() override {
    if (navigator) gtk_container_remove(GTK_CONTAINER(window.widget()), GTK_WIDGET(navigator->widget().gobj()));
    navigator.reset();
    setWallClock(nullptr);
    setTimers(nullptr);
  }

  // Opens the clock from the home page and waits until its surface is mapped and laid out. A GTK
  // widget reports a width of 1 before its first layout, so a larger width shows that positions
  // and the surface's GDK window can be used.
  DesktopClock& open() {
    DesktopClock::open(*home, [this] { ++popped; });
    auto* page = dynamic_cast<DesktopClock*>(navigator->top());
    EXPECT_NE(page, nullptr);
    test::pumpUntil([&] { return page->surface().get_mapped() && page->surface().get_allocated_width() > 1; });
    return *page;
  }
  bool isOpen() const { return dynamic_cast<DesktopClock*>(navigator->top()) != nullptr; }

  /// The save timers still pending (the face's ticker has timers of its own).
  std::vector<FakeTimerSource::Armed> pendingSaves() const {
    // A store is told apart by its delay alone. Another timer armed with exactly `saveDelay` would
    // be counted here too.
    auto all = timers->pending();
    std::vector<FakeTimerSource::Armed> out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                 [](const auto& a) { return a.delay == DesktopClock::saveDelay; });
    return out;
  }
  // Runs a timer by hand. It is marked as done and its callback moved out first, so the callback
  // can arm or cancel timers without destroying the function that is running. The state is shared,
  // so a copy a test took earlier sees the change.
  void fire(const FakeTimerSource::Armed& armed) {
    armed.state->pending = false;
    auto callback = std::move(armed.state->callback);
    if (callback) callback();
  }
  // Counts writes by key, whatever the value, so storing the same bounds twice counts as two.
  long writesOf(const std::string& key) const {
    return std::count(prefs->writes().begin(), prefs->writes().end(), key);
  }

  // Events as the display would send them, into the surface's own window at
  // widget coordinates.
  void send(GdkEvent* event) {
    // Delivery is synchronous: the handlers have run when this returns. Work they leave to the
    // main loop still needs pumping.
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
  GdkEvent* buttonEvent(DesktopClock& page, GdkEventType type, guint button, double x, double y) {
    GdkEvent* e = gdk_event_new(type);
    GdkWindow* w = page.surface().get_window()->gobj();
    // The event must own a reference to its window, because `gdk_event_free` in `send` gives one
    // up. Without the extra reference the surface's window would lose one with each event.
    e->button.window = GDK_WINDOW(g_object_ref(w));
    e->button.button = button;
    e->button.x = x;
    e->button.y = y;
    // Times rise with every event, as they do from a display, so no two events share a timestamp.
    e->button.time = ++_time;
    gdk_event_set_device(e, pointer());
    return e;
  }
  // For the second click of a pair GDK delivers an ordinary press and then a 2BUTTON press. A full
  // double click is therefore press, release, press with `twice`, release.
  void press(DesktopClock& page, guint button, double x, double y, bool twice = false) {
    send(buttonEvent(page, GDK_BUTTON_PRESS, button, x, y));
    if (twice) send(buttonEvent(page, GDK_2BUTTON_PRESS, button, x, y));
  }
  void release(DesktopClock& page, guint button, double x, double y) {
    send(buttonEvent(page, GDK_BUTTON_RELEASE, button, x, y));
  }
  // The event carries just the button state given here; an earlier `press` does not add to it. A
  // drag has to pass GDK_BUTTON1_MASK itself.
  void motion(DesktopClock& page, double x, double y, guint state) {
    GdkEvent* e = gdk_event_new(GDK_MOTION_NOTIFY);
    e->motion.window = GDK_WINDOW(g_object_ref(page.surface().get_window()->gobj()));
    e->motion.x = x;
    e->motion.y = y;
    e->motion.state = state;
    e->motion.time = ++_time;
    gdk_event_set_device(e, pointer());
    send(e);
  }
  // Sent to the toplevel window, not to the surface: GTK passes it on to the focused widget. A key
  // therefore reaches the page only while the page holds the focus.
  void key(guint keyval, guint state) {
    GdkEvent* e = gdk_event_new(GDK_KEY_PRESS);
    e->key.window = GDK_WINDOW(g_object_ref(window.gdkWindow()));
    e->key.keyval = keyval;
    e->key.state = state;
    e->key.time = ++_time;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    // Finds a physical key that produces `keyval` and uses the first match. If the keymap has
    // none, the hardware code stays 0; `keys` is then null, which `g_free` accepts.
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys,
                                          &count) &&
        count > 0) {
      e->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    }
    g_free(keys);
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    gdk_event_set_device(e, gdk_seat_get_keyboard(seat));
    send(e);
  }
  static GdkDevice* pointer() { return gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())); }

  // Declared first, so it is built before the pointers taken from it and destroyed after every
  // other member of the fixture.
  test::InstalledFakes fakes;
  std::shared_ptr<FakeWindowManager> wm = fakes.windowManager;
  std::shared_ptr<MemoryPrefsStore> prefs = fakes.prefs;
  std::shared_ptr<FakeWallClock> clock = std::make_shared<FakeWallClock>();
  std::shared_ptr<FakeTimerSource> timers = std::make_shared<FakeTimerSource>();
  // Starts hidden and is shown in SetUp once the navigator is inside. The drag test relies on the
  // 400 by 300 size.
  test::TestWindow window{400, 300, /*show=*/false};
  std::unique_ptr<Navigator> navigator;
  Gtk::Widget* home = nullptr;
  // How often the callback given to `DesktopClock::open` has run.
  int popped = 0;

 private:
  guint32 _time = 1000;
};

TEST_F(DesktopClockTest, OpeningEntersTheClockAndAReplacementLeavesIt) {
  DesktopClock& page = open();
  // The whole list is compared, so a missing, extra or reordered request fails.
  EXPECT_EQ(wm->calls, (Strings{"setTitleBarStyle:hidden", "setAsFrameless", "setBackgroundColour",
                                "setAlwaysOnBottom:on", "setSize"}));
  EXPECT_EQ(wm->listeners, (std::vector<WindowListener*>{&page}));
  EXPECT_TRUE(DesktopWindow::wasOn());
  EXPECT_EQ(gtk_window_get_focus(window.window()), GTK_WIDGET(page.surface().gobj())) << "the page takes the focus";
  EXPECT_EQ(page.surface().get_accessible()->get_name(), "Desktop clock");
  EXPECT_EQ(page.surface().face().margin(), 16);
  EXPECT_TRUE(page.surface().get_style_context()->has_class("nightdial-clock-theme"));

  // Removed by another path than its own exit: a page pushed in its place.
  wm->calls.clear();
  navigator->pushReplacement(std::make_unique<BasePage>());
  EXPECT_EQ(wm->calls, (Strings{"setAlwaysOnBottom:off", "setTitleBarStyle:normal", "setBounds"}));
  EXPECT_TRUE(wm->listeners.empty());
  EXPECT_FALSE(DesktopWindow::wasOn());
  // The same rectangle that SetUp gave the window before the clock opened.
  EXPECT_EQ(wm->current, (Rect{300, 200, 900, 600}));
}

// Closing the window (or the program ending) takes the navigator away with
// the page: that is quitting, not leaving, and the next start must find the
// desktop clock where it was.
TEST_F(DesktopClockTest, ClosingTheWindowKeepsTheClockAsStored) {
  open();
  EXPECT_TRUE(SolidWindowSize::paused()) << "the window's size memory rests while the clock shows";
  wm->userMoves(700, 400);
  ASSERT_EQ(pendingSaves().size(), 1u);
  // Lets the first move reach the store, so both keys hold known values before the window closes.
  fire(pendingSaves()[0]);
  const auto appBounds = prefs->getStringList(DesktopWindow::appBoundsKey);
  const auto clockBounds = prefs->getStringList(DesktopWindow::clockBoundsKey);
  // Both lists must exist here. Otherwise the comparisons at the end would pass with nothing
  // stored at all.
  ASSERT_TRUE(appBounds && clockBounds);
  wm->userMoves(720, 420);  // within the last second: not stored
  // Copied before the page goes, because the shared state still tells afterwards whether the timer
  // was cancelled.
  auto pending = pendingSaves();
  ASSERT_EQ(pending.size(), 1u);

  wm->calls.clear();
  // Counts writes under any key, so a store of something other than the bounds would show as well.
  const auto writes = prefs->writes().size();
  // The same two steps as in TearDown, which then finds no navigator and skips the removal.
  gtk_container_remove(GTK_CONTAINER(window.widget()), GTK_WIDGET(navigator->widget().gobj()));
  navigator.reset();
  EXPECT_EQ(wm->calls, Strings{}) << "the window is not turned back";
  EXPECT_EQ(prefs->writes().size(), writes) << "nothing is stored";
  EXPECT_FALSE(pending[0].state->pending) << "the pending store was cancelled";
  EXPECT_TRUE(wm->listeners.empty());
  EXPECT_TRUE(DesktopWindow::wasOn());
  EXPECT_EQ(prefs->getStringList(DesktopWindow::appBoundsKey), appBounds);
  EXPECT_EQ(prefs->getStringList(DesktopWindow::clockBoundsKey), clockBounds);
  EXPECT_FALSE(SolidWindowSize::paused());
  EXPECT_EQ(popped, 0);
}

TEST_F(DesktopClockTest, MovesAndResizesAreStoredOnceASecondAfterTheLast) {
  DesktopClock& page = open();
  ASSERT_TRUE(pendingSaves().empty());

  wm->userMoves(400, 300);
  wm->userResizes(500, 500);
  wm->userMoves(420, 310);
  // Three events leave one timer. What it stores mixes them: the position 420, 310 from the last
  // move and the size 500 by 500 from the resize before it.
  const auto pending = pendingSaves();
  ASSERT_EQ(pending.size(), 1u) << "each event replaces the pending store";
  EXPECT_TRUE(page.savePending());
  EXPECT_EQ(writesOf(DesktopWindow::clockBoundsKey), 0);

  fire(pending[0]);
  EXPECT_EQ(writesOf(DesktopWindow::clockBoundsKey), 1);
  // The order is x, y, width, height, each written with one decimal.
  EXPECT_EQ(prefs->getStringList(DesktopWindow::clockBoundsKey), (Strings{"420.0", "310.0", "500.0", "500.0"}));
  EXPECT_FALSE(page.savePending());
}

TEST_F(DesktopClockTest, LeavingDropsAMoveOfTheLastSecond) {
  DesktopClock& page = open();
  wm->userMoves(400, 300);
  ASSERT_TRUE(page.savePending());
  auto pending = pendingSaves();
  ASSERT_EQ(pending.size(), 1u);

  key(GDK_KEY_Escape, 0);
  // Leaving may take some turns of the main loop after the key, so the test waits for it before
  // looking at the timers.
  ASSERT_TRUE(test::pumpUntil([&] { return !isOpen(); }));
  EXPECT_FALSE(pending[0].state->pending) << "the store was cancelled";
  EXPECT_EQ(writesOf(DesktopWindow::clockBoundsKey), 0);
  EXPECT_TRUE(wm->listeners.empty());
  EXPECT_FALSE(SolidWindowSize::paused()) << "the app window's size counts again";
  // The fake reports another move after the exit. A page that was still registered would arm a new
  // store.
  wm->userMoves(10, 10);
  EXPECT_TRUE(pendingSaves().empty()) << "no longer listening";
}

// One way of acting on the open clock and whether it should close it. `name` becomes part of the
// test's name, so it may hold only letters, digits and underscores. The lambdas in `act` lie
// outside the fixture, which is why its helpers are public.
struct ExitCase {
  const char* name;
  std::function<void(DesktopClockTest&, DesktopClock&)> act;
  bool exits;
};

// googletest finds this by argument lookup and prints the name in failures; without it, it would
// dump the bytes of the struct.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class DesktopClockExitTest : public DesktopClockTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(DesktopClockExitTest, LeavesOnlyForItsOwnGestures) {
  DesktopClock& page = open();
  wm->calls.clear();
  GetParam().act(*this, page);
  // A fixed wait, because a case that must not exit has no change to wait for. The page may be
  // gone after this, so the checks below do not touch `page`.
  test::pumpFor(50ms);
  if (GetParam().exits) {
    EXPECT_FALSE(isOpen());
    // Exactly one: a double click brings several events, yet the page may leave just once.
    EXPECT_EQ(popped, 1);
    EXPECT_FALSE(DesktopWindow::wasOn());
    EXPECT_EQ(wm->current, (Rect{300, 200, 900, 600})) << "the app bounds are back";
    EXPECT_EQ(wm->titleBar, TitleBarStyle::normal);
  } else {
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(DesktopWindow::wasOn());
  }
  EXPECT_EQ(std::count(wm->calls.begin(), wm->calls.end(), "startDragging"), 0) << "a click is no drag";
}

// Escape counts with Num Lock on (MOD2), since that is a lock and not a held key, but not with
// Control, Shift, Alt or Super. The first argument is left empty, so the suite has no prefix.
INSTANTIATE_TEST_SUITE_P(
    , DesktopClockExitTest,
    testing::Values(
        ExitCase{"escape", [](auto& t, auto&) { t.key(GDK_KEY_Escape, 0); }, true},
        ExitCase{"escapeWithNumLock", [](auto& t, auto&) { t.key(GDK_KEY_Escape, GDK_MOD2_MASK); }, true},
        ExitCase{"controlEscape", [](auto& t, auto&) { t.key(GDK_KEY_Escape, GDK_CONTROL_MASK); }, false},
        ExitCase{"shiftEscape", [](auto& t, auto&) { t.key(GDK_KEY_Escape, GDK_SHIFT_MASK); }, false},
        ExitCase{"altEscape", [](auto& t, auto&) { t.key(GDK_KEY_Escape, GDK_MOD1_MASK); }, false},
        ExitCase{"superEscape", [](auto& t, auto&) { t.key(GDK_KEY_Escape, GDK_SUPER_MASK); }, false},
        ExitCase{"otherKey", [](auto& t, auto&) { t.key(GDK_KEY_q, 0); }, false},
        ExitCase{"doubleClick",
                 [](auto& t, auto& p) {
                   t.press(p, 1, 100, 100);
                   t.release(p, 1, 100, 100);
                   t.press(p, 1, 100, 100, /*twice=*/true);
                   t.release(p, 1, 100, 100);
                 },
                 true},
        ExitCase{"doubleClickInTheResizeBand",
                 [](auto& t, auto& p) {
                   // The point 2, 2 lies where a drag would resize from the top left corner, so
                   // this shows that the band does not swallow the double click. No last release
                   // is sent: the second press alone must do it.
                   t.press(p, 1, 2, 2);
                   t.release(p, 1, 2, 2);
                   t.press(p, 1, 2, 2, /*twice=*/true);
                 },
                 true},
        ExitCase{"rightClick",
                 [](auto& t, auto& p) {
                   // Both halves are needed; the last case sends the release alone and the clock
                   // must stay.
                   t.press(p, 3, 150, 120);
                   t.release(p, 3, 150, 120);
                 },
                 true},
        ExitCase{"singleClick",
                 [](auto& t, auto& p) {
                   t.press(p, 1, 150, 120);
                   t.release(p, 1, 150, 120);
                 },
                 false},
        ExitCase{"rightReleaseWithoutPress", [](auto& t, auto& p) { t.release(p, 3, 150, 120); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopClockTest, ADragMovesExceptFromTheBandAlongTheEdgesWhereItResizes) {
  DesktopClock& page = open();
  const double w = page.surface().get_allocated_width(), h = page.surface().get_allocated_height();
  // The table below counts on this size: 200, 150 is the middle, and the right and bottom entries
  // are worked out from `w` and `h`.
  ASSERT_EQ(w, 400);
  ASSERT_EQ(h, 300);
  struct Drag {
    double x, y;
    // Empty means the drag moves the window instead of resizing it.
    std::optional<ResizeEdge> edge;
  };
  // The entries pin the band at 8 pixels. On the left, x = 8 is already outside and moves the
  // window; at the bottom, y = 300 - 8 = 292 is the first row inside and resizes. A point within
  // the band of two edges gives their corner, as 398, 4 gives the top right.
  const Drag drags[] = {{200, 150, std::nullopt},          {8, 150, std::nullopt},
                        {2, 150, ResizeEdge::left},        {w - 1, 150, ResizeEdge::right},
                        {200, 0, ResizeEdge::top},         {200, h - 8, ResizeEdge::bottom},
                        {1, 1, ResizeEdge::topLeft},       {w - 3, h - 3, ResizeEdge::bottomRight},
                        {w - 2, 4, ResizeEdge::topRight},  {5, h - 5, ResizeEdge::bottomLeft}};
  for (const auto& d : drags) {
    wm->calls.clear();
    wm->resizeEdges.clear();
    // No release comes between the drags, so a new press alone must make the page ready to start
    // another.
    press(page, 1, d.x, d.y);
    motion(page, d.x, d.y, GDK_BUTTON1_MASK);  // not moved yet
    EXPECT_TRUE(wm->calls.empty()) << d.x << "," << d.y;
    motion(page, d.x + 1, d.y, GDK_BUTTON1_MASK);
    // Two motions away from the press, but a single request is expected.
    motion(page, d.x + 40, d.y + 40, GDK_BUTTON1_MASK);  // once per press
    if (d.edge) {
      EXPECT_EQ(wm->calls, Strings{"startResizing"}) << d.x << "," << d.y;
      EXPECT_EQ(wm->resizeEdges, std::vector<ResizeEdge>{*d.edge}) << d.x << "," << d.y;
    } else {
      EXPECT_EQ(wm->calls, Strings{"startDragging"}) << d.x << "," << d.y;
    }
  }
  // Moving without a button held only changes the pointer's shape.
  wm->calls.clear();
  motion(page, 200, 150, 0);
  // Null means that no pointer shape is set on this window, so it shows the one it inherits. Going
  // back to the middle must clear the resize shape again.
  EXPECT_EQ(gdk_window_get_cursor(page.surface().get_window()->gobj()), nullptr);
  motion(page, 2, 150, 0);
  EXPECT_NE(gdk_window_get_cursor(page.surface().get_window()->gobj()), nullptr) << "a resize pointer on the edge";
  motion(page, 200, 150, 0);
  EXPECT_EQ(gdk_window_get_cursor(page.surface().get_window()->gobj()), nullptr);
  EXPECT_TRUE(wm->calls.empty());
  EXPECT_TRUE(isOpen());
}

TEST_F(DesktopClockTest, ThePageFollowsTheTransparentChoiceAndIsBlackWithoutACompositor) {
  clockPrefs().set(ClockOption::transparent, true);
  DesktopClock& page = open();
  // What the page asks for and what it paints are separate: it requests a transparent window even
  // here, where its own surface stays black.
  EXPECT_EQ(wm->background, (Colour{0, 0, 0, 0})) << "the window asked for transparency";
  // The test display has no compositing manager: the window cannot show the
  // desktop through, so the page is black.
  ASSERT_FALSE(SeeThroughLayers::possible(page.surface()));
  EXPECT_FALSE(page.surface().seeThrough());
  EXPECT_FALSE(window.widget() && gtk_style_context_has_class(gtk_widget_get_style_context(window.widget()),
                                                                SeeThroughLayers::layerClass));

  // Changed while the clock shows: the window's background follows at once.
  wm->calls.clear();
  clockPrefs().set(ClockOption::transparent, false);
  // No pumping in between, so the choice must reach the window within the call to `set`.
  EXPECT_EQ(wm->calls, Strings{"setBackgroundColour"});
  EXPECT_EQ(wm->background, (Colour{0, 0, 0, 1}));
  clockPrefs().set(ClockOption::seconds, false);
  EXPECT_EQ(wm->calls, Strings{"setBackgroundColour"}) << "other choices leave the window alone";
}

// What the surface leaves behind the face, drawn into a picture that still
// holds an old frame (opaque blue): GTK's frame buffers are not always blank,
// so see-through must clear every pixel and black must cover it.
TEST_F(DesktopClockTest, TheSurfaceNeverLetsAnOldPictureShowBehindTheFace) {
  DesktopClock& page = open();
  DesktopClockSurface& surface = page.surface();
  const int width = surface.get_allocated_width(), height = surface.get_allocated_height();
  ASSERT_GT(width, 40);
  struct Case {
    bool seeThrough;
    uint32_t expected;
  };
  // ARGB32 keeps one pixel in 32 bits with alpha on top: 0x00000000 is fully clear and 0xff000000
  // opaque black. Blue left over from the old frame would read 0xff0000ff and fail both cases.
  for (const Case c : {Case{true, 0x00000000}, Case{false, 0xff000000}}) {
    surface.setSeeThrough(c.seeThrough);
    auto picture = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
    auto cr = Cairo::Context::create(picture);
    cr->set_source_rgba(0, 0, 1, 1);
    cr->paint();
    // Draws the widget straight into the picture, without waiting for a frame on the display.
    gtk_widget_draw(GTK_WIDGET(surface.gobj()), cr->cobj());
    picture->flush();
    // Corners, inside the margin round the face, where nothing is drawn.
    for (auto [x, y] : {std::pair{2, 2}, std::pair{width - 3, 2}, std::pair{2, height - 3}}) {
      // The stride counts bytes, so the row is found on the byte pointer before the cast; after
      // it, `row[x]` steps by whole pixels.
      const auto* row = reinterpret_cast<const uint32_t*>(picture->get_data() + y * picture->get_stride());
      EXPECT_EQ(row[x], c.expected) << "see-through " << c.seeThrough << " at " << x << "," << y;
    }
  }
}

// Every layer between the face and the desktop loses its background, even
// against the app's theme and the window manager's own window colour.
TEST(SeeThroughLayers, ClearsEveryLayerUpToTheWindowAndGivesThemBack) {
  test::initGtkmm();
  test::TestWindow window(300, 200, /*show=*/false);
  // The theme gives the window an opaque background. Without one there would be nothing for the
  // layers to clear.
  ThemeStyleSheet::instance().apply(Theme::fromSeed(0xFF2E5A88, Brightness::light));
  auto* outer = Gtk::make_managed<Gtk::EventBox>();
  auto* inner = Gtk::make_managed<Gtk::EventBox>();
  // This style class makes GTK paint a plain event box with the window background, so there is an
  // opaque layer between the window and `inner`.
  outer->get_style_context()->add_class("background");
  outer->add(*inner);
  gtk_container_add(GTK_CONTAINER(window.widget()), GTK_WIDGET(outer->gobj()));
  window.show();
  // Reads the alpha of the background the style resolves to. `gtk_style_context_get` hands over an
  // allocated colour, so the alpha is copied out before it is freed.
  auto alphaOf = [](GtkWidget* w) {
    GdkRGBA* rgba = nullptr;
    gtk_style_context_get(gtk_widget_get_style_context(w), GTK_STATE_FLAG_NORMAL, "background-color", &rgba, nullptr);
    const double alpha = rgba->alpha;
    gdk_rgba_free(rgba);
    return alpha;
  };
  ASSERT_EQ(alphaOf(window.widget()), 1) << "the theme paints the window";
  ASSERT_EQ(alphaOf(GTK_WIDGET(outer->gobj())), 1);

  {
    // Starting from `inner`, the innermost widget, the layers reach up to the window. The block
    // ends their life, so the checks after it test the destructor.
    SeeThroughLayers layers;
    layers.apply(*inner);
    EXPECT_EQ(alphaOf(window.widget()), 0);
    EXPECT_EQ(alphaOf(GTK_WIDGET(outer->gobj())), 0);
    EXPECT_EQ(alphaOf(GTK_WIDGET(inner->gobj())), 0);
    layers.clear();
    EXPECT_EQ(alphaOf(window.widget()), 1);
    // Applied again after `clear`, which shows that the object can be reused and leaves the
    // destructor something to undo.
    layers.apply(*inner);
  }
  EXPECT_EQ(alphaOf(window.widget()), 1) << "given back when the layers go";
  EXPECT_EQ(alphaOf(GTK_WIDGET(outer->gobj())), 1);
}

}  // namespace
}  // namespace nightdial
