// The markdown tooltip on a real window: when it shows and hides (with the
// timers in the test's hands), what a tap does, links, placement and colours.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/label.h>
#include <gtkmm/stylecontext.h>
#include <gtkmm/window.h>

#include <memory>

#include "frame/views/markdown_tooltip.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "platform/fake/fake_clock.h"
#include "tests/support/fake_services.h"
#include "platform/timer.h"
#include "tests/ui/frame/frame_ui_helpers.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;

// Drives the markdown tooltip on real windows while a fake timer source replaces the passing of
// time. A test opens a window, sends crossing events or moves the real pointer, fires the pending
// timers by hand and checks what is shown. Timers are told apart by their delay: 1 second of rest,
// 5 seconds of showing and the leave grace. Real pointer events arrive through the main loop, so
// those tests pump until a timer appears, while tests with sent events can look at once.
class TooltipTest : public testing::Test {
 protected:
  // Runs before the first fixture is constructed, so GTK is ready by the time its members and
  // windows are made.
  static void SetUpTestSuite() { test::initGtkmm(); }

  void SetUp() override {
    _timers = std::make_shared<FakeTimerSource>();
    // Set before open makes a tooltip, so that its timers are armed in the fake source that the
    // test controls.
    setTimers(_timers);
    _launcher = _fakes.urlLauncher;
  }

  void TearDown() override {
    // The window takes the managed tooltip with it, so the raw pointer is cleared first. The fake
    // timers stay installed until the widgets are gone.
    _tooltip = nullptr;
    _window.reset();
    setTimers(nullptr);
    // The provider belongs to the screen and not to the window, so it would go on styling the
    // windows of later tests.
    if (_theme) Gtk::StyleContext::remove_provider_for_screen(Gdk::Screen::get_default(), _theme);
  }

  // A window at (x, y) with one button wrapped in a tooltip.
  MarkdownTooltip& open(const std::string& message, int x = 200, int y = 200, Gtk::Align valign = Gtk::ALIGN_CENTER) {
    // A second call in one test destroys the earlier window here, and its tooltip with it, so a
    // reference from the earlier call must not be used afterwards.
    _window = std::make_unique<Gtk::Window>();
    _window->set_default_size(300, 120);
    _window->move(x, y);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    _button = Gtk::make_managed<Gtk::Button>("Theme");
    _tooltip = Gtk::make_managed<MarkdownTooltip>(*_button, message);
    // Centred, the wrapper is about as wide as its button and does not fill the window. The tests
    // count on this when they place the pointer 40 pixels outside the button or measure the popup
    // against the control.
    _tooltip->set_halign(Gtk::ALIGN_CENTER);
    _tooltip->set_valign(valign);
    box->pack_start(*_tooltip, Gtk::PACK_EXPAND_WIDGET);
    _window->add(*box);
    // The function returns a reference, and the ASSERT macros work only in functions that return
    // void.
    EXPECT_TRUE(test::showAndWait(*_window));
    test::settle();
    return *_tooltip;
  }

  // Makes the theme's background dark or light for every widget.
  void useTheme(bool dark) {
    // Without this a second call would leave two providers on the screen, both defining the same
    // colours.
    if (_theme) Gtk::StyleContext::remove_provider_for_screen(Gdk::Screen::get_default(), _theme);
    _theme = Gtk::CssProvider::create();
    _theme->load_from_data(dark ? "@define-color theme_bg_color #121212; @define-color theme_primary #A1CAFD;"
                                : "@define-color theme_bg_color #FDFCFF; @define-color theme_primary #37618E;");
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), _theme,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The panel's own look comes from the generated style sheet.
    ThemeStyleSheet::instance().apply(Theme::fromSeed(0xFF2E5A88, dark ? Brightness::dark : Brightness::light));
  }

  // The pending timers with the given delay.
  std::size_t pendingWith(std::chrono::milliseconds delay) const {
    std::size_t count = 0;
    for (const auto& armed : _timers->pending()) count += armed.delay == delay ? 1 : 0;
    return count;
  }

  // Fires the oldest pending timer with the given delay, and only that one,
  // as when it is the first to run out.
  bool fireWith(std::chrono::milliseconds delay) {
    for (const auto& armed : _timers->pending()) {
      if (armed.delay != delay) continue;
      // The timer is marked as run out and its callback moved away before the call, because the
      // callback may itself look at, cancel or arm timers. Returning right after it means the loop
      // never steps on through a list that the callback may have changed.
      armed.state->pending = false;
      auto callback = std::move(armed.state->callback);
      armed.state->callback = nullptr;
      if (callback) callback();
      return true;
    }
    // False means that no timer with this delay was pending, which one test uses to show that a
    // grace has gone.
    return false;
  }

  // fireNext takes whichever timer is next, so this is for a tooltip with nothing else pending. A
  // failed ASSERT ends only this helper, not the test that called it.
  void hoverUntilShown(MarkdownTooltip& tooltip) {
    test::sendCrossing(tooltip, GDK_ENTER_NOTIFY);
    ASSERT_TRUE(_timers->fireNext());
    ASSERT_TRUE(tooltip.tooltipShown());
    test::settle();
  }

  std::shared_ptr<FakeTimerSource> _timers;
  test::InstalledFakes _fakes;
  std::shared_ptr<FakeUrlLauncher> _launcher;
  std::unique_ptr<Gtk::Window> _window;
  // These two point at managed widgets owned by the window and are valid only until it is replaced
  // or reset.
  Gtk::Button* _button = nullptr;
  MarkdownTooltip* _tooltip = nullptr;
  Glib::RefPtr<Gtk::CssProvider> _theme;
};

TEST_F(TooltipTest, ShowsOnlyAfterThePointerHasRestedForOneSecondAndHidesAfterFive) {
  auto& tooltip = open("**Theme**\n\nSwitches the look.");

  test::sendCrossing(tooltip, GDK_ENTER_NOTIFY);
  EXPECT_FALSE(tooltip.tooltipShown());
  ASSERT_EQ(_timers->pending().size(), 1u);
  EXPECT_EQ(_timers->pending().front().delay, 1000ms);

  // Every move starts the wait again: still one pending wait, a new one.
  auto first = _timers->pending().front().state;
  test::sendMotion(tooltip, 5, 5);
  ASSERT_EQ(_timers->pending().size(), 1u);
  // The count alone would also be 1 if the move had been ignored; a different state shows that the
  // old wait was replaced.
  EXPECT_NE(_timers->pending().front().state, first);
  EXPECT_FALSE(tooltip.tooltipShown());

  ASSERT_TRUE(_timers->fireNext());
  EXPECT_TRUE(tooltip.tooltipShown());
  EXPECT_EQ(pendingWith(5000ms), 1u);

  // The one timer left is the 5 second one armed on showing, so firing it stands for the full
  // showing time.
  ASSERT_TRUE(_timers->fireNext());
  EXPECT_FALSE(tooltip.tooltipShown());
  EXPECT_TRUE(_timers->pending().empty());
}

TEST_F(TooltipTest, LeavingBeforeTheSecondIsUpShowsNothing) {
  auto& tooltip = open("Some help");
  test::sendCrossing(tooltip, GDK_ENTER_NOTIFY);
  // Moving onto the button inside is not leaving.
  test::sendCrossing(tooltip, GDK_LEAVE_NOTIFY, GDK_NOTIFY_INFERIOR);
  EXPECT_EQ(pendingWith(1000ms), 1u);
  // A plain leave goes outside the control and cancels the wait, so there is nothing for fireNext
  // to run.
  test::sendCrossing(tooltip, GDK_LEAVE_NOTIFY);
  EXPECT_TRUE(_timers->pending().empty());
  EXPECT_FALSE(_timers->fireNext());
  EXPECT_FALSE(tooltip.tooltipShown());
}

TEST_F(TooltipTest, TheRealPointerRestingOnTheButtonShowsTheTooltip) {
  auto& tooltip = open("Some help");
  int x = 0;
  int y = 0;
  test::screenPosition(*_button, x, y);
  // The pointer starts outside, because an enter event comes only from crossing the edge; it might
  // already be resting where the button appeared.
  ASSERT_TRUE(test::movePointer(x - 40, y - 40));
  test::settle();
  ASSERT_TRUE(test::movePointer(x + _button->get_allocated_width() / 2, y + _button->get_allocated_height() / 2));
  // The move goes through the display server, so the enter event and the timer it arms appear only
  // after the loop has run.
  ASSERT_TRUE(test::pumpUntil([&] { return pendingWith(1000ms) == 1; })) << "the hover was not seen";
  // Over the button, which has an input window of its own, the wait goes on.
  test::settle();
  EXPECT_EQ(pendingWith(1000ms), 1u);
  ASSERT_TRUE(_timers->fireNext());
  EXPECT_TRUE(tooltip.tooltipShown());
  ASSERT_TRUE(test::movePointer(x - 40, y - 40));
  // Leaving takes it away after a short grace, not its full time later.
  ASSERT_TRUE(test::pumpUntil([&] { return pendingWith(MarkdownTooltip::leaveGrace) == 1; }));
  // The grace is armed but has not run out, so leaving alone must not hide the tooltip.
  EXPECT_TRUE(tooltip.tooltipShown());
  ASSERT_TRUE(fireWith(MarkdownTooltip::leaveGrace));
  EXPECT_FALSE(tooltip.tooltipShown());
}

TEST_F(TooltipTest, StaysWhileThePointerIsOnThePopupAndGoesAfterItLeaves) {
  auto& tooltip = open("Read [the page](https://example.org/help) first.");
  int x = 0;
  int y = 0;
  test::screenPosition(*_button, x, y);
  ASSERT_TRUE(test::movePointer(x + 5, y + 5));
  ASSERT_TRUE(test::pumpUntil([&] { return pendingWith(1000ms) == 1; }));
  // Chosen by delay and not by order, so the test does not depend on which other timers are
  // pending.
  ASSERT_TRUE(fireWith(1000ms));
  ASSERT_TRUE(tooltip.tooltipShown());
  test::settle();

  // Across onto the popup, within the grace.
  int popupX = 0;
  int popupY = 0;
  tooltip.popupWindow()->get_window()->get_origin(popupX, popupY);
  ASSERT_TRUE(test::movePointer(popupX + tooltip.popupWindow()->get_allocated_width() / 2,
                                popupY + tooltip.popupWindow()->get_allocated_height() / 2));
  // The events of the move are handled first. No grace is pending before the leave arrives either,
  // so checking at once could pass without the popup's enter having done anything.
  test::settle();
  ASSERT_TRUE(test::pumpUntil([&] { return pendingWith(MarkdownTooltip::leaveGrace) == 0; }))
      << "the popup's enter did not stop the grace";
  EXPECT_TRUE(tooltip.tooltipShown());
  // Reading on the popup outlasts the 5 seconds.
  ASSERT_TRUE(fireWith(MarkdownTooltip::showDuration));
  // The showing time is used up and the tooltip is still there, so from here on it is leaving the
  // popup that has to hide it.
  EXPECT_TRUE(tooltip.tooltipShown());

  // Off the popup to elsewhere: gone after the grace.
  ASSERT_TRUE(test::movePointer(x - 60, y - 60));
  ASSERT_TRUE(test::pumpUntil([&] { return pendingWith(MarkdownTooltip::leaveGrace) == 1; }));
  ASSERT_TRUE(fireWith(MarkdownTooltip::leaveGrace));
  EXPECT_FALSE(tooltip.tooltipShown());
}

TEST_F(TooltipTest, AClickOrAKeyHidesItUntilThePointerLeavesAndRestsAgain) {
  auto& tooltip = open("Some help");
  int x = 0;
  int y = 0;
  test::screenPosition(*_button, x, y);
  const int midX = x + _button->get_allocated_width() / 2;
  const int midY = y + _button->get_allocated_height() / 2;
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "key" : "click");
    // The second pass starts with the pointer where the first one left it, on the button, so it
    // has to go outside before it can enter again.
    ASSERT_TRUE(test::movePointer(x - 40, y - 40));
    test::settle();
    ASSERT_TRUE(test::movePointer(midX, midY));
    ASSERT_TRUE(test::pumpUntil([&] { return pendingWith(1000ms) == 1; }));
    ASSERT_TRUE(fireWith(1000ms));
    ASSERT_TRUE(tooltip.tooltipShown());

    if (byKey) {
      // Key events go to the focused widget, so the button takes the focus first. Shift on its own
      // does not press the button, which leaves the key itself as the reason for hiding.
      _button->grab_focus();
      ASSERT_EQ(std::system("xdotool key --clearmodifiers shift"), 0);
    } else {
      ASSERT_TRUE(test::clickPointer());
    }
    ASSERT_TRUE(test::pumpUntil([&] { return !tooltip.tooltipShown(); })) << "still shown";
    EXPECT_TRUE(tooltip.suppressed());
    // Resting on, and moving about the control, brings nothing back.
    ASSERT_TRUE(test::movePointer(midX + 3, midY + 1));
    // Time for the move to be handled, so that a wrongly started wait would show up in the count
    // below.
    test::settle();
    EXPECT_EQ(pendingWith(1000ms), 0u);
    EXPECT_FALSE(tooltip.tooltipShown());

    // Leaving and resting again does.
    ASSERT_TRUE(test::movePointer(x - 40, y - 40));
    // Suppression ends with the leave event. Moving back before that has been handled could leave
    // the control suppressed and the next wait unarmed.
    ASSERT_TRUE(test::pumpUntil([&] { return !tooltip.suppressed(); }));
    ASSERT_TRUE(test::movePointer(midX, midY));
    ASSERT_TRUE(test::pumpUntil([&] { return pendingWith(1000ms) == 1; }));
    ASSERT_TRUE(fireWith(1000ms));
    EXPECT_TRUE(tooltip.tooltipShown());
    // Ends the pass with the tooltip hidden, so the key pass does not begin with one already
    // shown.
    tooltip.hideTooltip();
  }
}

TEST_F(TooltipTest, MovingFromOneControlToTheNextShowsOnlyTheNextOne) {
  auto& first = open("First");
  auto* other = Gtk::make_managed<Gtk::Button>("Other");
  auto* second = Gtk::make_managed<MarkdownTooltip>(*other, "Second");
  second->set_halign(Gtk::ALIGN_CENTER);
  static_cast<Gtk::Box*>(_window->get_child())->pack_start(*second, Gtk::PACK_SHRINK);
  // The window was shown before this control was added, so the new widgets have to be shown on
  // their own.
  second->show_all();
  test::settle();
  auto centre = [](Gtk::Widget& w, int& cx, int& cy) {
    test::screenPosition(w, cx, cy);
    cx += w.get_allocated_width() / 2;
    cy += w.get_allocated_height() / 2;
  };
  // Measured after the second control has been laid out, since adding it to the box can move the
  // first one.
  int ax = 0, ay = 0, bx = 0, by = 0;
  centre(*_button, ax, ay);
  centre(*other, bx, by);
  ASSERT_TRUE(test::movePointer(ax, ay));
  ASSERT_TRUE(test::pumpUntil([&] { return pendingWith(1000ms) == 1; }));
  ASSERT_TRUE(fireWith(1000ms));
  ASSERT_TRUE(first.tooltipShown());

  ASSERT_TRUE(test::movePointer(bx, by));
  // The first control's wait has already been fired, so the one pending 1 second timer is the
  // second control's.
  ASSERT_TRUE(test::pumpUntil([&] { return pendingWith(1000ms) == 1; }));
  // However the grace and the rest fall, B never shows beside A.
  ASSERT_TRUE(fireWith(1000ms));
  EXPECT_TRUE(second->tooltipShown());
  EXPECT_FALSE(first.tooltipShown());
  // A's grace then runs out and takes nothing else with it.
  ASSERT_FALSE(fireWith(MarkdownTooltip::leaveGrace)) << "A was hidden by B, its grace went with it";
  // Hiding the first tooltip must not take down the second, although both follow from the same
  // pointer move.
  EXPECT_TRUE(second->tooltipShown());
}

TEST_F(TooltipTest, ARailTooltipSitsToTheRightAndABottomBarOneAbove) {
  for (const auto placement : {MarkdownTooltip::Placement::right, MarkdownTooltip::Placement::above}) {
    // Each placement gets a new window, low enough on the screen to leave room for a popup above
    // the control.
    auto& tooltip = open("Some help", 200, 300);
    tooltip.setPlacement(placement);
    tooltip.showTooltip();
    test::settle();
    int childX = 0;
    int childY = 0;
    test::screenPosition(tooltip, childX, childY);
    int popupX = 0;
    int popupY = 0;
    tooltip.popupWindow()->get_window()->get_origin(popupX, popupY);
    const int popupHeight = tooltip.popupWindow()->get_allocated_height();
    if (placement == MarkdownTooltip::Placement::right) {
      EXPECT_GE(popupX, childX + tooltip.get_allocated_width()) << "covers the control or what is below it";
      // With the next check this says that the two overlap in height. For a control from 340 to
      // 374 and a popup 40 high at 330, 330 < 374 and 370 > 340 both hold, so the popup sits
      // beside the control and not diagonally off it.
      EXPECT_LT(popupY, childY + tooltip.get_allocated_height());
      EXPECT_GT(popupY + popupHeight, childY);
    } else {
      // The popup's lower edge may touch the control's top edge but not go past it.
      EXPECT_LE(popupY + popupHeight, childY);
    }
    tooltip.hideTooltip();
  }
}

TEST_F(TooltipTest, EmptyMessageSaysComingSoonAndIsTheAccessibleDescription) {
  auto& tooltip = open("");
  hoverUntilShown(tooltip);
  ASSERT_NE(tooltip.popupLabel(), nullptr);
  EXPECT_EQ(tooltip.popupLabel()->get_text(), "Tooltip Coming Soon.");
  // The description is set on the wrapped button, the widget that takes the focus, and not on the
  // wrapper around it.
  EXPECT_EQ(_button->get_accessible()->get_description(), "Tooltip Coming Soon.");
  // GTK's own tooltip stays off so the text is not shown twice.
  EXPECT_FALSE(_button->get_has_tooltip());
}

TEST_F(TooltipTest, RendersTheRewrappedMarkdown) {
  // The text begins with a line break and is indented like the code. Rewrapping must drop the
  // indent and join the lines of a paragraph, while the blank line between paragraphs stays.
  auto& tooltip = open(R"(
      **Desktop Clock**

      Turns the window into a small clock
      below all other windows.
    )");
  hoverUntilShown(tooltip);
  EXPECT_EQ(tooltip.popupLabel()->get_text(),
            "Desktop Clock\n\nTurns the window into a small clock below all other windows.");
  EXPECT_EQ(_button->get_accessible()->get_description(),
            "Desktop Clock\n\nTurns the window into a small clock below all other windows.");
  // At most 350 wide with the inner space, however long the text.
  tooltip.setMessage(std::string(40, 'x') + " " + std::string(600, 'y'));
  test::settle();
  // A width of 350 less 20 for the inner space leaves 330. The 600 letters without a blank fit
  // only if the label also breaks inside a word, and the height below shows that it wrapped onto
  // further lines.
  EXPECT_LE(tooltip.popupLabel()->get_allocated_width(), 330);
  EXPECT_GT(tooltip.popupLabel()->get_allocated_height(), 60);
}

TEST_F(TooltipTest, ATapClosesATooltipWithoutALink) {
  auto& tooltip = open("**Plain** help");
  hoverUntilShown(tooltip);
  test::sendClick(*tooltip.popupWindow(), 10, 10);
  EXPECT_FALSE(tooltip.tooltipShown());
  // The tap must also drop the 5 second timer, or it would still be pending for a tooltip that is
  // gone.
  EXPECT_TRUE(_timers->pending().empty());
}

TEST_F(TooltipTest, ATapDoesNotCloseATooltipWithALink) {
  auto& tooltip = open("Read [the page](https://example.org/help) first.");
  EXPECT_TRUE(tooltip.holdsLink());
  hoverUntilShown(tooltip);
  // The point is near the popup's corner, away from the link's words, so neither closing nor
  // launching is expected.
  test::sendClick(*tooltip.popupWindow(), 10, 10);
  EXPECT_TRUE(tooltip.tooltipShown());
  EXPECT_TRUE(_launcher->launched.empty());
}

TEST_F(TooltipTest, ClickingTheLinkOpensItsAddressWithTheUrlLauncher) {
  auto& tooltip = open("Read [the page](https://example.org/help) first.");
  hoverUntilShown(tooltip);
  ASSERT_EQ(tooltip.links(), (std::vector<std::string>{"https://example.org/help"}));

  // Find the link's words on screen and click them with the real pointer.
  auto* label = tooltip.popupLabel();
  const auto text = label->get_layout()->get_text();
  // Pango counts in bytes, so the search runs on the raw string; a Glib::ustring search would
  // count characters. In "Read the page first." the link starts at byte 5. If the words are not
  // found, the cast gives a negative number, which the next line catches.
  const auto index = static_cast<int>(text.raw().find("the page"));
  ASSERT_GE(index, 0);
  // Two bytes further on is the "e" of "the", inside the link and not on its edge.
  const auto rect = label->get_layout()->index_to_pos(index + 2);
  int layoutX = 0;
  int layoutY = 0;
  label->get_layout_offsets(layoutX, layoutY);
  int popupX = 0;
  int popupY = 0;
  tooltip.popupWindow()->get_window()->get_origin(popupX, popupY);
  // Adds the popup's place on the screen, the layout's place in the popup and the letter's place
  // in the layout. The last is in Pango units, so 51200 divided by PANGO_SCALE (1024) is 50
  // pixels; y aims at the middle of the line.
  const int x = popupX + layoutX + rect.get_x() / PANGO_SCALE + 2;
  const int y = popupY + layoutY + (rect.get_y() + rect.get_height() / 2) / PANGO_SCALE;
  ASSERT_TRUE(test::movePointer(x, y));
  test::settle();
  ASSERT_TRUE(test::clickPointer());
  EXPECT_TRUE(test::pumpUntil([&] { return !_launcher->launched.empty(); }, 3s));
  EXPECT_EQ(_launcher->launched, (std::vector<std::string>{"https://example.org/help"}));
  EXPECT_TRUE(tooltip.tooltipShown());
}

TEST_F(TooltipTest, SitsBelowTheChildOrAboveItAtTheBottomOfTheScreen) {
  auto& tooltip = open("Some help", 200, 200);
  hoverUntilShown(tooltip);
  int childX = 0;
  int childY = 0;
  test::screenPosition(tooltip, childX, childY);
  int popupX = 0;
  int popupY = 0;
  tooltip.popupWindow()->get_window()->get_origin(popupX, popupY);
  // The popup's top is at or below the control's lower edge, so it does not cover the control.
  EXPECT_GE(popupY, childY + tooltip.get_allocated_height());
  tooltip.hideTooltip();

  const int screenHeight = Gdk::Screen::get_default()->get_height();
  // The button at the window's bottom, the window at the screen's bottom.
  auto& low = open("Some help", 200, screenHeight - 120, Gtk::ALIGN_END);
  hoverUntilShown(low);
  test::screenPosition(low, childX, childY);
  // Makes sure the case is the intended one. On a screen 800 high, a control that ends at 800
  // gives 830 > 800: less than 30 pixels are left below. Had the window been moved up, the popup
  // could fit below and the checks would say nothing about going above.
  ASSERT_GT(childY + low.get_allocated_height() + 30, screenHeight) << "the window manager kept the window higher";
  low.popupWindow()->get_window()->get_origin(popupX, popupY);
  EXPECT_LE(popupY + low.popupWindow()->get_allocated_height(), childY);
  // Going above must not push the popup off the top of the screen.
  EXPECT_GE(popupY, 0);
  EXPECT_LE(popupY + low.popupWindow()->get_allocated_height(), screenHeight);
}

TEST_F(TooltipTest, PanelAndTextColoursFollowTheTheme) {
  for (const bool dark : {true, false}) {
    // The theme is in place before the window opens, so the tooltip is made and drawn with it from
    // the start.
    useTheme(dark);
    auto& tooltip = open("Some help");
    hoverUntilShown(tooltip);
    auto* popup = tooltip.popupWindow();
    // A point in the panel's inner space, beside the text.
    auto* panel = tooltip.popupLabel()->get_parent();
    // Four pixels in from the panel's right edge and halfway down, in the popup's coordinates. On
    // the text itself the pixel could be a letter's colour.
    const int x = panel->get_allocation().get_x() + panel->get_allocated_width() - 4;
    const int y = panel->get_allocation().get_y() + panel->get_allocated_height() / 2;
    EXPECT_EQ(test::pixelAt(*popup, x, y), dark ? 0xFF424242u : 0xFFF5F5F5u) << (dark ? "dark" : "light");
    Gdk::RGBA colour = tooltip.popupLabel()->get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL);
    if (dark) {
      EXPECT_DOUBLE_EQ(colour.get_red(), 1.0);
      EXPECT_DOUBLE_EQ(colour.get_alpha(), 1.0);
    } else {
      EXPECT_DOUBLE_EQ(colour.get_red(), 0.0);
      // 0.87 times 255 rounds to 222, and 222 / 255 is about 0.8706, so an exact comparison with
      // 0.87 would fail.
      EXPECT_NEAR(colour.get_alpha(), 0.87, 0.002);  // 87 % in 8 bits
    }
    tooltip.hideTooltip();
  }
}

TEST_F(TooltipTest, OnlyOneTooltipIsShownAtATime) {
  auto& first = open("First");
  auto* second = Gtk::make_managed<MarkdownTooltip>(*Gtk::make_managed<Gtk::Button>("Other"), "Second");
  static_cast<Gtk::Box*>(_window->get_child())->pack_start(*second, Gtk::PACK_SHRINK);
  second->show_all();
  test::settle();
  // Both are shown by direct calls, without pointer or timers, so it is showing itself that hides
  // the other tooltip and not the hover handling.
  first.showTooltip();
  EXPECT_TRUE(first.tooltipShown());
  second->showTooltip();
  EXPECT_TRUE(second->tooltipShown());
  EXPECT_FALSE(first.tooltipShown());
}

}  // namespace
}  // namespace nightdial
