// The version label against a changelog served on loopback: its states
// (checking, current, outdated, unknown), the one retry after 2 seconds,
// and the changelog dialog it opens.
#include <gtest/gtest.h>

#include <atomic>

#include "frame/services/version/version_check.h"
#include "frame/views/about/changelog_dialog.h"
#include "frame/views/about/markdown_blocks.h"
#include "frame/views/about/version_widget.h"
#include "frame/views/markdown_tooltip.h"
#include "frame/views/scaffold/solid_nav_drawer_header.h"
#include "platform/fake/fake_clock.h"
#include "platform/timer.h"
#include "tests/support/captured_log.h"
#include "tests/support/loopback_server.h"
#include "tests/ui/frame/scaffold_fixture.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;

// The label's failures are log lines.
const std::string& logFile = test::captureLogInFile("nightdial-ui-version-label-");

/// The log written since `mark` was taken.
struct LogMark {
  // All tests append to the same log file, so a mark remembers its length at construction. Make it
  // before the action whose lines are wanted: with 120 bytes at the mark and 150 now, text()
  // returns the last 30.
  std::size_t at = test::readCapturedLog(logFile).size();
  std::string text() const {
    const std::string all = test::readCapturedLog(logFile);
    // The size check keeps substr from throwing if the log is shorter than the mark.
    return all.size() > at ? all.substr(at) : std::string();
  }
};

/// The label's text attributes as Pango writes them ("0 4294967295 weight bold").
std::string attributesOf(Gtk::Label& label) {
  // Pango hands over a newly allocated string, which is copied before it is freed; g_free accepts
  // null.
  char* text = pango_attr_list_to_string(label.get_attributes().gobj());
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

// The tests rely on both entries: 1.2.0 is the latest, and the dates 20270110 and 20260305 come
// back in the labels as "10 Jan 2027" and "5 Mar 2026".
constexpr const char* twoReleases =
    "# Changelog\n\n## [1.2.0 20270110] Second\n- More.\n\n## [1.1.0 20260305] First\n- The clock.\n";

class VersionLabelTest : public test::ScaffoldTest {
 protected:
  VersionLabelTest() {
    server.server().Get("/CHANGELOG.md", [this](const httplib::Request&, httplib::Response& response) {
      // Counted before the failure branch, so failed requests are included. With failuresLeft at 1
      // the first request gets failStatus, the second gets the body, and served ends at 2.
      ++served;
      if (failuresLeft > 0) {
        --failuresLeft;
        response.status = failStatus;
        return;
      }
      response.status = status;
      response.set_content(body, "text/markdown; charset=utf-8");
    });
  }

  /// A label for `version` in a window of its own, settled once its check
  /// has ended.
  VersionWidget& label(const std::string& version, std::chrono::milliseconds wait = 3000ms) {
    auto& shown = open(800);
    // The app bar owns the managed widget, so the returned reference is good only as long as the
    // window is open.
    auto* widget = Gtk::manage(new VersionWidget(version, server.url("/CHANGELOG.md")));
    shown.appBar()->pack_start(*widget, false, false);
    widget->show();
    // A timeout is not reported here; it shows up as a status still at checking in the caller.
    // Tests that expect a retry pass a longer wait, since the 2 second pause uses up most of the
    // default 3 seconds.
    test::pumpUntil([&] { return widget->status() != VersionStatus::checking; }, wait);
    return *widget;
  }

  ~VersionLabelTest() override { setTimers(nullptr); }

  /// The retry's wait is the test's to end: timers armed from here on fire
  /// only when `endRetryWait` says so.
  void takeOverTimers() {
    fakeTimers = std::make_shared<FakeTimerSource>();
    setTimers(fakeTimers);
  }
  /// Waits until the label says it retries for `why` (`log` taken before;
  /// the scaffold's own label, which has no address, retries too), then
  /// ends the retry's wait.
  bool endRetryWait(const LogMark& log, const std::string& why) {
    if (!retrying(log, why)) return false;
    return fakeTimers->fireNewest(VersionCheck::retryDelay);
  }
  static bool retrying(const LogMark& log, const std::string& why) {
    const std::string line = std::string(retryLine) + ": " + why;
    return test::pumpUntil([&] { return log.text().find(line) != std::string::npos; }, 10000ms);
  }
  static constexpr const char* retryLine = "Changelog fetch failed, retrying once in 2s";

  std::shared_ptr<FakeTimerSource> fakeTimers;
  test::LoopbackServer server;
  std::string body = twoReleases;
  int status = 200;
  std::atomic<int> failuresLeft{0};
  int failStatus = 404;
  std::atomic<int> served{0};
};

// 1.1.0 has its own entry, so it gets a date, and 1.2.0 above it makes it outdated.
TEST_F(VersionLabelTest, AnOlderVersionIsOutdatedBoldAndRed) {
  auto& widget = label("1.1.0");
  ASSERT_EQ(widget.status(), VersionStatus::outdated);
  EXPECT_EQ(widget.label().get_text(), "Version 1.1.0 - 5 Mar 2026");
  EXPECT_EQ(widget.button().get_accessible()->get_name(), "Version 1.1.0 - 5 Mar 2026");
  const auto attributes = attributesOf(widget.label());
  EXPECT_NE(attributes.find("weight bold"), std::string::npos) << attributes;
  // Pango writes 16 bits per channel, so each byte of #f44336 appears twice.
  EXPECT_NE(attributes.find("foreground #f4f443433636"), std::string::npos) << attributes;
  // Pango sizes are in units of 1/1024 point: 16 * 1024 = 16384.
  EXPECT_NE(attributes.find("size 16384"), std::string::npos) << "16 points: " << attributes;
  // Compared whole, with its indentation and line breaks, so any change to the wording has to be
  // made here too.
  EXPECT_EQ(widget.tooltip().message(),
            "\n    **Version 1.1.0**\n\n    According to the CHANGELOG from the app\n    repository there is a new "
            "version available 1.2.0. You should consider updating to the latest version. **Tap** on the "
            "**Version** string to view the app's CHANGELOG.\n\n    ");
  EXPECT_EQ(widget.result().latestVersion, "1.2.0");
  // The result keeps the whole text as served, not just the latest version.
  EXPECT_EQ(widget.result().changelog, twoReleases);
  EXPECT_EQ(served.load(), 1) << "one GET per label";
}

TEST_F(VersionLabelTest, TheLatestVersionIsCurrentAndBlue) {
  auto& widget = label("1.2.0");
  ASSERT_EQ(widget.status(), VersionStatus::current);
  EXPECT_EQ(widget.label().get_text(), "Version 1.2.0 - 10 Jan 2027");
  const auto attributes = attributesOf(widget.label());
  EXPECT_NE(attributes.find("weight normal"), std::string::npos) << attributes;
  EXPECT_NE(attributes.find("foreground #21219696f3f3"), std::string::npos) << attributes;
  EXPECT_NE(widget.tooltip().message().find("this is the latest version available."), std::string::npos);
}

// 1.3.0 is above the latest entry, so it is not outdated, but no heading supplies a date. The
// build suffix "+7" stays in the text.
TEST_F(VersionLabelTest, AVersionMissingFromTheChangelogButNotOlderIsCurrentWithoutDate) {
  auto& widget = label("1.3.0+7");
  EXPECT_EQ(widget.status(), VersionStatus::current);
  EXPECT_EQ(widget.label().get_text(), "Version 1.3.0+7");
}

TEST_F(VersionLabelTest, WhileCheckingTheLabelIsGrey) {
  server.server().Get("/slow", [](const httplib::Request&, httplib::Response& response) {
    // Long enough for the expectations below to run while the answer is still on its way.
    std::this_thread::sleep_for(800ms);
    response.set_content(twoReleases, "text/plain");
  });
  // Built by hand because label() returns only after the check has ended, and this test needs the
  // state before that.
  auto& shown = open(800);
  auto* widget = Gtk::manage(new VersionWidget("1.1.0", server.url("/slow")));
  shown.appBar()->pack_start(*widget, false, false);
  EXPECT_EQ(widget->status(), VersionStatus::checking);
  EXPECT_EQ(widget->label().get_text(), "Version 1.1.0");
  EXPECT_NE(attributesOf(widget->label()).find("foreground #9e9e9e9e9e9e"), std::string::npos);
  // The same label then goes on to its final state, so the grey was not a check that never
  // started.
  EXPECT_TRUE(test::pumpUntil([&] { return widget->status() == VersionStatus::outdated; }, 3000ms));
}

// The drawer's label while the changelog has not answered: its tooltip says
// that it checks, not that this is the latest version.
TEST_F(VersionLabelTest, WhileCheckingTheDrawersTooltipSaysSoAndNamesNoVerdict) {
  std::atomic<bool> answer{false};
  server.server().Get("/held", [&](const httplib::Request&, httplib::Response& response) {
    for (int i = 0; i < 1000 && !answer; ++i) std::this_thread::sleep_for(10ms);
    response.set_content(twoReleases, "text/plain");
  });
  auto& shown = open(800);
  auto* header = Gtk::manage(new SolidNavDrawerHeader());
  header->setVersion("1.1.0", server.url("/held"));
  shown.appBar()->pack_start(*header, false, false);
  header->show();
  ASSERT_TRUE(test::pumpUntil([&] { return header->versionLabel() != nullptr; }));
  VersionWidget& widget = *header->versionLabel();
  ASSERT_EQ(widget.status(), VersionStatus::checking);
  const std::string checking = widget.tooltip().message();
  EXPECT_EQ(checking.find("latest version available"), std::string::npos) << checking;
  EXPECT_NE(checking.find("Checking the CHANGELOG"), std::string::npos) << checking;
  answer = true;
  ASSERT_TRUE(test::pumpUntil([&] { return widget.status() == VersionStatus::outdated; }, 5000ms));
  EXPECT_NE(widget.tooltip().message().find("there is a new version available 1.2.0"), std::string::npos);
}

TEST_F(VersionLabelTest, TwoFailuresTwoSecondsApartEndUnknownAndTheDialogSaysSo) {
  LogMark log;
  failuresLeft = 2;
  takeOverTimers();
  auto& shown = open(800);
  auto& widget = *Gtk::manage(new VersionWidget("1.1.0", server.url("/CHANGELOG.md")));
  shown.appBar()->pack_start(widget, false, false);
  widget.show();
  ASSERT_TRUE(retrying(log, "Failed to load changelog: HTTP 404"));
  ASSERT_TRUE(fakeTimers->pendingWith(VersionCheck::retryDelay)) << "the second fetch waits 2 s";
  test::pumpFor(50ms);
  EXPECT_EQ(served.load(), 1) << "nothing more is fetched before the 2 s are over";
  EXPECT_EQ(widget.status(), VersionStatus::checking);
  ASSERT_TRUE(fakeTimers->fireNewest(VersionCheck::retryDelay));
  ASSERT_TRUE(test::pumpUntil([&] { return widget.status() != VersionStatus::checking; }, 10000ms));
  ASSERT_EQ(widget.status(), VersionStatus::unknown);
  EXPECT_EQ(served.load(), 2);
  EXPECT_EQ(widget.label().get_text(), "Version 1.1.0");
  EXPECT_NE(attributesOf(widget.label()).find("foreground #21219696f3f3"), std::string::npos);
  EXPECT_NE(widget.tooltip().message().find("The CHANGELOG could not be checked"), std::string::npos);
  EXPECT_TRUE(widget.result().changelog.empty());
  const std::string lines = log.text();
  EXPECT_NE(lines.find("Changelog fetch failed, retrying once in 2s: Failed to load changelog: HTTP 404"),
            std::string::npos)
      << lines;
  EXPECT_NE(lines.find("VersionWidget: could not check the latest version: Failed to load changelog: HTTP 404"),
            std::string::npos)
      << lines;

  widget.button().clicked();
  auto* alert = dynamic_cast<Gtk::MessageDialog*>(shownChangelogDialog());
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->get_title(), "Changelog");
  EXPECT_EQ(alert->property_secondary_text().get_value(), "Changelog content is not available.");
  alert->response(Gtk::RESPONSE_CLOSE);
  EXPECT_TRUE(test::pumpUntil([] { return shownChangelogDialog() == nullptr; }, 1000ms));
}

TEST_F(VersionLabelTest, OneFailureIsRetriedOnce) {
  LogMark log;
  failuresLeft = 1;
  failStatus = 503;
  takeOverTimers();
  auto& shown = open(800);
  auto& widget = *Gtk::manage(new VersionWidget("1.2.0", server.url("/CHANGELOG.md")));
  shown.appBar()->pack_start(widget, false, false);
  ASSERT_TRUE(endRetryWait(log, "Failed to load changelog: HTTP 503"));
  ASSERT_TRUE(test::pumpUntil([&] { return widget.status() != VersionStatus::checking; }, 10000ms));
  EXPECT_EQ(widget.status(), VersionStatus::current);
  EXPECT_EQ(served.load(), 2);
}

TEST_F(VersionLabelTest, BadChangelogsAndVersionsEndUnknown) {
  struct Case {
    const char* name;
    std::string version;
    std::string body;
    // The reason expected after the fixed part of the log line.
    const char* why;
  } cases[] = {
      {"empty", "1.0.0", "", "The changelog was empty"},
      {"no headings", "1.0.0", "# Changelog\n\nNothing yet.", "No `[version date]` entries found in the changelog"},
      {"no digit", "unknown", twoReleases, "The app reported no usable version: \"unknown\""},
  };
  for (const auto& c : cases) {
    // A fresh mark per case, so lines of an earlier case cannot satisfy this one.
    LogMark log;
    body = c.body;
    served = 0;
    auto& widget = label(c.version);
    EXPECT_EQ(widget.status(), VersionStatus::unknown) << c.name;
    EXPECT_NE(log.text().find(std::string(": could not check the latest version: ") + c.why), std::string::npos)
        << c.name << ": " << log.text();
    // A version without a digit is turned down before any request. The other two cases fetch once:
    // a changelog that loads but cannot be used is not retried.
    EXPECT_EQ(served.load(), c.version == "unknown" ? 0 : 1) << c.name;
    // Ends this case's label before the server's body changes for the next.
    closeWindow();
  }
}

TEST_F(VersionLabelTest, AFailedConnectionIsRetriedAndEndsUnknown) {
  const std::string port = std::to_string(test::freeLoopbackPort());
  const std::string closed = "http://127.0.0.1:" + port + "/CHANGELOG.md";
  LogMark log;
  takeOverTimers();
  auto& shown = open(800);
  auto* widget = Gtk::manage(new VersionWidget("1.0.0", closed));
  shown.appBar()->pack_start(*widget, false, false);
  ASSERT_TRUE(endRetryWait(log, "Could not connect to 127.0.0.1:" + port)) << log.text();
  EXPECT_TRUE(test::pumpUntil([&] { return widget->status() == VersionStatus::unknown; }, 10000ms));
}

TEST_F(VersionLabelTest, TappingOpensTheChangelogWhoseButtonsWork) {
  auto& widget = label("1.1.0");
  ASSERT_EQ(widget.status(), VersionStatus::outdated);
  widget.button().clicked();
  // The cast tells the real changelog dialog from the message shown when there is no text.
  auto* dialog = dynamic_cast<ChangelogDialog*>(shownChangelogDialog());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->heading().get_text(), "Changelog");
  EXPECT_EQ(dialog->headerClose().get_tooltip_text(), "Close");
  // The first block is the "# Changelog" heading, turned into Pango markup.
  EXPECT_EQ(dialog->content().labels().front()->get_label(), "<b>Changelog</b>");
  // Not a GitHub address: the page opens as "Open changelog".
  ASSERT_NE(dialog->openButton(), nullptr);
  EXPECT_EQ(dialog->openButton()->get_accessible()->get_name(), "Open changelog");
  dialog->openButton()->clicked();
  // The fake launcher records the address, so no browser is started.
  EXPECT_EQ(fakes.urlLauncher->launched, (std::vector<std::string>{server.url("/CHANGELOG.md")}));
  EXPECT_NE(shownChangelogDialog(), nullptr) << "opening the page keeps the dialog";
  dialog->headerClose().clicked();
  EXPECT_TRUE(test::pumpUntil([] { return shownChangelogDialog() == nullptr; }, 1000ms));

  // Opened a second time to try the other close button. The pointer has to be fetched again,
  // because the first dialog is gone.
  widget.button().clicked();
  dialog = dynamic_cast<ChangelogDialog*>(shownChangelogDialog());
  ASSERT_NE(dialog, nullptr);
  dialog->closeButton()->clicked();
  EXPECT_TRUE(test::pumpUntil([] { return shownChangelogDialog() == nullptr; }, 1000ms));
  // Only the text is checked for a GitHub address; nothing is opened or fetched.
  EXPECT_EQ(ChangelogDialog::openButtonText("https://github.com/fenwright/nightdial/blob/main/CHANGELOG.md"),
            "View on GitHub");
  EXPECT_EQ(served.load(), 1) << "tapping fetches nothing";
}

// The wide app bar shows the label before its buttons; rebuilding the bar
// (here for a new theme) keeps its check, and a narrow spell ends it.
TEST_F(VersionLabelTest, TheWideBarKeepsOneCheckAcrossRebuilds) {
  ::setenv("NIGHTDIAL_CHANGELOG_URL", server.url("/CHANGELOG.md").c_str(), 1);
  // The label's date below comes from this one entry: 20261220 becomes "20 Dec 2026".
  body = "## [0.1.0 20261220] First release\n";
  // The lambda builds the scaffold and moves its window into the fixture's list, which keeps the
  // window, and so the returned reference, alive.
  auto& scaffold = [&]() -> SolidScaffold& {
    auto window = std::make_unique<test::ScaffoldWindow>(800, 480);
    SolidAppBarConfig config = appBarConfig();
    config.versionConfig.changelogUrl = server.url("/CHANGELOG.md");
    auto* made = Gtk::manage(new SolidScaffold(menu(), config, SolidThemeToggleConfig{}, aboutConfig()));
    window->add(*made);
    window->show_all();
    test::ScaffoldWindow::settleAt(*made, 800);
    windows.push_back(std::move(window));
    return *made;
  }();
  auto* label = dynamic_cast<VersionWidget*>(scaffold.appBar()->versionLabel());
  ASSERT_NE(label, nullptr);
  // The check has to end before the theme changes, so that a second request afterwards could only
  // come from the rebuild.
  EXPECT_TRUE(test::pumpUntil([&] { return label->status() == VersionStatus::current; }));
  EXPECT_EQ(label->label().get_text(), "Version 0.1.0 - 20 Dec 2026");
  solidThemeNotifier().setThemeMode(ThemeMode::dark);
  settle();
  // Asked for again because the rebuild may have replaced the widget; the old pointer is not used
  // from here on.
  auto* rebuilt = dynamic_cast<VersionWidget*>(scaffold.appBar()->versionLabel());
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(rebuilt->status(), VersionStatus::current) << "the rebuilt bar shows the same check";
  // Still the one request from before the theme change.
  EXPECT_EQ(served.load(), 1);
  ASSERT_TRUE(window().resizeTo(scaffold, 500, 480));
  EXPECT_EQ(scaffold.appBar()->versionLabel(), nullptr) << "no label on a narrow bar";
  ASSERT_TRUE(window().resizeTo(scaffold, 800, 480));
  // Two in total: one for the first wide spell and one for the label made after the narrow one.
  EXPECT_TRUE(test::pumpUntil([&] { return served.load() == 2; })) << "a new label checks anew";
  ::unsetenv("NIGHTDIAL_CHANGELOG_URL");
}

}  // namespace
}  // namespace nightdial
