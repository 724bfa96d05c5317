// The set-up wizard's texts, the app's display name and the base and
// entries of the resource list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/services/initial_setup/initial_setup_texts.h"
#include "frame/services/initial_setup/resource_list.h"
#include "frame/services/login/login_announcements.h"
#include "frame/views/icons/material_icon_names.h"
#include "frame/views/initial_setup/initial_setup_style.h"

namespace nightdial {
namespace {

// Two changes can meet in one name: "notepod" gets a capital first letter and a capital in its
// closing "pod". For "pod" both fall on the same letter. An accented first letter takes two bytes
// in UTF-8, so C3 A9 has to become C3 89 as one character.
TEST(AppDisplayName, EmptyCapitalisedAndFinalPod) {
  struct Case {
    std::string name;
    std::string shown;
  } cases[] = {
      {"", "the App"},
      {"nightdial", "Nightdial"},
      {"notepod", "NotePod"},
      {"keypod", "KeyPod"},
      {"pod", "Pod"},
      {"Podcast", "Podcast"},        // "pod" only at the end
      {"podium", "Podium"},          // nor at the start
      {"mypods", "Mypods"},          // nor before another letter
      {"NotePOD", "NotePOD"},        // the end is matched as written
      {"\xC3\xA9lan", "\xC3\x89lan"},  // "élan": the first character, not its first byte
      {"x", "X"},
  };
  for (const auto& c : cases) EXPECT_EQ(appDisplayName(c.name), c.shown) << c.name;
}

TEST(InitialSetupTexts, MessagesAndTooltipsWordForWord) {
  // These functions take the display name ready-made and insert it unchanged; capitalising it is
  // the job of appDisplayName.
  EXPECT_EQ(initialStructureSnackbarMsg("Nightdial"),
            "The Pod is not initialised for the Nightdial app. Setting up your Pod...");
  EXPECT_EQ(initialUpdateSnackbarMsg("Nightdial"), "The Pod needs updating for the Nightdial app.");
  EXPECT_EQ(initialStructureTitleLine3("Nightdial"), "for Nightdial");
  EXPECT_EQ(initialStructureMsg("Nightdial", "localhost"),
            "This is the first time you are using Nightdial to connect to your Personal Online Datastore (Pod) on "
            "the Solid server localhost. A security key is required to encrypt and protect your data stored by this "
            "app in your Pod. Please remember this security key as it is required to access the data created "
            "through Nightdial.");
  // A blank server name leaves the server out.
  for (const std::string blank : {"", "  "}) {
    EXPECT_EQ(initialStructureMsg("the App", blank),
              "This is the first time you are using the App to connect to your Personal Online Datastore (Pod). A "
              "security key is required to encrypt and protect your data stored by this app in your Pod. Please "
              "remember this security key as it is required to access the data created through the App.");
  }
  EXPECT_EQ(initialUpdateMsg("Nightdial"),
            "The Nightdial app data stored in your Pod needs to be updated to support new features.Please provide "
            "your existing security key to authorise the update. None of your existing files will be lost \u2014 the "
            "update only adds newly required folders and files.");
  EXPECT_EQ(submitButtonTooltip("Nightdial"),
            "**Submit**\n\nTap here once you have provided your security key. This will record the key and create "
            "the Pod folder for Nightdial.");
  EXPECT_EQ(resourcesButtonTooltip("Nightdial"),
            "**Resources**\n\nTap here to list all of the Nightdial resources that will be created to initialise "
            "your Pod.");
  EXPECT_EQ(logoutButtonTooltip("Nightdial"),
            "**Logout**\n\nTap here to logout from your connection to your Pod on the Solid server. Next time you "
            "start Nightdial you will need to log into the server again.");
}

TEST(InitialSetupTexts, LoginAnnouncementUsesTheDisplayName) {
  // The announcement takes the raw app name, so "notepod" must come out as "NotePod". The flag
  // picks the text: true for an update, false for a first set-up.
  EXPECT_EQ(podSetupAnnouncement("notepod", true), initialUpdateSnackbarMsg("NotePod"));
  EXPECT_EQ(podSetupAnnouncement("", false), initialStructureSnackbarMsg("the App"));
}

// Entries are shown relative to the base, sorted, with folders and files in one list. When folders
// are given the shortest one is the base, and an entry equal to the base is dropped, so a lone
// "shared/" folder leaves just ".acl".
TEST(ResourceList, BaseAndEntries) {
  const std::string app = "http://localhost:3000/alice/nightdial/";
  struct Case {
    const char* what;
    std::vector<std::string> folders;
    std::vector<std::string> files;
    std::string base;
    std::vector<std::string> names;
  } cases[] = {
      {"a new Pod: the app folder is the base and is not listed itself",
       {app, app + "data/", app + "encryption/", app + "shared/"},
       {app + "encryption/enc-keys.ttl", app + "shared/.acl", app + "data/.acl"},
       app,
       {"data/", "data/.acl", "encryption/", "encryption/enc-keys.ttl", "shared/", "shared/.acl"}},
      {"only files: the shortest file without its last two segments",
       {},
       {app + "notifications/.acl", app + "logs/permissions-log.ttl"},
       app,
       {"logs/permissions-log.ttl", "notifications/.acl"}},
      {"one folder below the app folder is the base",
       {app + "shared/"},
       {app + "shared/.acl"},
       app + "shared/",
       {".acl"}},
      {"a URL outside the base is left out, repeats once",
       {},
       {app + "data/a.ttl", app + "data/a.ttl", "http://localhost:3000/bob/nightdial/data/other.ttl"},
       app,
       {"data/a.ttl"}},
      {"a file just under the server keeps the server as its base",
       {},
       {"http://h/x.ttl"},
       "http://h/",
       {"x.ttl"}},
      {"nothing missing", {}, {}, "", {}},
  };
  for (const auto& c : cases) {
    // Both lists may be empty; the result is then an empty base with no names, not an error.
    const ResourceList list = buildResourceList(c.folders, c.files);
    EXPECT_EQ(list.base, c.base) << c.what;
    EXPECT_EQ(list.names, c.names) << c.what;
  }
}

// An icon without a glyph would be drawn as blank space.
TEST(InitialSetupIcons, EveryIconHasItsOwnGlyph) {
  for (const char* name : setupStyle::setupIcons::all) {
    // Compared with the name itself and not just tested for a value, so an icon drawn through the
    // fallback to another style fails too.
    EXPECT_EQ(resolveMaterialIconName(name), std::optional<std::string>(name)) << name;
  }
}

}  // namespace
}  // namespace nightdial
