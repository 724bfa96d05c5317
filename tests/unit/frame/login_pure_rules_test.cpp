// The login screen's rules that need no widget: completing a known server,
// the layout for a width, the set-up announcements and the texts of the
// secure-storage alert.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frame/services/login/login_announcements.h"
#include "frame/views/login/secure_storage_error_content.h"
#include "frame/views/login/server_autocomplete.h"
#include "frame/views/login/solid_login_layout.h"

namespace nightdial {
namespace {

const std::vector<std::string> known{"https://solidcommunity.net", "https://solidweb.org", "https://inrupt.net",
                                     "https://login.inrupt.com", "https://teamid.live"};

TEST(LoginAutocomplete, CompletesOnlyAPrefixThatOneKnownServerHas) {
  struct Case {
    std::string typed;
    std::optional<std::string> completion;
  };
  const std::vector<Case> cases{
      {"https://solidc", "https://solidcommunity.net"},
      {"HTTPS://SOLIDW", "https://solidweb.org"},  // case does not matter
      {"https://solid", std::nullopt},               // shared by two
      {"https://", std::nullopt},                    // shared by all
      {"https://teamid.live", std::nullopt},         // already complete
      {"https://TEAMID.LIVE", std::nullopt},         // complete, other case
      {"https://example.org", std::nullopt},         // no known server
      {"", std::nullopt},
      {"https://login.", "https://login.inrupt.com"},
  };
  for (const auto& c : cases) EXPECT_EQ(completeServer(c.typed, known), c.completion) << c.typed;
}

TEST(LoginLayout, BreakpointsDecideArrangementAndMargins) {
  struct Case {
    int width;
    bool sideBySide;
    int margin;
  };
  const std::vector<Case> cases{
      {1200, true, 60},   // wide: picture and panel side by side, 5%
      {1175, true, 58},   // the first wide width
      {1174, false, 293}, // narrow: 25%
      {1000, false, 250},
      {750, false, 187},  // the first narrow width
      {749, false, 37},   // very narrow: 5%
      {700, false, 35},
  };
  for (const auto& c : cases) {
    const auto layout = SolidLoginLayout::forWidth(c.width);
    EXPECT_EQ(layout.sideBySide, c.sideBySide) << c.width;
    EXPECT_EQ(layout.sideMargin, c.margin) << c.width;
  }
  const auto wide = SolidLoginLayout::forWidth(1200);
  EXPECT_EQ(wide.pictureWidth, 700);  // 7 of 12 parts
  EXPECT_EQ(wide.panelColumnWidth, 500);
  EXPECT_EQ(SolidLoginLayout::forWidth(1000).panelColumnWidth, 1000);
}

TEST(LoginAnnouncements, NameTheAppAndTellUpdateFromSetUp) {
  EXPECT_EQ(podSetupAnnouncement("nightdial", true), "The Pod needs updating for the Nightdial app.");
  EXPECT_EQ(podSetupAnnouncement("", false),
            "The Pod is not initialised for the the App app. Setting up your Pod...");

  PodStructure missingKey{false, {}, {"nightdial/encryption/enc-keys.ttl"}, {}, {"enc-keys.ttl"}};
  PodStructure missingLog{false, {}, {"nightdial/logs/permissions-log.ttl"}, {}, {"permissions-log.ttl"}};
  EXPECT_FALSE(podNeedsOnlyUpdate(missingKey));
  EXPECT_TRUE(podNeedsOnlyUpdate(missingLog));
}

TEST(SecureStorageErrorContent, ChoosesSnapLockedOrDetails) {
  const std::string apparmor =
      "AppArmor denied the call to org.freedesktop.Secret.Service from the snap";
  const auto snap = secureStorageErrorContent(apparmor, "nightdial");
  ASSERT_TRUE(snap.command.has_value());
  EXPECT_EQ(*snap.command, "sudo snap connect nightdial:password-manager-service");
  EXPECT_EQ(snap.text.rfind("This app is installed as a snap", 0), 0u);
  EXPECT_EQ(snap.textAfterCommand.rfind("Then start nightdial again.", 0), 0u);

  // The same error outside a snap is only shown as it is.
  const auto plain = secureStorageErrorContent(apparmor, "");
  EXPECT_FALSE(plain.command.has_value());
  EXPECT_EQ(plain.text,
            "The app could not read or write the system secure storage, so login cannot continue.\n\nDetails:\n" +
                apparmor);

  const auto locked = secureStorageErrorContent("org.freedesktop.Secret.Error.IsLocked: KeyringLocked", "nightdial");
  EXPECT_FALSE(locked.command.has_value());
  EXPECT_EQ(locked.text.rfind("Your system keyring is locked, so saved login credentials cannot be read.", 0), 0u);
  EXPECT_NE(locked.text.find("File \u2192 New \u2192 Password Keyring, name it \"Login\","), std::string::npos);
}

}  // namespace
}  // namespace nightdial
