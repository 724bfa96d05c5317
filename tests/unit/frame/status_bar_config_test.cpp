/*
 * Checks the values behind the status bar without building any widget. A WebID is turned into a
 * server address and a short label, the login texts depend on whether a WebID is present, and the
 * width of the bar selects one of three layouts.
 */
#include <gtest/gtest.h>

#include "frame/views/status_bar/solid_status_bar_config.h"
#include "frame/views/word_wrap.h"

namespace nightdial {
namespace {

TEST(SolidServerInfo, FromWebId) {
  struct Case {
    const char* webId;
    const char* serverUrl;
    const char* label;
  };
  // The address keeps scheme and port, while the label of a parsed WebID drops both and adds the
  // first part of the path. With port 8443 the address ends in :8443 but the label is still
  // pods.example.org/alice. A text that cannot be taken apart serves as both.
  const Case cases[] = {
      // Parsed: the parser's server address and display form.
      {"https://pods.example.org/alice/profile/card#me", "https://pods.example.org", "pods.example.org/alice"},
      {"https://pods.example.org:8443/alice/profile/card#me", "https://pods.example.org:8443",
       "pods.example.org/alice"},
      {"http://localhost:3000/bob/profile/card#me", "http://localhost:3000", "localhost/bob"},
      // scheme://host/path that the parser rejects: the part before the
      // path.
      {"https://bad%zz/carol/profile/card#me", "https://bad%zz", "bad%zz/carol"},
      {"https://exa mple.org/dave", "https://exa mple.org", "exa mple.org/dave"},
      // Two pieces only, or none: the text itself.
      {"pods.example.org/erin", "pods.example.org/erin", "pods.example.org/erin"},
      {"frank", "frank", "frank"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.webId);
    const auto info = SolidServerInfo::fromWebId(c.webId);
    EXPECT_EQ(info.serverUrl, c.serverUrl);
    EXPECT_EQ(info.label, c.label);
  }
}

TEST(SolidServerInfo, TooltipNamesTheServer) {
  const auto info = SolidServerInfo::fromWebId("https://pods.example.org/alice/profile/card#me");
  // The text is compared after wordWrap, so a change to the wrapping can fail here as well as a
  // change to the wording.
  EXPECT_EQ(wordWrap(info.tooltipText()),
            "**Pod**\n\n\nhttps://pods.example.org - this is your selected Solid Server. You can tap here to open the "
            "server in your browser.  The Solid Server hosts your Data Vault and manages your personal online "
            "datastore (Pod) where your app data is stored securely and often encrypted (depending on your app).");
}

TEST(SolidLoginStatus, TextsFollowTheWebId) {
  SolidLoginStatus out;
  EXPECT_FALSE(out.isLoggedIn());
  EXPECT_EQ(out.displayText(), "Not Logged In");
  EXPECT_EQ(wordWrap(out.tooltipText()),
            "**Login Status**\n\n\nYou are currently **not** logged in.  To read and write your private data from "
            "your Pod on your Solid Server you need to be logged in. Tap here to log in.");
  // An empty WebID counts as logged out, just like a missing one.
  SolidLoginStatus empty{std::string(), {}};
  EXPECT_FALSE(empty.isLoggedIn());
  EXPECT_EQ(empty.displayText(), "Not Logged In");

  SolidLoginStatus in{std::string("https://pods.example.org/alice/profile/card#me"), {}};
  EXPECT_TRUE(in.isLoggedIn());
  EXPECT_EQ(in.displayText(), "Logged In");
  EXPECT_EQ(in.tooltipText(), in.loggedInTooltipContent());
  // The text ends with the whole WebID, not the shorter server address that SolidServerInfo would
  // give.
  EXPECT_EQ(wordWrap(in.tooltipText()),
            "**Login Status**\n\n\nYou are currently logged in to your Pod on your Solid Server and so your data is "
            "privately accessible from your Pod.  Tap here to log out from the Solid Server "
            "https://pods.example.org/alice/profile/card#me.");
}

TEST(SolidStatusBarLayout, FollowsTheWidth) {
  // Each limit belongs to the wider layout: below 600 is narrow, from 600 to below 800 is medium,
  // and 800 and above is wide. The 599.5 shows that the width is not rounded before it is
  // compared.
  const std::pair<double, SolidStatusBarLayout> cases[] = {
      {0, SolidStatusBarLayout::narrow},    {599, SolidStatusBarLayout::narrow},
      {599.5, SolidStatusBarLayout::narrow}, {600, SolidStatusBarLayout::medium},
      {799, SolidStatusBarLayout::medium},  {800, SolidStatusBarLayout::wide},
      {1920, SolidStatusBarLayout::wide},
  };
  for (const auto& [width, layout] : cases) EXPECT_EQ(statusBarLayoutFor(width), layout) << width;
}

}  // namespace
}  // namespace nightdial
