// The markdown tooltip's panel as the style sheet draws it on a desktop
// without a compositor: the theme's panel colour inside and a 1 px border
// in the theme's outline colour, so that it does not float as a flat square.
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/window.h>

#include <memory>

#include "frame/views/markdown_tooltip.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "platform/fake/fake_clock.h"
#include "platform/timer.h"
#include "tests/ui/frame/frame_ui_helpers.h"

namespace nightdial {
namespace {

TEST(ThemeTooltipPanel, WithoutACompositorThePanelKeepsAnOutline) {
  test::initGtkmm();
  setTimers(std::make_shared<FakeTimerSource>());
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const Theme theme = dark ? SolidTheme::darkTheme() : Theme::fromSeed(0xFF2E5A88, Brightness::light);
    ThemeStyleSheet::instance().apply(theme);
    auto window = std::make_unique<Gtk::Window>();
    auto* button = Gtk::make_managed<Gtk::Button>("Help");
    auto* tooltip = Gtk::make_managed<MarkdownTooltip>(*button, "**Help**\n\nSome help.");
    window->add(*tooltip);
    ASSERT_TRUE(test::showAndWait(*window));
    tooltip->showTooltip();
    ASSERT_TRUE(tooltip->tooltipShown());
    Gtk::Window* popup = tooltip->popupWindow();
    ASSERT_TRUE(test::showAndWait(*popup));
    test::settle();
    if (popup->get_screen()->is_composited()) GTEST_SKIP() << "a compositor runs";
    EXPECT_TRUE(popup->get_style_context()->has_class("solid"));
    const int height = popup->get_allocated_height();
    EXPECT_EQ(test::pixelAt(*popup, 0, height / 2), theme.colours.outline);
    EXPECT_EQ(test::pixelAt(*popup, popup->get_allocated_width() - 1, height / 2), theme.colours.outline);
    EXPECT_EQ(test::pixelAt(*popup, 3, height / 2), theme.tooltip.background);
    tooltip->hideTooltip();
  }
  setTimers(nullptr);
}

}  // namespace
}  // namespace nightdial
