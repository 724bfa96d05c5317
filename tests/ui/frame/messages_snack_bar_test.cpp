// Snack bars and message boxes in a real window whose root is an overlay, as
// the app's is.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/revealer.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "frame/views/msg_box.h"
#include "frame/views/snack_bar.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "frame/views/widget_style.h"
#include "platform/fake/fake_clock.h"
#include "platform/timer.h"
#include "tests/ui/frame/frame_ui_helpers.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;

// Tests run against a fake timer source, so a message's time is read from the pending timers and
// ended by hand instead of waited for. The window has an overlay as its root because that is where
// the snack bar is placed.
class MessagesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { test::initGtkmm(); }

  /// The app's light theme with its snack-bar theme, as the app applies it.
  static Theme appTheme() {
    Theme theme = Theme::fromSeed(0xFF2E5A88, Brightness::light);
    // The style test reads two of these back from the drawn panel: 0xFFE0E0E0 as the text colour
    // and 8 as the corner radius.
    theme.snackBar = SnackBarTheme{0xFF212121, 0xFFE0E0E0, 14, 4, 8, true};
    return theme;
  }

  // The theme and the fake timers go in before the window, so that whatever a test shows is styled
  // and timed by them from the start.
  void SetUp() override {
    ThemeStyleSheet::instance().apply(appTheme());
    _timers = std::make_shared<FakeTimerSource>();
    setTimers(_timers);
    _window = std::make_unique<Gtk::Window>();
    _window->set_default_size(1000, 600);
    _overlay = Gtk::make_managed<Gtk::Overlay>();
    _page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    _button = Gtk::make_managed<Gtk::Button>("Save");
    _page->pack_start(*_button, Gtk::PACK_SHRINK);
    _overlay->add(*_page);
    _window->add(*_overlay);
    ASSERT_TRUE(test::showAndWait(*_window));
  }

  void TearDown() override {
    // The window goes first, while the fake timers are still installed, because a message still on
    // show gives up its timer when its window is destroyed.
    _window.reset();
    setTimers(nullptr);
  }

  std::shared_ptr<FakeTimerSource> _timers;
  std::unique_ptr<Gtk::Window> _window;
  // Owned by the window; invalid after it is reset.
  Gtk::Overlay* _overlay = nullptr;
  Gtk::Box* _page = nullptr;
  Gtk::Button* _button = nullptr;
};

TEST_F(MessagesTest, SnackBarShowsForItsDurationAtTheBottom) {
  showSnackBar(*_button, "Saved.", SnackBarTone::standard, 2500ms);
  EXPECT_EQ(shownSnackBarText(*_overlay), "Saved.");
  auto* area = snackBarArea(*_overlay);
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(area->get_reveal_child());
  ASSERT_EQ(_timers->pending().size(), 1u);
  EXPECT_EQ(_timers->pending().front().delay, 2500ms);
  test::pumpUntil([&] { return area->get_child_revealed(); });
  test::settle();
  // At the bottom of the window, across its width.
  int x = 0;
  int y = 0;
  area->translate_coordinates(*_window, 0, 0, x, y);
  EXPECT_GT(y + area->get_allocated_height(), 560);
  EXPECT_GT(area->get_allocated_width(), 900);

  ASSERT_TRUE(_timers->fireNext());
  EXPECT_FALSE(area->get_reveal_child());
  EXPECT_EQ(shownSnackBarText(*_overlay), "");
}

TEST_F(MessagesTest, SnackBarTakesTheThemesTextColourCornersElevationAndFloats) {
  showSnackBar(*_button, "Saved to the Pod.");
  auto* area = snackBarArea(*_overlay);
  ASSERT_NE(area, nullptr);
  ASSERT_TRUE(test::pumpUntil([&] { return area->get_child_revealed(); }));
  test::settle();
  auto* panel = dynamic_cast<Gtk::Box*>(area->get_child());
  ASSERT_NE(panel, nullptr);
  auto style = panel->get_style_context();
  EXPECT_TRUE(style->has_class("nightdial-snackbar"));
  const int margin = style->get_margin(Gtk::STATE_FLAG_NORMAL).get_bottom();
  EXPECT_EQ(margin, 12) << "a floating snack bar keeps off the bottom edge";
  gint radius = 0;
  gtk_style_context_get(style->gobj(), GTK_STATE_FLAG_NORMAL, "border-radius", &radius, nullptr);
  EXPECT_EQ(radius, 8);
  auto* label = dynamic_cast<Gtk::Label*>(panel->get_children().front());
  ASSERT_NE(label, nullptr);
  const auto text = label->get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL);
  EXPECT_EQ(std::lround(text.get_red() * 255), 0xE0);
  EXPECT_EQ(std::lround(text.get_green() * 255), 0xE0);
  EXPECT_EQ(std::lround(text.get_blue() * 255), 0xE0);

  // The panel as drawn: the message's background inside, round corners of
  // 8 (a corner of 4 would cover this pixel), a shadow under it, and the
  // text never brighter than the theme's text colour.
  const int width = panel->get_allocated_width();
  const int height = panel->get_allocated_height();
  EXPECT_EQ(test::pixelAt(*panel, margin + 4, height / 2), 0xFF212121u);
  const std::uint32_t corner = test::pixelAt(*panel, margin + 1, margin + 1);
  EXPECT_LT(corner >> 24, 0x80u) << "the corner is round";
  EXPECT_GT(test::pixelAt(*panel, width / 2, height - margin + 1) >> 24, 0u) << "no shadow below";
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
  {
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(panel->gobj()), cr->cobj());
  }
  surface->flush();
  std::uint32_t brightest = 0;
  for (int y = margin; y < height - margin; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(surface->get_data() + y * surface->get_stride());
    for (int x = margin; x < width - margin; ++x) brightest = std::max(brightest, row[x] & 0xFFu);
  }
  EXPECT_EQ(brightest, 0xE0u) << "the text is drawn in 0xFFE0E0E0";
}

TEST_F(MessagesTest, EachToneDrawsItsThemesColoursAndANewMessageTakesItsOwn) {
  const Theme theme = appTheme();
  const ColourScheme& c = theme.colours;
  struct Case {
    SnackBarTone tone;
    std::uint32_t background;
    std::uint32_t text;
  };
  const Case cases[] = {
      {SnackBarTone::error, c.error, theme.snackBar.textColour},
      {SnackBarTone::inverse, c.inverseSurface, c.inverseOnSurface},
      {SnackBarTone::success, theme.messages.successBackground, theme.messages.outcomeText},
      {SnackBarTone::failure, theme.messages.failureBackground, theme.messages.outcomeText},
      {SnackBarTone::standard, theme.snackBar.background, theme.snackBar.textColour},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(snackBarToneClass(test.tone));
    showSnackBar(*_button, "Saved.", test.tone);
    auto* area = snackBarArea(*_overlay);
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(test::pumpUntil([&] { return area->get_child_revealed(); }));
    test::settle();
    auto* panel = area->get_child();
    const int margin = panel->get_style_context()->get_margin(Gtk::STATE_FLAG_NORMAL).get_bottom();
    EXPECT_EQ(test::pixelAt(*panel, margin + 4, panel->get_allocated_height() / 2), test.background);
    auto* label = dynamic_cast<Gtk::Label*>(static_cast<Gtk::Box*>(panel)->get_children().front());
    ASSERT_NE(label, nullptr);
    const auto text = label->get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL);
    EXPECT_EQ(std::lround(text.get_red() * 255), (test.text >> 16) & 0xFF);
    EXPECT_EQ(std::lround(text.get_blue() * 255), test.text & 0xFF);
  }
}

TEST_F(MessagesTest, DefaultDurationIsFourSecondsAndANewMessageReplacesTheShownOne) {
  showSnackBar(*_button, "First");
  EXPECT_EQ(_timers->pending().front().delay, 4000ms);
  showSnackBar(*_button, "Second", SnackBarTone::error, 1000ms);
  EXPECT_EQ(shownSnackBarText(*_overlay), "Second");
  // One message area, and only the new message's timer.
  int areas = 0;
  for (auto* child : _overlay->get_children()) areas += dynamic_cast<Gtk::Revealer*>(child) ? 1 : 0;
  EXPECT_EQ(areas, 1);
  ASSERT_EQ(_timers->pending().size(), 1u);
  EXPECT_EQ(_timers->pending().front().delay, 1000ms);
}

TEST_F(MessagesTest, SnackBarTextIsPlainText) {
  showSnackBar(*_button, "<b>not bold</b> & more");
  EXPECT_EQ(shownSnackBarText(*_overlay), "<b>not bold</b> & more");
}

TEST_F(MessagesTest, SnackBarForAScreenThatHasGoneDoesNothing) {
  // Destroyed.
  auto* gone = Gtk::make_managed<Gtk::Button>("Gone");
  _page->pack_start(*gone, Gtk::PACK_SHRINK);
  WidgetContext context(*gone);
  EXPECT_TRUE(context.shown());
  delete gone;
  EXPECT_FALSE(context.shown());
  EXPECT_EQ(context.widget(), nullptr);
  EXPECT_NO_THROW(showSnackBar(context, "Too late"));
  EXPECT_EQ(snackBarArea(*_overlay), nullptr);

  // Taken out of the window but still alive.
  auto detached = std::make_unique<Gtk::Button>("Detached");
  _page->pack_start(*detached, Gtk::PACK_SHRINK);
  WidgetContext later(*detached);
  _page->remove(*detached);
  EXPECT_NO_THROW(showSnackBar(later, "Too late"));
  EXPECT_EQ(snackBarArea(*_overlay), nullptr);

  // A window without an overlay has nowhere to show it.
  Gtk::Window plain;
  Gtk::Button inPlain("x");
  plain.add(inPlain);
  EXPECT_NO_THROW(showSnackBar(inPlain, "Nowhere"));
  EXPECT_TRUE(_timers->pending().empty());

  // A context that outlives its widget after the message was shown.
  showSnackBar(*_button, "Shown");
  _window.reset();
  EXPECT_TRUE(_timers->pending().empty()) << "the message's timer outlived its window";
}

TEST_F(MessagesTest, MsgBoxHasOnePercentMarginsAndWhiteWrappingText) {
  auto* box = buildMsgBox(*_button, "Nothing is stored in your Pod yet.");
  _page->pack_start(*box, Gtk::PACK_SHRINK);
  box->show();
  test::settle();
  EXPECT_EQ(box->get_margin_start(), 10);
  EXPECT_EQ(box->get_margin_end(), 10);
  // The wrapping text does not force the window to grow when the window is
  // laid out again (here for a snack bar).
  showSnackBar(*_button, "Saved.");
  test::settle();
  EXPECT_EQ(_window->get_allocated_height(), 600);
  auto* label = dynamic_cast<Gtk::Label*>(static_cast<Gtk::Box*>(box)->get_children().front());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->get_text(), "Nothing is stored in your Pod yet.");
  EXPECT_TRUE(label->get_line_wrap());
  EXPECT_FLOAT_EQ(label->get_xalign(), 0.0f);
  const auto colour = label->get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL);
  EXPECT_DOUBLE_EQ(colour.get_red() + colour.get_green() + colour.get_blue(), 3.0);
  // The box's grey shows in its inner space.
  EXPECT_EQ(test::pixelAt(*box, 4, box->get_allocated_height() / 2), 0xFF737373u);
  EXPECT_EQ(box->get_style_context()->get_padding(Gtk::STATE_FLAG_NORMAL).get_left(), 20);

  // The margins follow the window.
  _window->resize(1500, 600);
  ASSERT_TRUE(test::pumpUntil([&] { return _window->get_allocated_width() == 1500; }));
  test::settle();
  EXPECT_EQ(box->get_margin_start(), 15);
  EXPECT_EQ(box->get_margin_end(), 15);
}

}  // namespace
}  // namespace nightdial
