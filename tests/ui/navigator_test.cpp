/*
 * Runs a real Navigator inside a test window and checks the order of page events, which page the
 * stack shows and which widget has the focus. LoggingPage objects append their shown, removal and
 * destruction events to one log owned by the fixture, and popped callbacks write into the same
 * log, so a single comparison checks the whole sequence. Tests empty the log with take() after
 * their set-up, so that the next comparison sees the events of the operation under test alone. A
 * page is told why it goes before it is destroyed, and both happen before another page is shown.
 */
#include "platform/gtk/navigator.h"

#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <glibmm/main.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/gtk_test_window.h"

namespace nightdial {
namespace {

using Log = std::vector<std::string>;

// A page that writes what happens to it into a shared log.
class LoggingPage : public Page {
 public:
  // Builds one of two page kinds: a button, which can take the focus itself, or an event box
  // around a label, which by default cannot. The log is held by reference and must outlive the
  // page, because the destructor still writes to it.
  LoggingPage(std::string name, Log& log, bool focusable = true) : _name(std::move(name)), _log(log) {
    if (focusable) {
      _widget = std::make_unique<Gtk::Button>(_name);
    } else {
      // A page of pictures and text only, like the full-screen clock.
      auto box = std::make_unique<Gtk::EventBox>();
      _label = std::make_unique<Gtk::Label>(_name);
      box->add(*_label);
      _label->show();
      _widget = std::move(box);
    }
  }
  // Logging the destruction shows when the navigator lets go of a page it owns, and that
  // onRemoved() came first.
  ~LoggingPage() override { _log.push_back(_name + " destroyed"); }

  Gtk::Widget& widget() override { return *_widget; }
  void onShown() override {
    _log.push_back(_name + " shown");
    // Runs after the page's own entry, so whatever a nested navigation logs comes later: "home
    // shown", then "desktop shown".
    if (whenShown) whenShown();
  }
  // Gives the three reasons different words, so a test can tell a pop ("removed") from a
  // replacement ("replaced") and from the navigator's end ("closed").
  void onRemoved(PageRemoval reason) override {
    switch (reason) {
      case PageRemoval::popped: _log.push_back(_name + " removed"); break;
      case PageRemoval::replaced: _log.push_back(_name + " replaced"); break;
      case PageRemoval::closing: _log.push_back(_name + " closed"); break;
    }
  }

  std::function<void()> whenShown;

 private:
  std::string _name;
  Log& _log;
  std::unique_ptr<Gtk::Widget> _widget;
  std::unique_ptr<Gtk::Label> _label;  // goes first, out of its box
};

class NavigatorTest : public testing::Test {
 protected:
  // GTK is initialised before the navigator creates its widgets, which is why the navigator is a
  // pointer filled here and not a plain member.
  void SetUp() override {
    test::initGtkmm();
    navigator = std::make_unique<Navigator>();
    gtk_container_add(GTK_CONTAINER(window.widget()), GTK_WIDGET(navigator->widget().gobj()));
    window.show();
  }
  void TearDown() override {
    // A test may have destroyed the navigator already, hence the check. The stack leaves the
    // window before its owner is destroyed.
    if (navigator) gtk_container_remove(GTK_CONTAINER(window.widget()), GTK_WIDGET(navigator->widget().gobj()));
    navigator.reset();
  }

  std::unique_ptr<LoggingPage> page(const std::string& name, bool focusable = true) {
    return std::make_unique<LoggingPage>(name, log, focusable);
  }
  // Asks the GTK stack itself, so that comparing it with topWidget() checks the screen against the
  // navigator's own idea of its top page.
  GtkWidget* visible() const { return gtk_stack_get_visible_child(navigator->widget().gobj()); }
  GtkWidget* focused() const { return gtk_window_get_focus(window.window()); }
  GtkWidget* topWidget() const { return navigator->top()->widget().gobj(); }
  /// Takes what was logged so far.
  Log take() { return std::exchange(log, {}); }

  test::TestWindow window{400, 300, /*show=*/false};
  std::unique_ptr<Navigator> navigator;
  // Declared after the navigator and so destroyed before it. TearDown() must therefore reset the
  // navigator first, since closing pages still write here.
  Log log;
};

TEST_F(NavigatorTest, PushShowsAndFocusesTheTopPage) {
  navigator->push(page("home"));
  EXPECT_EQ(take(), (Log{"home shown"}));
  EXPECT_FALSE(navigator->canPop());
  EXPECT_EQ(visible(), topWidget());
  EXPECT_EQ(focused(), topWidget());

  navigator->push(page("clock"));
  EXPECT_EQ(take(), (Log{"clock shown"})) << "the page below is neither shown nor removed";
  EXPECT_TRUE(navigator->canPop());
  EXPECT_EQ(navigator->depth(), 2u);
  EXPECT_EQ(visible(), topWidget());
  EXPECT_EQ(focused(), topWidget());
  // Pages change without an animation.
  EXPECT_EQ(navigator->widget().get_transition_type(), Gtk::STACK_TRANSITION_TYPE_NONE);
}

// The callback given to push() belongs to the pushed page and runs last, when that page is
// destroyed and the one below is back. It must not touch the popped page. "home shown" appears a
// second time because onShown() runs whenever a page comes back to the top.
TEST_F(NavigatorTest, PopRemovesTheTopShowsTheOneBelowThenRunsTheCallback) {
  navigator->push(page("home"));
  navigator->push(page("clock"), [this] { log.push_back("clock popped"); });
  take();

  EXPECT_TRUE(navigator->pop());
  EXPECT_EQ(take(), (Log{"clock removed", "clock destroyed", "home shown", "clock popped"}));
  EXPECT_FALSE(navigator->canPop());
  EXPECT_EQ(visible(), topWidget());
  EXPECT_EQ(focused(), topWidget()) << "the page shown again gets the focus back";

  // The last page stays: an empty window helps nobody.
  EXPECT_FALSE(navigator->pop());
  // A refused pop has no side effects: no event is logged and the page is not shown again.
  EXPECT_EQ(take(), Log{});
  EXPECT_EQ(navigator->depth(), 1u);
}

// The replaced page's callback is dropped, not handed on: after the replacement, popping runs the
// callback given with the new page. The page below is not shown in between, so there is no "home
// shown" until the pop.
TEST_F(NavigatorTest, PushReplacementRemovesTheTopWithoutItsPoppedCallback) {
  navigator->push(page("home"));
  navigator->push(page("login"), [this] { log.push_back("login popped"); });
  take();

  navigator->pushReplacement(page("clock"), [this] { log.push_back("clock popped"); });
  EXPECT_EQ(take(), (Log{"login replaced", "login destroyed", "clock shown"}));
  EXPECT_EQ(navigator->depth(), 2u);
  EXPECT_EQ(visible(), topWidget());
  EXPECT_EQ(focused(), topWidget());

  navigator->pop();
  EXPECT_EQ(take(), (Log{"clock removed", "clock destroyed", "home shown", "clock popped"}));

  // Replacing the only page leaves one page.
  navigator->pushReplacement(page("other"));
  // Replacement is allowed at depth 1, where pop() refuses, because a page is left afterwards.
  EXPECT_EQ(take(), (Log{"home replaced", "home destroyed", "other shown"}));
  EXPECT_FALSE(navigator->canPop());
}

// Pages go from the top down, all with the reason "replaced". Those uncovered on the way are not
// shown, and the callback of "home" does not run even though that page goes.
TEST_F(NavigatorTest, ReplaceAllLeavesTheNewPageAlone) {
  navigator->push(page("login"));
  navigator->push(page("home"), [this] { log.push_back("home popped"); });
  navigator->push(page("display"));
  take();

  navigator->replaceAll(page("fresh login"));
  EXPECT_EQ(take(), (Log{"display replaced", "display destroyed", "home replaced", "home destroyed", "login replaced",
                         "login destroyed", "fresh login shown"}));
  EXPECT_EQ(navigator->depth(), 1u);
  EXPECT_EQ(visible(), topWidget());
  EXPECT_EQ(focused(), topWidget());
}

TEST_F(NavigatorTest, DestroyingTheNavigatorClosesEveryPageTopFirst) {
  navigator->push(page("home"));
  navigator->push(page("display"));
  navigator->push(page("desktop"), [this] { log.push_back("desktop popped"); });
  take();
  // Done here and not left to TearDown(), because the navigator is destroyed in the middle of the
  // test.
  gtk_container_remove(GTK_CONTAINER(window.widget()), GTK_WIDGET(navigator->widget().gobj()));
  navigator.reset();
  // Closing is not popping: no page is told it was popped, no callback runs.
  EXPECT_EQ(take(), (Log{"desktop closed", "desktop destroyed", "display closed", "display destroyed",
                         "home closed", "home destroyed"}));
}

TEST_F(NavigatorTest, PageWithoutAControlStillTakesTheKeys) {
  navigator->push(page("home"));
  navigator->push(page("fullscreen", /*focusable=*/false));
  // An event box refuses the focus by default, so this holds only if the navigator also gives the
  // focus to pages without a control.
  EXPECT_EQ(focused(), topWidget());

  bool escaped = false;
  navigator->top()->widget().add_events(Gdk::KEY_PRESS_MASK);
  // Returning true marks the key as handled, so it goes no further.
  navigator->top()->widget().signal_key_press_event().connect([&](GdkEventKey* e) {
    escaped = e->keyval == GDK_KEY_Escape;
    return true;
  });
  GdkEvent* key = gdk_event_new(GDK_KEY_PRESS);
  // gdk_event_free() drops a reference to the event's window, so the event needs one of its own.
  // Without it the test window would lose a reference it still counts on.
  key->key.window = GDK_WINDOW(g_object_ref(window.gdkWindow()));
  key->key.keyval = GDK_KEY_Escape;
  key->key.time = GDK_CURRENT_TIME;
  // GTK expects key events to carry a device, and one made by hand has none until it is set.
  gdk_event_set_device(key, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  // Dispatches at once, without a turn of the main loop, so the handler has run before the event
  // is freed. The key is sent to the window and reaches the page through the focus.
  gtk_main_do_event(key);
  gdk_event_free(key);
  EXPECT_TRUE(escaped);
}

TEST_F(NavigatorTest, PagesMayNavigateWhenShownAndFindTheirNavigator) {
  // A home page that, when first shown, opens another page over itself (as
  // the desktop clock reopens at start).
  auto home = page("home");
  // Home is shown again once the desktop page is popped. Without this flag it would then open
  // another one, and so on without end.
  bool reopened = false;
  home->whenShown = [&] {
    if (reopened) return;
    reopened = true;
    auto desktop = page("desktop");
    // Taken before the page is moved into the navigator. The pointer stays good because the move
    // hands over ownership and leaves the page where it is.
    LoggingPage* d = desktop.get();
    desktop->whenShown = [this, d] {
      // Leaves again through the navigator found from its own widget.
      Navigator* found = Navigator::of(d->widget());
      ASSERT_EQ(found, navigator.get());
      // The pop waits for an idle turn. Done in place, it would destroy the page whose onShown()
      // and whenShown are still running.
      Glib::signal_idle().connect_once([found] { found->pop(); });
    };
    navigator->push(std::move(desktop));
  };
  navigator->push(std::move(home));
  // The second push happened inside the first one, and the idle pop has not run because the main
  // loop has not turned yet: the depth is 2 here and falls to 1 in the wait below.
  EXPECT_EQ(take(), (Log{"home shown", "desktop shown"}));
  EXPECT_EQ(navigator->depth(), 2u);
  EXPECT_EQ(visible(), topWidget());

  ASSERT_TRUE(test::pumpUntil([&] { return navigator->depth() == 1; }));
  EXPECT_EQ(take(), (Log{"desktop removed", "desktop destroyed", "home shown"}));
  EXPECT_EQ(visible(), topWidget());
}

}  // namespace
}  // namespace nightdial
