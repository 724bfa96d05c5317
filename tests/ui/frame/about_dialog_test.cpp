// The About dialog: what it shows, how it is reached and closed from the
// keyboard (real key presses through XTEST), and its links, which open with
// the URL launcher.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "frame/views/about/markdown_blocks.h"
#include "frame/views/about/solid_about.h"
#include "frame/views/about/solid_about_dialog.h"
#include "frame/views/app_bar/dynamic_overflow_menu.h"
#include "frame/views/markdown_tooltip.h"
#include "frame/views/status_bar/solid_dynamic_login_status.h"
#include "platform/gtk/gio_url_launcher.h"
#include "tests/ui/frame/scaffold_fixture.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;

// Drives the About dialog over a real scaffold window and opens it in several ways: straight from
// a config, from the bar's About button, and from the overflow menu. SolidAbout::shownDialog() is
// the shared handle on the result: tests read it right after opening and poll it until it is null
// after closing. Key presses go to whichever window has the focus, so a test waits for the
// dialog's toplevel focus before it sends one. Effects that arrive as events are awaited by
// pumping the main loop.
class AboutDialogTest : public test::ScaffoldTest {
 protected:
  // Extends the fixture's config with text indented by four spaces, so that unindenting, the
  // heading, the inline styles and the link each have something to work on. The link falls in the
  // third block, which the Tab test picks by index 2.
  SolidAboutConfig fullConfig() {
    SolidAboutConfig config = aboutConfig();
    config.applicationLegalese = "Copyright © 2026 Fenwright";
    config.text = "    # Heading\n    Nightdial shows a **large** *clock* with `code`.\n\n"
                  "    **Source code:** [the source](https://example.org/source)\n";
    return config;
  }

  // Returns null when the button is missing or no dialog appears, so callers assert on the result.
  // The check here is EXPECT because a fatal gtest assertion cannot be used in a function that
  // returns a value.
  SolidAboutDialog* openFromButton(SolidScaffold& scaffold) {
    auto* about = SolidAboutButton::buttonOf(scaffold.appBar()->trailingItem("about"));
    EXPECT_NE(about, nullptr);
    if (!about) return nullptr;
    // clicked() emits the signal synchronously, which is why the dialog can be looked up on the
    // next line without pumping first.
    about->clicked();
    auto* dialog = SolidAbout::shownDialog();
    // The outcome of this wait is not reported: a test that goes on to press keys has to assert
    // the focus itself.
    if (dialog) test::pumpUntil([&] { return dialog->get_mapped() && dialog->has_toplevel_focus(); }, 3000ms);
    test::pumpFor(200ms);
    return dialog;
  }

  // Sends one key through the X server and gives the loop 300 ms to receive and handle it. A
  // failed ASSERT leaves only this helper, not the calling test.
  static void key(const char* name) {
    ASSERT_EQ(std::system((std::string("xdotool key ") + name).c_str()), 0);
    test::pumpFor(300ms);
  }
};

TEST_F(AboutDialogTest, ShowsIconNameVersionCopyrightDescriptionAndFeedback) {
  SolidAboutConfig config = fullConfig();
  const std::string icon = std::filesystem::temp_directory_path() / "nightdial-about-icon-test.png";
  // The source is 16 by 16 while the dialog is expected to show 64, so the width check below
  // proves that the icon is scaled. The fill value is RGBA, its last byte FF meaning opaque.
  auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, 16, 16);
  pixbuf->fill(0x2E5A88FF);
  pixbuf->save(icon, "png");
  config.applicationIcon = icon;
  auto& scaffold = open(800);
  SolidAbout::showAboutDialogHelper("Nightdial\nPrivacy-First Fullscreen Clock", "0.1.0+1", config, scaffold);
  auto* dialog = SolidAbout::shownDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->get_title(), "About Nightdial");
  // The helper was handed the scaffold, not the window, yet the dialog must end up attached to the
  // window that holds it.
  EXPECT_EQ(dialog->get_transient_for(), &window());
  EXPECT_TRUE(dialog->get_modal());
  EXPECT_FALSE(dialog->get_resizable()) << "no maximise button";
  ASSERT_TRUE(dialog->icon().get_pixbuf());
  EXPECT_EQ(dialog->icon().get_pixbuf()->get_width(), 64);
  EXPECT_EQ(dialog->nameLabel().get_text(), "Nightdial\nPrivacy-First Fullscreen Clock");
  EXPECT_EQ(dialog->versionLabel().get_text(), "0.1.0+1");
  EXPECT_EQ(dialog->legaleseLabel().get_text(), "Copyright © 2026 Fenwright");

  // The description: indentation gone, one label per block, 8 apart.
  ASSERT_NE(dialog->description(), nullptr);
  // The heading is a block of its own although no blank line follows it in the text; the paragraph
  // and the link make the other two.
  const auto& blocks = dialog->description()->labels();
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(dialog->description()->get_spacing(), 8);
  EXPECT_EQ(blocks[0]->get_label(), "<b>Heading</b>");
  EXPECT_EQ(blocks[1]->get_label(), "Nightdial shows a <b>large</b> <i>clock</i> with <tt>code</tt>.");
  // The link's markup is searched for fragments instead of compared whole, so the order of its
  // attributes does not matter.
  EXPECT_NE(blocks[2]->get_label().raw().find("underline=\"single\""), std::string::npos);
  EXPECT_NE(blocks[2]->get_label().raw().find("foreground=\"#37618E\""), std::string::npos) << "the primary colour";
  for (auto* block : blocks) EXPECT_EQ(block->get_xalign(), 0.0f) << "left-aligned";

  // The feedback button is present but greyed, and it keeps its accessible name and its own
  // tooltip all the same.
  EXPECT_FALSE(dialog->feedbackButton().is_sensitive());
  EXPECT_EQ(dialog->feedbackButton().get_accessible()->get_name(), "Feedback");
  ASSERT_NE(dialog->feedbackTooltipWidget(), nullptr);
  EXPECT_EQ(dialog->feedbackTooltipWidget()->message(), SolidAboutDialog::feedbackTooltip);
  std::filesystem::remove(icon);
}

TEST_F(AboutDialogTest, NameAndVersionComeFromConfigAndPackage) {
  SolidAboutConfig config;
  // The configured name wins, then the package name, then the fixed word "Application". The third
  // check below gives both names and gets the configured one.
  EXPECT_EQ(SolidAbout::composeName(config, {"nightdial", "0.1.0", "1"}), "nightdial");
  EXPECT_EQ(SolidAbout::composeName(config, {}), "Application");
  config.applicationName = "Nightdial";
  EXPECT_EQ(SolidAbout::composeName(config, {"other", {}, {}}), "Nightdial");
  // The build number is joined with a plus only when there is one. Without a version the result is
  // "1.0.0" and the build number is dropped, so {"x", {}, "1"} does not give "1.0.0+1".
  EXPECT_EQ(SolidAbout::composeVersion({"x", "0.1.0", "1"}), "0.1.0+1");
  EXPECT_EQ(SolidAbout::composeVersion({"x", "0.1.0", {}}), "0.1.0");
  EXPECT_EQ(SolidAbout::composeVersion({"x", {}, "1"}), "1.0.0");
  // Each line loses the white space on both sides, and blank lines at the start and end disappear.
  EXPECT_EQ(SolidAboutDialog::unindent("  \n   a\n\t b  \n\n  "), "a\nb");
}

TEST_F(AboutDialogTest, AboutButtonOpensTheDialogAndEscapeClosesIt) {
  auto& scaffold = open(800);
  // The item on the bar is the tooltip wrapper, not the button, which is why openFromButton() goes
  // through buttonOf().
  auto* tooltip = dynamic_cast<MarkdownTooltip*>(scaffold.appBar()->trailingItem("about"));
  ASSERT_NE(tooltip, nullptr);
  // This compares with the function that builds the text; the next check pins the literal, so a
  // change inside that function is noticed too.
  EXPECT_EQ(tooltip->message(), SolidAboutButton::effectiveTooltip(aboutConfig()));
  EXPECT_EQ(tooltip->message(),
            "\n    **About Nightdial\nPrivacy-First Fullscreen Clock**\n\n    Tap here to view details about this "
            "application including version,\n    copyright, and licensing information.\n\n    ");
  auto* dialog = openFromButton(scaffold);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->versionLabel().get_text(), "0.1.0+1") << "package version + build number";
  // Without this the Escape below could land in another window.
  ASSERT_TRUE(dialog->has_toplevel_focus());
  key("Escape");
  EXPECT_TRUE(test::pumpUntil([] { return SolidAbout::shownDialog() == nullptr; }, 2000ms));
}

// A real pointer click on the bar's About button.
TEST_F(AboutDialogTest, ClickingAboutOnTheBarOpensTheDialog) {
  auto& scaffold = open(800);
  window().present();
  test::pumpUntil([&] { return window().has_toplevel_focus(); }, 2000ms);
  // The bar is rebuilt once the login state is known; click where the
  // button stays, not where it first appeared.
  ASSERT_TRUE(test::pumpUntil([&] { return !scaffold.statusBar().checking(); }));
  // Gives the button's centre in window coordinates, or (-1, -1) if there is no button. It looks
  // the button up on each call because a rebuild of the bar replaces it.
  const auto middle = [&] {
    auto* about = SolidAboutButton::buttonOf(scaffold.appBar()->trailingItem("about"));
    int x = -1, y = -1;
    if (about) about->translate_coordinates(window(), about->get_allocated_width() / 2,
                                            about->get_allocated_height() / 2, x, y);
    return std::pair{x, y};
  };
  auto place = middle();
  // The place counts as settled once two samples at least 150 ms apart agree. The test for a
  // non-negative x keeps two failed lookups, both (-1, -1), from passing as agreement.
  ASSERT_TRUE(test::pumpUntil([&] {
    test::pumpFor(150ms);
    const auto now = middle();
    const bool still = now == place && now.first >= 0;
    place = now;
    return still;
  }, 3000ms));
  const auto [x, y] = place;
  int ox = 0, oy = 0;
  // xdotool moves the pointer in screen coordinates, so the window's origin is added to the place
  // inside it.
  window().get_window()->get_origin(ox, oy);
  // --sync holds the click back until the pointer has moved.
  const std::string move = "xdotool mousemove --sync " + std::to_string(ox + x) + " " + std::to_string(oy + y) + " click 1";
  ASSERT_EQ(std::system(move.c_str()), 0);
  EXPECT_TRUE(test::pumpUntil([] { return SolidAbout::shownDialog() != nullptr; }, 2000ms));
}

TEST_F(AboutDialogTest, TabReachesTheLinkAndCloseAndEnterCloses) {
  auto& scaffold = open(800);
  SolidAboutConfig config = fullConfig();
  SolidAbout::showAboutDialogHelper("Nightdial", "0.1.0+1", config, scaffold);
  auto* dialog = SolidAbout::shownDialog();
  ASSERT_TRUE(test::pumpUntil([&] { return dialog->get_mapped() && dialog->has_toplevel_focus(); }, 3000ms));
  test::pumpFor(200ms);
  ASSERT_TRUE(dialog->closeButton()->has_focus()) << "Close starts with the focus";
  // Tab walks through the link of the description and back to Close.
  Gtk::Label* linkLabel = dialog->description()->labels()[2];
  bool reachedLink = false;
  // Stops at the first hit so that no further Tab carries the focus past the link; six presses are
  // the limit.
  for (int i = 0; i < 6 && !reachedLink; ++i) {
    key("Tab");
    reachedLink = linkLabel->has_focus();
  }
  EXPECT_TRUE(reachedLink) << "the link takes the keyboard focus";
  // Enter on the focused link opens it with the URL launcher.
  key("Return");
  // Comparing the whole list also proves that one key press launches the link once.
  EXPECT_EQ(fakes.urlLauncher->launched, (std::vector<std::string>{"https://example.org/source"}));
  EXPECT_NE(SolidAbout::shownDialog(), nullptr) << "a link leaves the dialog open";
  // The focus is tested before each press, so nothing is sent once Close has it.
  for (int i = 0; i < 6 && !dialog->closeButton()->has_focus(); ++i) key("Tab");
  ASSERT_TRUE(dialog->closeButton()->has_focus());
  key("Return");
  EXPECT_TRUE(test::pumpUntil([] { return SolidAbout::shownDialog() == nullptr; }, 2000ms));
}

// The real launcher with the browser setting: a tapped link reaches the
// browser command.
TEST_F(AboutDialogTest, LinkOpensThroughTheBrowserSetting) {
  // The process id keeps test runs at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("nightdial-about-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto out = dir / "opened";
  const auto browser = dir / "browser.sh";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before anything runs it. The script appends its first argument to the output file.
  std::ofstream(browser) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << out.string() << "'\n";
  std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
  ::setenv("NIGHTDIAL_BROWSER", browser.c_str(), 1);
  // Only the launcher is real here; the other services remain the fixture's fakes.
  test::ScopedServices real(Services{fakes.prefs, fakes.screens, std::make_shared<GioUrlLauncher>(),
                                     fakes.windowManager, fakes.wakeLock, fakes.brightness});
  EXPECT_TRUE(MarkdownBlocks::openLink("https://example.org/source", "test"));
  // The browser command writes the file in its own time, so the file is reopened on each try; a
  // missing or half-written line just means another try.
  EXPECT_TRUE(test::pumpUntil(
      [&] {
        std::ifstream in(out);
        std::string line;
        return std::getline(in, line) && line == "https://example.org/source";
      },
      5000ms));
  ::unsetenv("NIGHTDIAL_BROWSER");
  std::filesystem::remove_all(dir);
}

TEST_F(AboutDialogTest, OverflowMenuOpensTheSameDialog) {
  prefs->setString(SolidPreferencesNotifier::actionsKey,
                   R"([{"id":"about","label":"About","showInOverflow":true,"isVisible":true,"order":0}])");
  solidPreferencesNotifier().initialize();
  // At 500 the bar is narrow enough for buttons marked for overflow to move into the menu.
  auto& scaffold = open(500);
  auto* menu = dynamic_cast<DynamicOverflowMenu*>(scaffold.appBar()->trailingItem("overflow"));
  ASSERT_NE(menu, nullptr);
  menu->clicked();
  test::pumpFor(100ms);
  ASSERT_FALSE(menu->entryButtons().empty());
  // About is the last entry of the menu.
  menu->entryButtons().back()->clicked();
  auto* dialog = SolidAbout::shownDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->versionLabel().get_text(), "0.1.0+1");
  EXPECT_EQ(dialog->nameLabel().get_text(), "Nightdial\nPrivacy-First Fullscreen Clock");
}

}  // namespace
}  // namespace nightdial
