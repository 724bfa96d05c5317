/*
 * Tests GtkWindowManager on real windows: a test wraps a TestWindow, asks for a change and pumps
 * the main loop until the answer shows in GTK's geometry or the window's X properties. The pumping
 * matters because the window manager is another process and replies later. Where nothing should
 * happen, there is no answer to wait for, so the tests pump for a fixed time and then look. Moves,
 * resizes and pointer input from outside come from xdotool, and the drag fixture turns its presses
 * into window-manager moves and resizes.
 */
#include "platform/gtk/gtk_window_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/gtk_test_window.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;
using test::pumpFor;
using test::pumpUntil;
using test::runTool;
using test::TestWindow;

// Compares against GTK's report and not wm.bounds(), because bounds() already returns a requested
// rectangle before the window manager has answered. Waiting on this therefore waits for the real
// change.
bool reportedIs(const TestWindow& w, const Rect& r) {
  const GdkRectangle g = w.reported();
  return g.x == r.left && g.y == r.top && g.width == r.width && g.height == r.height;
}

// Keeps moves and resizes apart, so a move that is also announced as a resize shows up. Assigning
// a fresh Counter zeroes the counts but keeps the object's address, so a registered counter stays
// registered.
class Counter : public WindowListener {
 public:
  void onWindowMoved() override { ++moved; }
  void onWindowResized() override { ++resized; }
  int moved = 0;
  int resized = 0;
};

TEST(GtkWindowManager, BoundsReadBackAsSetBeforeAndAfterTheWindowManagerAnswers) {
  TestWindow w;
  GtkWindowManager wm(w.window());

  const Rect first{200, 150, 500, 350};
  wm.setBounds(first);
  // The main loop has not run since the set, so this value can only come from the request itself.
  EXPECT_EQ(wm.bounds(), first) << "a read right after a set gives the new bounds";
  ASSERT_TRUE(pumpUntil([&] { return reportedIs(w, first); }));
  pumpFor(100ms);
  EXPECT_EQ(wm.bounds(), first);
  EXPECT_EQ(wm.size(), first.size());

  const Rect second{40, 60, 320, 240};
  wm.setBounds(second);
  EXPECT_EQ(wm.bounds(), second);
  ASSERT_TRUE(pumpUntil([&] { return reportedIs(w, second); }));
  EXPECT_EQ(wm.bounds(), second);

  // Once answered, the bounds follow the window again: a move by another
  // client shows.
  ASSERT_TRUE(runTool({"xdotool", "windowmove", std::to_string(w.xid()), "300", "250"}));
  // Waits only for the left edge to leave 40, then compares with GTK's report, so the test does
  // not rely on the window landing exactly at 300,250.
  ASSERT_TRUE(pumpUntil([&] { return wm.bounds().left != second.left; }));
  EXPECT_EQ(wm.bounds().size(), second.size());
  const GdkRectangle g = w.reported();
  EXPECT_EQ(wm.bounds().left, g.x);
  EXPECT_EQ(wm.bounds().top, g.y);
}

TEST(GtkWindowManager, SetSizeKeepsThePosition) {
  TestWindow w;
  GtkWindowManager wm(w.window());
  wm.setBounds({120, 90, 400, 300});
  ASSERT_TRUE(pumpUntil([&] { return reportedIs(w, {120, 90, 400, 300}); }));

  wm.setSize({640, 480});
  // Only a size was given; 120,90 has to be carried over from the earlier bounds, here before any
  // answer to the resize has been processed.
  EXPECT_EQ(wm.bounds(), (Rect{120, 90, 640, 480}));
  ASSERT_TRUE(pumpUntil([&] { return w.reported().width == 640 && w.reported().height == 480; }));
  // Leaves time for a late configure event that might still shift the window after its size is
  // right.
  pumpFor(200ms);
  EXPECT_EQ(wm.bounds(), (Rect{120, 90, 640, 480}));
  EXPECT_TRUE(reportedIs(w, {120, 90, 640, 480}));
}

// One row of the stacking test: the setter to call, as a member pointer, and the _NET_WM_STATE
// atom it should add and remove.
struct StackingCase {
  const char* name;
  void (WindowManager::*set)(bool);
  const char* atom;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const StackingCase& c, std::ostream* os) { *os << c.name; }

class GtkWindowManagerStacking : public testing::TestWithParam<StackingCase> {};

TEST_P(GtkWindowManagerStacking, SetsAndClearsTheWindowManagerState) {
  TestWindow w;
  GtkWindowManager wm(w.window());
  const auto& c = GetParam();
  // Without this check, a state that was already present would let the first wait succeed before
  // the setter had any effect.
  ASSERT_FALSE(w.hasState(c.atom));

  (wm.*c.set)(true);
  EXPECT_TRUE(pumpUntil([&] { return w.hasState(c.atom); })) << c.atom << " not set";
  (wm.*c.set)(false);
  EXPECT_TRUE(pumpUntil([&] { return !w.hasState(c.atom); })) << c.atom << " not cleared";
}

// The prefix is left empty, so the test names have no leading part and end in the row's name, such
// as /below.
INSTANTIATE_TEST_SUITE_P(, GtkWindowManagerStacking,
                         testing::Values(StackingCase{"below", &WindowManager::setAlwaysOnBottom, "_NET_WM_STATE_BELOW"},
                                         StackingCase{"above", &WindowManager::setAlwaysOnTop, "_NET_WM_STATE_ABOVE"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GtkWindowManager, FramelessAndHiddenTitleBarDropTheFrameAndNormalBringsItBack) {
  TestWindow w;
  GtkWindowManager wm(w.window());
  ASSERT_TRUE(w.hasFrame()) << "openbox decorates a new window";

  wm.setAsFrameless();
  // Compares with four zeros instead of using !hasFrame(), which would also accept a missing
  // property.
  EXPECT_TRUE(pumpUntil([&] { return w.frameExtents() == std::vector<long>{0, 0, 0, 0}; }));
  const auto hints = w.cardinals("_MOTIF_WM_HINTS");
  // Must be fatal: the checks below index up to element 2.
  ASSERT_GE(hints.size(), 3u);
  EXPECT_TRUE(hints[0] & 2) << "the decorations field is in use";
  EXPECT_EQ(hints[2], 0) << "no decorations asked for";

  wm.setTitleBarStyle(TitleBarStyle::normal);
  EXPECT_TRUE(pumpUntil([&] { return w.hasFrame(); }));

  wm.setTitleBarStyle(TitleBarStyle::hidden);
  EXPECT_TRUE(pumpUntil([&] { return w.frameExtents() == std::vector<long>{0, 0, 0, 0}; }));
  wm.setTitleBarStyle(TitleBarStyle::normal);
  EXPECT_TRUE(pumpUntil([&] { return w.hasFrame(); }));
}

TEST(GtkWindowManager, BackgroundColourIsTheWindowsOwn) {
  TestWindow w;
  GtkWindowManager wm(w.window());
  // Reads the computed style, which needs no main loop run between set and read.
  // gtk_style_context_get hands over an allocated GdkRGBA, so it is copied and then freed.
  auto background = [&] {
    GdkRGBA* rgba = nullptr;
    gtk_style_context_get(gtk_widget_get_style_context(w.widget()), GTK_STATE_FLAG_NORMAL, "background-color", &rgba,
                          nullptr);
    GdkRGBA out = *rgba;
    gdk_rgba_free(rgba);
    return out;
  };

  wm.setBackgroundColour({0, 0, 0, 0});
  GdkRGBA c = background();
  EXPECT_EQ(c.alpha, 0);

  wm.setBackgroundColour({0, 0, 0, 1});
  c = background();
  EXPECT_EQ(c.red, 0);
  EXPECT_EQ(c.alpha, 1);

  // Different values per channel reveal a mix-up in their order. Green gets the wider tolerance to
  // leave room for 8-bit rounding: 128/255 is about 0.502, which misses 0.5 by more than 1e-3 but
  // less than 1e-2.
  wm.setBackgroundColour({1, 0.5, 0, 0.25});
  c = background();
  EXPECT_NEAR(c.red, 1, 1e-3);
  EXPECT_NEAR(c.green, 0.5, 1e-2);
  EXPECT_NEAR(c.alpha, 0.25, 1e-3);
}

TEST(GtkWindowManager, FullScreenOnAndOff) {
  TestWindow w;
  GtkWindowManager wm(w.window());
  // Leaves an explicit bounds request behind, so the full screen check below can show that
  // bounds() does not keep returning it.
  wm.setBounds({100, 100, 400, 300});
  ASSERT_TRUE(pumpUntil([&] { return reportedIs(w, {100, 100, 400, 300}); }));
  ASSERT_FALSE(wm.isFullScreen());

  wm.setFullScreen(true);
  ASSERT_TRUE(pumpUntil([&] { return wm.isFullScreen(); }));
  EXPECT_TRUE(w.hasState("_NET_WM_STATE_FULLSCREEN"));
  ASSERT_TRUE(pumpUntil([&] { return reportedIs(w, {0, 0, 1920, 1080}); }));
  EXPECT_EQ(wm.bounds(), (Rect{0, 0, 1920, 1080})) << "the answered full screen wins over the older request";

  wm.setFullScreen(false);
  ASSERT_TRUE(pumpUntil([&] { return !wm.isFullScreen(); }));
  EXPECT_TRUE(pumpUntil([&] { return !w.hasState("_NET_WM_STATE_FULLSCREEN"); }));
  EXPECT_TRUE(pumpUntil([&] { return w.reported().width == 400 && w.reported().height == 300; }));
}

TEST(GtkWindowManager, ListenersHearRealMovesAndResizesOnly) {
  TestWindow w;
  GtkWindowManager wm(w.window());
  wm.setBounds({100, 100, 400, 300});
  ASSERT_TRUE(pumpUntil([&] { return reportedIs(w, {100, 100, 400, 300}); }));
  // Lets configure events left over from setBounds arrive before the counter is added; otherwise
  // they would be counted as changes.
  pumpFor(200ms);

  Counter counter;
  wm.addListener(&counter);
  wm.addListener(&counter);  // once only

  // Changes that configure nothing.
  wm.setTitle("another title");
  wm.setAlwaysOnBottom(true);
  // Waits for the state to be really applied, so that the zero counts below cover a change the
  // window manager did carry out.
  ASSERT_TRUE(pumpUntil([&] { return w.hasState("_NET_WM_STATE_BELOW"); }));
  wm.setAlwaysOnBottom(false);
  // The same rectangle the window already has, so neither callback is due.
  wm.setBounds({100, 100, 400, 300});
  pumpFor(300ms);
  EXPECT_EQ(counter.moved, 0);
  EXPECT_EQ(counter.resized, 0);

  // A move by another client: moved, not resized.
  ASSERT_TRUE(runTool({"xdotool", "windowmove", std::to_string(w.xid()), "260", "180"}));
  ASSERT_TRUE(pumpUntil([&] { return counter.moved > 0; }));
  // Pumps on after the first callback so that a duplicate would be counted before the exact check
  // for 1.
  pumpFor(200ms);
  EXPECT_EQ(counter.moved, 1);
  EXPECT_EQ(counter.resized, 0);

  // A resize: resized, not moved.
  counter = Counter{};
  ASSERT_TRUE(runTool({"xdotool", "windowsize", std::to_string(w.xid()), "450", "320"}));
  ASSERT_TRUE(pumpUntil([&] { return counter.resized > 0; }));
  pumpFor(200ms);
  EXPECT_EQ(counter.resized, 1);
  EXPECT_EQ(counter.moved, 0);
  EXPECT_EQ(wm.size(), (Size{450, 320}));

  // Removed: hears nothing more.
  wm.removeListener(&counter);
  counter = Counter{};
  ASSERT_TRUE(runTool({"xdotool", "windowmove", std::to_string(w.xid()), "30", "40"}));
  // Waits on the window's own position, since the removed counter is expected to stay silent and
  // cannot signal the move.
  ASSERT_TRUE(pumpUntil([&] { return w.reported().x != 260 || w.reported().y != 180; }));
  pumpFor(200ms);
  EXPECT_EQ(counter.moved, 0);
}

TEST(GtkWindowManager, ListenerMayRemoveItselfWhileTold) {
  TestWindow w;
  GtkWindowManager wm(w.window());
  pumpFor(100ms);
  // Unregisters itself from inside either callback, which changes the listener list while the
  // manager is notifying.
  struct Once : WindowListener {
    GtkWindowManager* wm;
    int told = 0;
    void onWindowMoved() override {
      ++told;
      wm->removeListener(this);
    }
    void onWindowResized() override {
      ++told;
      wm->removeListener(this);
    }
  } once;
  once.wm = &wm;
  Counter other;
  wm.addListener(&once);
  wm.addListener(&other);
  // Changes both position and size, so a listener that stayed registered could be told more than
  // once; once.told must still end at 1. The second listener shows that the removal does not cut
  // off the others.
  wm.setBounds({50, 70, 300, 200});
  ASSERT_TRUE(pumpUntil([&] { return reportedIs(w, {50, 70, 300, 200}); }));
  pumpFor(200ms);
  EXPECT_EQ(once.told, 1);
  EXPECT_GE(other.moved + other.resized, 1);
}

TEST(GtkWindowManager, WaitUntilReadyToShowAppliesSizeAndTitleBeforeThen) {
  TestWindow w(300, 200, /*show=*/false);
  GtkWindowManager wm(w.window());
  bool ran = false;
  std::string titleThen;
  Size sizeThen;
  bool realizedThen = false;
  // The callback records title, size and realized state at the moment it runs, because show() and
  // focus() follow at once and later reads would not prove what held before them.
  wm.waitUntilReadyToShow({Size{520, 380}, std::string("Nightdial ready")}, [&] {
    ran = true;
    titleThen = gtk_window_get_title(w.window());
    sizeThen = wm.size();
    realizedThen = gtk_widget_get_realized(w.widget());
    wm.show();
    wm.focus();
  });
  EXPECT_FALSE(ran) << "runs from the main loop, not inside the call";
  ASSERT_TRUE(pumpUntil([&] { return ran; }));
  EXPECT_EQ(titleThen, "Nightdial ready");
  EXPECT_EQ(sizeThen, (Size{520, 380}));
  EXPECT_TRUE(realizedThen);
  ASSERT_TRUE(pumpUntil([&] { return gtk_widget_get_mapped(w.widget()) && w.reported().width == 520; }));
  EXPECT_EQ(w.reported().height, 380);
}

TEST(GtkWindowManager, WaitUntilReadyToShowDropsThenWhenTheManagerIsGone) {
  TestWindow w(300, 200, /*show=*/false);
  // Declared outside the inner scope, so a callback that ran after the manager's destruction would
  // still write to a live variable and be noticed.
  bool ran = false;
  {
    GtkWindowManager wm(w.window());
    wm.waitUntilReadyToShow({}, [&] { ran = true; });
  }
  pumpFor(200ms);
  EXPECT_FALSE(ran);
}

// A press on the window starts a window-manager move or resize; the pointer
// is driven by xdotool as a user's hand would.
class GtkWindowManagerDrag : public testing::Test {
 protected:
  void SetUp() override {
    gtk_widget_add_events(w.widget(), GDK_BUTTON_PRESS_MASK);
    // The unary plus turns the captureless lambda into a plain function pointer, which G_CALLBACK
    // can cast. The fixture travels as user data, and returning TRUE stops further handling of the
    // press.
    g_signal_connect(w.widget(), "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventButton*, gpointer self) {
                       auto* t = static_cast<GtkWindowManagerDrag*>(self);
                       t->onPress();
                       return TRUE;
                     }),
                     this);
    // With no frame, the window covers exactly x 200 to 500 and y 200 to 400 on the screen, so the
    // tests can work out pointer positions directly from the bounds.
    wm.setAsFrameless();
    wm.setBounds({200, 200, 300, 200});
    ASSERT_TRUE(pumpUntil([&] { return reportedIs(w, {200, 200, 300, 200}) && !w.hasFrame(); }));
    pumpFor(200ms);
  }
  // Presses at the start point, waits for the handler to begin the move or resize, then travels in
  // five steps and releases. From 350,300 to 450,380 the steps are 370,316, then 390,332 and so on
  // to the end point. A failed ASSERT here leaves only this helper; the calling test goes on to
  // its own checks.
  void drag(int fromX, int fromY, int toX, int toY) {
    ASSERT_TRUE(runTool({"xdotool", "mousemove", std::to_string(fromX), std::to_string(fromY)}));
    pumpFor(100ms);
    ASSERT_TRUE(runTool({"xdotool", "mousedown", "1"}));
    // The pointer must not travel before the handler has run, since the move or resize starts
    // there.
    ASSERT_TRUE(pumpUntil([&] { return presses > 0; }));
    pumpFor(100ms);
    for (int step = 1; step <= 5; ++step) {
      ASSERT_TRUE(runTool({"xdotool", "mousemove", std::to_string(fromX + (toX - fromX) * step / 5),
                           std::to_string(fromY + (toY - fromY) * step / 5)}));
      pumpFor(50ms);
    }
    ASSERT_TRUE(runTool({"xdotool", "mouseup", "1"}));
    pumpFor(200ms);
  }
  // Runs inside the button-press handler, so the manager is called while a press is being handled.
  // The resizing flag must be set before drag() to choose a resize.
  virtual void onPress() {
    ++presses;
    if (resizing) {
      wm.startResizing(ResizeEdge::bottomRight);
    } else {
      wm.startDragging();
    }
  }

  // Declared before wm, which is built from its window and so is also destroyed first.
  TestWindow w;
  GtkWindowManager wm{w.window()};
  int presses = 0;
  bool resizing = false;
};

TEST_F(GtkWindowManagerDrag, PressAndDragMovesTheWindow) {
  drag(350, 300, 450, 380);
  // The pointer travels 100 right and 80 down, so the origin goes from 200,200 to 300,280 while
  // the size stays 300 by 200.
  EXPECT_TRUE(pumpUntil([&] { return reportedIs(w, {300, 280, 300, 200}); }))
      << "at " << w.reported().x << "," << w.reported().y;
}

TEST_F(GtkWindowManagerDrag, PressAndDragOnAnEdgeResizesTheWindow) {
  resizing = true;
  // Starts 5 pixels inside the bottom right corner at 500,400 and travels 60 right and 40 down:
  // 300 + 60 = 360 wide and 200 + 40 = 240 high. The top left corner must stay put.
  drag(495, 395, 555, 435);
  EXPECT_TRUE(pumpUntil([&] { return w.reported().width == 360 && w.reported().height == 240; }))
      << "size " << w.reported().width << "x" << w.reported().height;
  EXPECT_EQ(w.reported().x, 200);
  EXPECT_EQ(w.reported().y, 200);
}

TEST(GtkWindowManager, StartDraggingWithoutAPressDoesNothing) {
  TestWindow w;
  GtkWindowManager wm(w.window());
  wm.setBounds({100, 100, 300, 200});
  ASSERT_TRUE(pumpUntil([&] { return reportedIs(w, {100, 100, 300, 200}); }));
  wm.startDragging();
  wm.startResizing(ResizeEdge::left);
  // If either call had started a move or resize, this pointer motion would change the window's
  // bounds.
  ASSERT_TRUE(runTool({"xdotool", "mousemove", "600", "600"}));
  pumpFor(200ms);
  EXPECT_TRUE(reportedIs(w, {100, 100, 300, 200}));
}

}  // namespace
}  // namespace nightdial
