// The busy dialog over a real window under a real window manager.
#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <memory>

#include "frame/views/animation_dialog.h"
#include "frame/views/loading_animation.h"
#include "tests/ui/frame/frame_ui_helpers.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;

// Each test gets an 800 by 600 window whose page holds one button, the opener that the dialogs are
// shown for. Most tests go through open(), which returns only when the dialog is shown and has the
// keyboard; the small-window and not-shown tests call showAnimationDialog themselves because they
// need other conditions.
class AnimationDialogTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { test::initGtkmm(); }

  void SetUp() override {
    _window = std::make_unique<Gtk::Window>();
    _window->set_default_size(800, 600);
    _window->move(100, 100);
    _page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    _opener = Gtk::make_managed<Gtk::Button>("Login");
    _page->pack_start(*_opener, Gtk::PACK_SHRINK);
    _window->add(*_page);
    ASSERT_TRUE(test::showAndWait(*_window));
  }

  // Destroying the window takes the page and the opener with it; settling afterwards lets leftover
  // events run before the next test makes its own window.
  void TearDown() override { _window.reset(); test::settle(); }

  // Opens a dialog and waits until it is active, so that checks of the focus and of key presses do
  // not race the window manager. The default index 7 gives the orbiting dots.
  AnimationDialogHandle open(std::function<void()> onCancelled, int index = 7) {
    auto handle = showAnimationDialog(*_opener, index, "Logging in", std::move(onCancelled));
    EXPECT_TRUE(handle.isOpen());
    EXPECT_TRUE(test::showAndWait(*handle.window()));
    // The window manager hands the new dialog the keyboard in its own time.
    EXPECT_TRUE(test::pumpUntil([&] { return handle.window()->is_active(); })) << "the dialog never became active";
    test::settle();
    return handle;
  }

  std::unique_ptr<Gtk::Window> _window;
  // These two belong to the window's widget tree, not to the fixture, and dangle once it is gone.
  Gtk::Box* _page = nullptr;
  Gtk::Button* _opener = nullptr;
};

TEST_F(AnimationDialogTest, IsAModal200By290BoxCentredOnTheWindow) {
  auto dialog = open({});
  auto* window = dialog.window();
  EXPECT_TRUE(window->get_modal());
  EXPECT_EQ(window->get_transient_for(), _window.get());
  EXPECT_EQ(window->get_allocated_width(), 200);
  EXPECT_EQ(window->get_allocated_height(), 290);
  EXPECT_EQ(dialog.cancelButton()->get_label(), "Cancel");
  EXPECT_EQ(dialog.cancelButton()->get_accessible()->get_name(), "Cancel");
  EXPECT_TRUE(dialog.cancelButton()->has_focus());
  EXPECT_EQ(dialog.animation()->get_accessible()->get_name(), "Loading");

  int px = 0, py = 0, dx = 0, dy = 0;
  _window->get_window()->get_origin(px, py);
  window->get_window()->get_origin(dx, dy);
  // Compares the two centres: half of the dialog's 200 by 290 is 100 and 145, half of the window's
  // 800 by 600 is 400 and 300. The 30 pixels of slack allow for the window manager's placing.
  EXPECT_NEAR(dx + 100, px + 400, 30);
  EXPECT_NEAR(dy + 145, py + 300, 30);
  dialog.close();
}

TEST_F(AnimationDialogTest, AClickOutsideDoesNotCloseIt) {
  bool cancelled = false;
  auto dialog = open([&] { cancelled = true; });
  int px = 0, py = 0;
  _window->get_window()->get_origin(px, py);
  // A centred 200 by 290 dialog covers about 300 to 500 across and 155 to 445 down, so the point
  // 20, 560 is in the window but clear of the dialog, and also far below the opener.
  ASSERT_TRUE(test::movePointer(px + 20, py + 560));
  ASSERT_TRUE(test::clickPointer());
  test::settle();
  EXPECT_TRUE(dialog.isOpen());
  EXPECT_TRUE(dialog.window()->get_visible());
  EXPECT_FALSE(cancelled);
  dialog.close();
}

TEST_F(AnimationDialogTest, CancelClosesAndCallsBackWhileTheOpenerIsShown) {
  int cancelled = 0;
  bool closed = false;
  auto dialog = open([&] { ++cancelled; });
  dialog.whenClosed([&] {
    closed = true;
    // The dialog is closed before the opener hears of the cancel.
    EXPECT_EQ(cancelled, 0);
  });
  dialog.cancelButton()->clicked();
  EXPECT_FALSE(dialog.isOpen());
  EXPECT_TRUE(closed);
  EXPECT_EQ(cancelled, 1);
  dialog.close();  // closing again changes nothing
  // Lets anything queued by the second close run, so that a repeated callback would be counted
  // below.
  test::settle();
  EXPECT_EQ(cancelled, 1);
}

TEST_F(AnimationDialogTest, CancelAfterTheOpenerHasGoneOnlyCloses) {
  int cancelled = 0;
  auto dialog = open([&] { ++cancelled; });
  // The dialog still holds a callback for this button, so it has to notice by itself that the
  // opener is gone. The pointer is cleared because nothing may use it after the delete.
  _page->remove(*_opener);
  delete _opener;
  _opener = nullptr;
  dialog.cancelButton()->clicked();
  EXPECT_FALSE(dialog.isOpen());
  EXPECT_EQ(cancelled, 0);
}

TEST_F(AnimationDialogTest, EscapeIsCancelAndTheOpenerCanCloseItWithoutCancelling) {
  int cancelled = 0;
  auto dialog = open([&] { ++cancelled; });
  GdkEvent* key = gdk_event_new(GDK_KEY_PRESS);
  // gdk_event_free drops a reference to the event's window, so the event must be given one of its
  // own; without it the dialog's window would lose a reference it still needs.
  key->key.window = GDK_WINDOW(g_object_ref(dialog.window()->get_window()->gobj()));
  key->key.keyval = GDK_KEY_Escape;
  gdk_event_set_device(key, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  // Delivers the event directly and returns when it has been handled, which is why the results are
  // checked without pumping.
  gtk_widget_event(GTK_WIDGET(dialog.window()->gobj()), key);
  gdk_event_free(key);
  EXPECT_FALSE(dialog.isOpen());
  EXPECT_EQ(cancelled, 1);

  auto second = open([&] { ++cancelled; });
  bool closed = false;
  second.whenClosed([&] { closed = true; });
  // close() is the opener's own way out: it runs the whenClosed callback but not the cancel
  // callback, so the count stays at 1 from the Escape above.
  second.close();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(second.isOpen());
  EXPECT_EQ(cancelled, 1);
  // Waiting on a closed dialog returns at once.
  bool late = false;
  second.whenClosed([&] { late = true; });
  EXPECT_TRUE(late);
}

TEST_F(AnimationDialogTest, ADroppedHandleLeavesTheDialogOpen) {
  Gtk::Window* window = nullptr;
  Gtk::Button* cancel = nullptr;
  {
    auto dialog = open({});
    // Raw pointers are taken out because the handle dies at the end of this block, while the
    // dialog should live on and still answer to its Cancel button.
    window = dialog.window();
    cancel = dialog.cancelButton();
  }
  test::settle();
  EXPECT_TRUE(window->get_visible());
  cancel->clicked();
  EXPECT_FALSE(window->get_visible());
}

TEST_F(AnimationDialogTest, AnimationsForSevenAndSeventeenDifferAndRunOnlyWhileShown) {
  EXPECT_EQ(loadingAnimationKindFor(7), LoadingAnimationKind::orbitingDots);
  EXPECT_EQ(loadingAnimationKindFor(17), LoadingAnimationKind::wavingBars);
  // An index other than the two in use still gets an animation: 0 falls back to the dots.
  EXPECT_EQ(loadingAnimationKindFor(0), LoadingAnimationKind::orbitingDots);

  auto dots = open({}, 7);
  auto* animation = dots.animation();
  EXPECT_TRUE(animation->animating());
  const double start = animation->phase();
  ASSERT_TRUE(test::pumpUntil([&] { return animation->phase() != start; }, 2s)) << "the animation did not move";
  // Sampled while the dots are still on screen, to be compared once the bars are open. Shifting a
  // pixel right by 24 leaves its alpha, where 0 means nothing was drawn there.
  const auto dotsPixels = std::make_pair(test::pixelAt(*animation, 50, 50), test::pixelAt(*animation, 50, 16));
  dots.close();
  EXPECT_FALSE(animation->animating());

  auto bars = open({}, 17);
  EXPECT_EQ(bars.animation()->kind(), LoadingAnimationKind::wavingBars);
  // The bars cross the middle of the square; the dots' circle leaves it empty.
  EXPECT_EQ(dotsPixels.first >> 24, 0u);
  EXPECT_NE(test::pixelAt(*bars.animation(), 50, 50) >> 24, 0u);
  bars.close();
}

TEST_F(AnimationDialogTest, ContentScrollsInASmallerBoxOnASmallWindow) {
  _window->resize(250, 300);
  ASSERT_TRUE(test::pumpUntil([&] { return _window->get_allocated_width() == 250; }));
  auto dialog = showAnimationDialog(*_opener, 7,
                                    "A long message that needs more than one line in a narrow box to be read",
                                    {});
  ASSERT_TRUE(test::showAndWait(*dialog.window()));
  test::settle();
  // In the 250 by 300 window the box is 150 by 200, which is 100 less than the window each way,
  // instead of the usual 200 by 290.
  EXPECT_EQ(dialog.window()->get_allocated_width(), 150);
  EXPECT_EQ(dialog.window()->get_allocated_height(), 200);
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(dialog.window()->get_child());
  ASSERT_NE(scroller, nullptr);
  // An upper bound above the page size means the content is taller than the view, so there is
  // something to scroll to.
  EXPECT_GT(scroller->get_vadjustment()->get_upper(), scroller->get_vadjustment()->get_page_size());
  dialog.close();
}

TEST_F(AnimationDialogTest, NoDialogForAScreenThatIsNotShown) {
  // This button is in no window, so the handle comes back empty: not open, with a null window and
  // a callback that must not run.
  Gtk::Button loose("x");
  auto dialog = showAnimationDialog(loose, 7, "Logging in", [] { FAIL() << "no dialog, no cancel"; });
  EXPECT_FALSE(dialog.isOpen());
  EXPECT_EQ(dialog.window(), nullptr);
}

}  // namespace
}  // namespace nightdial
