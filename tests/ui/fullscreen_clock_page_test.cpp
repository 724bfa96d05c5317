// The fullscreen clock as a page of a navigator, on fake platform services
// and fake time: what it asks of the window and the wake lock, how it is
// left, its theme, and the burn-in shift.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>
#include <vector>

#include "app/screens/fullscreen_clock.h"
#include "app/services/clock_prefs.h"
#include "app/utils/burn_in_offset.h"
#include "app/constants/app_constants.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "frame/services/solid_window_size.h"
#include "platform/fake/fake_clock.h"
#include "tests/support/fake_services.h"
#include "tests/ui/gtk_test_window.h"
#include "tests/ui/key_events.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

// A time on one fixed day, so tests vary only the time of day. Equal arguments give equal values,
// which lets at() serve both as the clock's input and as the expected result.
WallTime at(int hour, int minute, int second, int millisecond) {
  return WallTime{2026, 1, 5, hour, minute, second, millisecond, 0};
}

// A minimal page to have something below or above the clock. Its button is also the widget from
// which open() starts the clock.
class HomePage : public Page {
 public:
  Gtk::Widget& widget() override { return button; }
  Gtk::Button button{"Home"};
};

// Each test starts with a mapped 960 by 540 window showing the home page, the clock at
// 12:00:58.500 and every clock option on. Time moves only when a test sets the clock and fires the
// fake timer.
class FullscreenClockPageTest : public testing::Test {
 protected:
  void SetUp() override {
    test::initGtkmm();
    // The app starts out light, so a clock page that merely took over the app's theme would be
    // noticed.
    ThemeStyleSheet::instance().apply(light);
    // The preferences are shared by the whole process, so they are reset for each test. This also
    // turns burn-in on; a test that wants it off does so itself.
    for (ClockOption option : allClockOptions) clockPrefs().set(option, true);
    setWallClock(clock);
    setTimers(fakeTimers);
    clock->current = at(12, 0, 58, 500);

    window.set_default_size(960, 540);
    navigator = std::make_unique<Navigator>();
    window.add(navigator->widget());
    auto page = std::make_unique<HomePage>();
    // Taken before the move. The navigator owns the page, so the pointer is good only while the
    // page is on it.
    home = page.get();
    navigator->push(std::move(page));
    window.show_all();
    ASSERT_TRUE(test::pumpUntil([&] { return window.get_mapped(); }));
  }
  void TearDown() override {
    // The pages go before the fake clock and timers are uninstalled, so a clock page still open
    // ends against the fakes.
    navigator.reset();
    setWallClock(nullptr);
    setTimers(nullptr);
  }

  // Uses the same entry point as the app and counts the closed callback. It returns only once the
  // face is over 900 pixels wide, because positions read before the layout would be wrong. The
  // reference ends with the page.
  FullscreenClock& open() {
    EXPECT_TRUE(FullscreenClock::open(home->button, [this] { ++closed; }));
    auto* page = dynamic_cast<FullscreenClock*>(navigator->top());
    EXPECT_NE(page, nullptr);
    EXPECT_TRUE(test::pumpUntil([&] { return page->face().get_mapped() && page->face().get_allocated_width() > 900; }));
    return *page;
  }

  // With release false a key can be pressed again without having been let go, as a held key
  // repeats.
  void press(guint keyval, GdkModifierType state = GdkModifierType(0), bool release = true) {
    test::sendKey(window.gobj(), keyval, state, release);
  }

  // Lets the deferred pop (if any) run.
  void settle() { test::pumpFor(50ms); }

  Theme light = Theme::fromSeed(0xFF2E5A88, Brightness::light);
  // Declared before the three pointers below, whose initialisers read from it.
  test::InstalledFakes fakes;
  std::shared_ptr<MemoryPrefsStore> store = fakes.prefs;
  std::shared_ptr<FakeWakeLock> wakeLock = fakes.wakeLock;
  std::shared_ptr<FakeWindowManager> windowManager = fakes.windowManager;
  std::shared_ptr<FakeWallClock> clock = std::make_shared<FakeWallClock>();
  std::shared_ptr<FakeTimerSource> fakeTimers = std::make_shared<FakeTimerSource>();
  Gtk::Window window;
  std::unique_ptr<Navigator> navigator;
  HomePage* home = nullptr;
  int closed = 0;
};

TEST_F(FullscreenClockPageTest, EnteringFillsTheScreenAndTakesTheFocus) {
  FullscreenClock& page = open();
  // Home stays underneath, so leaving has a page to return to.
  EXPECT_EQ(navigator->depth(), 2u);
  EXPECT_EQ(wakeLock->calls, (Calls{"enable"}));
  EXPECT_EQ(windowManager->calls, (Calls{"setFullScreen:on"}));
  EXPECT_TRUE(page.widget().is_focus());
  EXPECT_EQ(page.widget().get_accessible()->get_name(), "Fullscreen clock");
  EXPECT_EQ(page.face().margin(), 32);

  // Shown again after a page above it went: nothing is asked twice.
  navigator->push(std::make_unique<HomePage>());
  // The clock page is shown a second time here. The call lists below are compared whole, so a
  // repeated request would fail them.
  navigator->pop();
  EXPECT_EQ(wakeLock->calls, (Calls{"enable"}));
  EXPECT_EQ(windowManager->calls, (Calls{"setFullScreen:on"}));
  EXPECT_TRUE(page.widget().is_focus());
}

TEST_F(FullscreenClockPageTest, EscapeLeavesOnceEvenWhenTheKeyRepeats) {
  open();
  // Held down: the key repeats as presses without releases.
  for (int i = 0; i < 4; ++i) press(GDK_KEY_Escape, GdkModifierType(0), false);
  // The fifth press, all before settle() runs the deferred pop. If each one asked for its own pop,
  // or called back, the counts below would be off.
  press(GDK_KEY_Escape);
  settle();
  EXPECT_EQ(navigator->depth(), 1u);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(wakeLock->calls, (Calls{"enable", "disable"}));
  EXPECT_EQ(windowManager->calls, (Calls{"setFullScreen:on", "setFullScreen:off"}));
  EXPECT_FALSE(wakeLock->on);
  EXPECT_FALSE(windowManager->fullScreen);
}

TEST_F(FullscreenClockPageTest, EscapeWithAModifierDoesNothing) {
  open();
  // Each modifier alone and one pair. Settling inside the loop lets a wrongly deferred pop show up
  // under the combination that caused it.
  for (GdkModifierType held : {GDK_CONTROL_MASK, GDK_SHIFT_MASK, GDK_MOD1_MASK, GDK_META_MASK,
                               GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK)}) {
    SCOPED_TRACE(testing::Message() << "modifiers " << held);
    press(GDK_KEY_Escape, held);
    settle();
    EXPECT_EQ(navigator->depth(), 2u);
  }
  // Other keys do not leave either.
  press(GDK_KEY_space);
  press(GDK_KEY_q);
  settle();
  EXPECT_EQ(navigator->depth(), 2u);
  EXPECT_TRUE(windowManager->fullScreen);
  EXPECT_TRUE(wakeLock->on);
  EXPECT_EQ(closed, 0);
}

TEST_F(FullscreenClockPageTest, AClickAnywhereLeaves) {
  // The first point lies in the 32 pixel margin, the second in the middle of the face.
  for (const auto& [x, y] : {std::pair{5.0, 5.0}, std::pair{480.0, 270.0}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    FullscreenClock& page = open();
    // Into the face's own window, as the X server delivers it: from there it
    // reaches the page.
    GdkEvent* event = gdk_event_new(GDK_BUTTON_PRESS);
    // gdk_event_free drops a reference on the event's window, so the event needs one of its own.
    event->button.window = GDK_WINDOW(g_object_ref(page.face().get_window()->gobj()));
    event->button.button = 1;
    event->button.x = x;
    event->button.y = y;
    event->button.time = GDK_CURRENT_TIME;
    // A hand-made event has no device, and GTK looks for one when it handles pointer events.
    gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_main_do_event(event);
    gdk_event_free(event);
    settle();
    EXPECT_EQ(navigator->depth(), 1u);
  }
  // One per round: the page opened the second time calls back as well.
  EXPECT_EQ(closed, 2);
  EXPECT_FALSE(windowManager->fullScreen);
  EXPECT_FALSE(wakeLock->on);
}

TEST_F(FullscreenClockPageTest, APopOrReplacementRestoresTheWindowToo) {
  open();
  EXPECT_TRUE(SolidWindowSize::paused()) << "the full-screen size is not the app window's";
  // Popped directly, without a key or click, so the way back has to hang on the page going and not
  // on the input that usually causes it.
  navigator->pop();
  EXPECT_FALSE(SolidWindowSize::paused());
  EXPECT_EQ(windowManager->calls, (Calls{"setFullScreen:on", "setFullScreen:off"}));
  EXPECT_EQ(wakeLock->calls, (Calls{"enable", "disable"}));

  open();
  navigator->pushReplacement(std::make_unique<HomePage>());
  // The recorded calls still include the first round, so the fakes' present state is checked
  // instead.
  EXPECT_FALSE(windowManager->fullScreen);
  EXPECT_FALSE(wakeLock->on);

  EXPECT_FALSE(SolidWindowSize::paused());
}

// The window closing with the clock on top (or the program ending) is not
// leaving: the window goes as it is, so nothing of the way back reaches the
// window or, through its resizes, the stored size. The screen may sleep.
TEST_F(FullscreenClockPageTest, ClosingTheWindowRestoresNothing) {
  open();
  // Leaves only what closing itself asks for, so the expected list is empty.
  windowManager->calls.clear();
  // Takes the navigator's widget out of the window first; the reset then destroys the clock page
  // while it is still on top.
  window.remove();
  navigator.reset();
  EXPECT_EQ(windowManager->calls, Calls{});
  // Still true because nobody asked for the change back. The wake lock, by contrast, is released.
  EXPECT_TRUE(windowManager->fullScreen);
  EXPECT_FALSE(wakeLock->on);
  EXPECT_EQ(wakeLock->calls, (Calls{"enable", "disable"}));
  EXPECT_FALSE(SolidWindowSize::paused());
  EXPECT_EQ(closed, 0);
}

TEST_F(FullscreenClockPageTest, AsTheOnlyPageEscapeDoesNothing) {
  navigator = std::make_unique<Navigator>();
  window.remove();
  window.add(navigator->widget());
  // Pushed straight onto a new navigator, with no page below it and no callback. Escape must not
  // leave the navigator empty.
  navigator->push(std::make_unique<FullscreenClock>());
  window.show_all();
  test::pumpFor(50ms);
  press(GDK_KEY_Escape);
  settle();
  EXPECT_EQ(navigator->depth(), 1u);
  EXPECT_TRUE(windowManager->fullScreen);
}

TEST_F(FullscreenClockPageTest, WearsTheClockThemeOnBlack) {
  FullscreenClock& page = open();
  const Theme& dark = nightdial::clockTheme();
  auto rgba = [](std::uint32_t argb) {
    // Splits 0xAARRGGBB into channels from 0 to 1, as the face reports its colours.
    return Rgba{((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                (argb >> 24) / 255.0};
  };
  auto near = [](const Rgba& a, const Rgba& b) {
    // 0.01 is about two and a half steps out of 255, enough for rounding. Alpha is not compared.
    return std::abs(a.red - b.red) < 0.01 && std::abs(a.green - b.green) < 0.01 && std::abs(a.blue - b.blue) < 0.01;
  };
  EXPECT_TRUE(near(page.face().colours().face, rgba(dark.colours.onSurface)));
  EXPECT_TRUE(near(page.face().colours().accent, rgba(dark.colours.primary)));
  // Shows that the two themes differ in this colour, without which the match above would prove
  // little.
  EXPECT_FALSE(near(page.face().colours().accent, rgba(light.colours.primary)));

  // The page's own pixels in the margin are black.
  Gtk::Widget& root = page.widget();
  // The page draws into an image of its own, so nothing on the screen can cover it. The image
  // starts out fully transparent.
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, root.get_allocated_width(),
                                             root.get_allocated_height());
  auto cr = Cairo::Context::create(surface);
  gtk_widget_draw(GTK_WIDGET(root.gobj()), cr->cobj());
  // Pending drawing has to be finished before the bytes are read directly.
  surface->flush();
  for (const auto& [x, y] : {std::pair{3, 3}, std::pair{root.get_allocated_width() - 3, 20}}) {
    // The stride counts bytes, so the row is found before the cast to 32-bit pixels.
    const auto* row = surface->get_data() + static_cast<std::ptrdiff_t>(y) * surface->get_stride();
    // Opaque black. A pixel the page left unpainted would be 0x00000000 and fail.
    EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(row)[x], 0xFF000000u) << x << "," << y;
  }
}

TEST_F(FullscreenClockPageTest, BurnInOffNeverMovesTheFace) {
  clockPrefs().set(ClockOption::burnIn, false);
  FullscreenClock& page = open();
  // The times cross a second, two minutes and an hour, so a shift tied to any of these would show.
  for (const WallTime& t : {at(12, 0, 59, 1), at(12, 1, 0, 1), at(12, 1, 1, 2), at(12, 2, 0, 1), at(13, 0, 0, 3)}) {
    clock->current = t;
    ASSERT_TRUE(fakeTimers->fireNext());
    // Proves that the tick arrived, so the zero offset below is not just left over from before it.
    EXPECT_EQ(page.face().frame().time, t);
    EXPECT_EQ(page.face().offset(), (Offset{0, 0}));
    EXPECT_EQ(page.face().faceLeft(), 32);
    EXPECT_EQ(page.face().faceTop(), 32);
  }
  // Turned on, the face moves to the shown minute's place at once.
  clockPrefs().set(ClockOption::burnIn, true);
  // No timer is fired in between: the change of the option alone moves the face, using the time
  // last shown.
  EXPECT_EQ(page.face().offset(), burnInOffset(at(13, 0, 0, 3)));
  clockPrefs().set(ClockOption::burnIn, false);
  EXPECT_EQ(page.face().offset(), (Offset{0, 0}));
}

TEST_F(FullscreenClockPageTest, BurnInMovesWithTheTickOncePerMinute) {
  FullscreenClock& page = open();
  // The clock stands at 12:00:58.500, yet the offset for 12:00:00 is expected, because only the
  // minute counts.
  const Offset first = burnInOffset(at(12, 0, 0, 0));
  EXPECT_EQ(page.face().offset(), first);
  // Needed for the rest to mean anything: with a zero offset, a face that never shifted would pass
  // the check above.
  EXPECT_NE(first, (Offset{0, 0}));
  EXPECT_EQ(page.face().faceLeft(), 32 + first.dx);
  ASSERT_EQ(fakeTimers->pending().size(), 1u);

  // A new second in the same minute, so the face must stay where it is.
  clock->current = at(12, 0, 59, 2);
  ASSERT_TRUE(fakeTimers->fireNext());
  EXPECT_EQ(page.face().offset(), first);

  clock->current = at(12, 1, 0, 1);
  ASSERT_TRUE(fakeTimers->fireNext());
  EXPECT_EQ(page.face().offset(), burnInOffset(at(12, 1, 0, 0)));
  // Neighbouring minutes must give different places here, or the move could not be seen.
  EXPECT_NE(page.face().offset(), first);
  // The ticker's one timer is the only one: the shift has none of its own.
  EXPECT_EQ(fakeTimers->pending().size(), 1u);
  // At 12:01:00.001 the next full second is 999 ms away, so the tick aims at the boundary and does
  // not simply wait a second.
  EXPECT_EQ(fakeTimers->pending().front().delay, 999ms);
}

}  // namespace
}  // namespace nightdial
