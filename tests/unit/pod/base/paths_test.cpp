#include "pod/base/paths.h"

#include <gtest/gtest.h>

#include "tests/unit/pod/pod_test_support.h"

namespace nightdial {
namespace {

using testing::ScopedLogin;
using testing::testOrigin;
using testing::testWebId;

const std::string pod = testOrigin + "/alice/";

TEST(PodPaths, UrlsOfPodRelativePaths) {
  ScopedLogin login;
  EXPECT_EQ(getFileUrl("nightdial/encryption/enc-keys.ttl"), pod + "nightdial/encryption/enc-keys.ttl");
  EXPECT_EQ(getDirUrl("nightdial/data"), pod + "nightdial/data/");
  EXPECT_EQ(getDirUrl("nightdial/data/"), pod + "nightdial/data/");
  EXPECT_EQ(getFileUrl("nightdial/data/"), pod + "nightdial/data/") << "never adds, never removes a slash";
  // An explicit WebID wins over the session's; the default port is dropped
  // like any URL library's origin does, another one is kept.
  EXPECT_EQ(getFileUrl("x.ttl", "https://localhost:443/bob/profile/card#me"), "https://localhost/bob/x.ttl");
  EXPECT_EQ(getFileUrl("x.ttl", "http://localhost:8080/bob/card#me"), "http://localhost:8080/bob/x.ttl");
  EXPECT_EQ(getFileUrl("x.ttl", "http://[::1]:3000/bob/card#me"), "http://[::1]:3000/bob/x.ttl");
}

// Names are percent-encoded once where the URL is built, and read back
// decoded.
TEST(PodPaths, NamesInUrlsArePercentEncodedOnce) {
  ScopedLogin login;
  const std::pair<std::string, std::string> cases[] = {
      {"nightdial/data/my notes.ttl", "nightdial/data/my%20notes.ttl"},
      // A path holds names decoded: a "%" is a percent sign of the name.
      {"nightdial/data/my%20notes.ttl", "nightdial/data/my%2520notes.ttl"},
      {"nightdial/data/a%41 #1.ttl", "nightdial/data/a%2541%20%231.ttl"},
      {"nightdial/data/caf\xC3\xA9.ttl", "nightdial/data/caf%C3%A9.ttl"},
      {"nightdial/data/what?#.ttl", "nightdial/data/what%3F%23.ttl"},
      {"nightdial/data/100%.txt", "nightdial/data/100%25.txt"},
  };
  for (const auto& [path, encoded] : cases) {
    EXPECT_EQ(getFileUrl(path), pod + encoded) << path;
    EXPECT_EQ(generateResourceUrlFromPath(PathType::relativeToPod, path), pod + encoded) << path;
    EXPECT_EQ(getFileUrl(extractResourcePathFromUrl(getFileUrl(path))), pod + encoded) << "round trip: " << path;
  }
  EXPECT_EQ(extractResourcePathFromUrl(pod + "nightdial/data/caf%C3%A9%20au%20lait.ttl"),
            "nightdial/data/caf\xC3\xA9 au lait.ttl");
  EXPECT_EQ(getDirUrl("nightdial/my data"), pod + "nightdial/my%20data/");
  // A container lists names encoded; their decoded form is the path.
  EXPECT_EQ(decodedListedPath("odd%20names/my%20file%20%C3%A4%231%2541.ttl"), "odd names/my file \xC3\xA4#1%41.ttl");
  EXPECT_EQ(getFileUrl("nightdial/data/" + decodedListedPath("a%2541.ttl")), pod + "nightdial/data/a%2541.ttl");
  EXPECT_THROW(decodedListedPath("a%2Fb.ttl"), PodPathError);
  EXPECT_EQ(generateResourceUrlFromPath(PathType::relativeToData, "my notes.ttl"),
            pod + "nightdial/data/my%20notes.ttl");
}

TEST(PodPaths, WebIdFailures) {
  {
    ScopedLogin loggedOut(std::nullopt);
    EXPECT_THROW(getFileUrl("a.ttl"), PodPathError);
    EXPECT_THROW(filenameToResourceUrl("a.ttl", true, false), PodPathError);
  }
  ScopedLogin login;
  auto message = [](const std::string& webId) {
    try {
      getFileUrl("a.ttl", webId);
    } catch (const PodPathError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message("not a url"), "WebID is null");
  EXPECT_EQ(message(""), "WebID is null");
  EXPECT_EQ(message("http://localhost:3000/%zz/card#me"), "WebID is null");
  EXPECT_EQ(message("http://localhost:3000"), "Invalide WebID (http://localhost:3000)");
  EXPECT_EQ(message("http://localhost:3000/"), "Invalide WebID (http://localhost:3000/)");
}

TEST(PodPaths, ResourcePathsFromUrls) {
  ScopedLogin login;
  EXPECT_EQ(extractResourcePathFromUrl(pod + "nightdial/data/a.ttl"), "nightdial/data/a.ttl");
  EXPECT_EQ(extractResourcePathFromUrl(pod + "nightdial/data", false), "nightdial/data/");
  EXPECT_EQ(extractResourcePathFromUrl(pod + "nightdial/data/", false), "nightdial/data/");
  EXPECT_EQ(extractResourcePathFromUrl(pod + "nightdial/data/my%20notes.ttl"), "nightdial/data/my notes.ttl");
  EXPECT_EQ(extractResourcePathFromUrl(pod), "");
  EXPECT_THROW(extractResourcePathFromUrl("nightdial/data/a.ttl"), PodPathError);

  EXPECT_EQ(generateWebIdFromResourceUrl(pod + "nightdial/data/a.ttl"), testWebId);
  EXPECT_THROW(generateWebIdFromResourceUrl(testOrigin + "/"), PodPathError);
}

TEST(PodPaths, AccessListUrls) {
  struct Case {
    std::string url;
    bool isFile;
    std::string acl;
  } cases[] = {
      {pod + "nightdial/data/", false, pod + "nightdial/data/.acl"},
      {pod + "nightdial/data", false, pod + "nightdial/data/.acl"},
      {pod + "nightdial/data/a.ttl", true, pod + "nightdial/data/a.ttl.acl"},
      {pod + "nightdial/data/a.ttl.acl", true, pod + "nightdial/data/a.ttl.acl"},
      {pod + "nightdial/data/.acl", false, pod + "nightdial/data/.acl"},
  };
  for (const auto& c : cases) EXPECT_EQ(getResAclFile(c.url, c.isFile), c.acl) << c.url;
}

TEST(PodPaths, AppFolderNameFromTheAppName) {
  EXPECT_EQ(AppInfo("  Night  Dial ", "1.2.3").canonicalName(), "night_dial");
  EXPECT_EQ(AppInfo("\tÉté\n\nClock", "1").canonicalName(), "été_clock");

  setAppDirName("", AppInfo("  Night  Dial ", "1.2.3"));
  EXPECT_EQ(appDirName(), "night_dial");
  EXPECT_EQ(getEncKeyPath(), "night_dial/encryption/enc-keys.ttl");
  setAppDirName("My App");
  EXPECT_EQ(appDirName(), "My App") << "a given name is taken unchanged";
  setAppDirName("nightdial");

  EXPECT_EQ(AppInfo::current().canonicalName(), "nightdial");
  EXPECT_EQ(AppInfo::current().getAppNameVersion().first, AppInfo::current().name());
}

TEST(PodPaths, FolderAndFileLayout) {
  ScopedLogin login;
  EXPECT_EQ(generateDefaultFolders(),
            (std::vector<std::string>{"nightdial", "nightdial/sharing", "nightdial/shared", "nightdial/data",
                                      "nightdial/encryption", "nightdial/logs", "nightdial/notifications",
                                      "nightdial/profile"}));
  const auto defaults = generateDefaultFiles();
  std::vector<std::pair<std::string, std::vector<std::string>>> files(defaults.begin(), defaults.end());
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected{
      {"nightdial/sharing", {"public-key.ttl", "public-key.ttl.acl"}},
      {"nightdial/logs", {"permissions-log.ttl", "permissions-log.ttl.acl"}},
      {"nightdial/shared", {".acl"}},
      {"nightdial/encryption", {"enc-keys.ttl", "ind-keys.ttl"}},
      {"nightdial/notifications", {".acl"}},
      {"nightdial/profile", {".acl"}},
  };
  EXPECT_EQ(files, expected);
  EXPECT_EQ(getIndKeyPath(), "nightdial/encryption/ind-keys.ttl");
  EXPECT_EQ(getPubKeyPath(), "nightdial/sharing/public-key.ttl");
  EXPECT_EQ(getPubIndKeyPath(), "nightdial/sharing/public-ind-keys.ttl");
  EXPECT_EQ(getAuthUserIndKeyPath(), "nightdial/sharing/auth-user-ind-keys.ttl");
  EXPECT_EQ(getSharedKeyFilePath(), "nightdial/shared/shared-keys.ttl");
  EXPECT_EQ(getPermLogFilePath(), "nightdial/logs/permissions-log.ttl");
  EXPECT_EQ(getSharedDirPath(), "nightdial/shared");
  EXPECT_EQ(getEncDirPath(), "nightdial/encryption");
}

TEST(PodPaths, ResourceUrlsByPathType) {
  ScopedLogin login;
  EXPECT_EQ(generateResourceUrlFromPath(PathType::relativeToData, "notes/a.ttl"), pod + "nightdial/data/notes/a.ttl");
  EXPECT_EQ(generateResourceUrlFromPath(PathType::relativeToApp, "logs/x.ttl"), pod + "nightdial/logs/x.ttl");
  EXPECT_EQ(generateResourceUrlFromPath(PathType::relativeToPod, "other/x.ttl"), pod + "other/x.ttl");
  EXPECT_EQ(generateResourceUrlFromPath(PathType::absoluteUrl, "http://localhost:1/x"), "http://localhost:1/x");
  EXPECT_EQ(generateResourceUrlFromPath(PathType::relativeToPod, "x", "http://localhost:3000/bob/card#me"),
            testOrigin + "/bob/x");
}

TEST(PodPaths, FileNamesToUrls) {
  ScopedLogin login;
  EXPECT_EQ(normalizeFilePath("notes/a.ttl"), "nightdial/data/notes/a.ttl");
  EXPECT_EQ(normalizeFilePath("nightdial/data/notes/a.ttl"), "nightdial/data/notes/a.ttl");
  EXPECT_EQ(normalizeFilePath("nightdial/data"), "nightdial/data");
  // Only a whole-segment match counts as "already in the data folder".
  EXPECT_EQ(normalizeFilePath("nightdial/database/x"), "nightdial/data/nightdial/database/x");

  EXPECT_EQ(filenameToResourceUrl("notes/a.ttl", true, false), pod + "nightdial/data/notes/a.ttl");
  EXPECT_EQ(filenameToResourceUrl("notes", false, false), pod + "nightdial/data/notes/");
  EXPECT_EQ(filenameToResourceUrl("http://localhost:3000/bob/x", true, false), "http://localhost:3000/bob/x");
  EXPECT_EQ(filenameToResourceUrl("notes/a.ttl", true, true), "notes/a.ttl");

  EXPECT_EQ(getExtDirUrl(pod + "nightdial/data/sub/a.ttl", "data"), pod + "nightdial/data/");
  EXPECT_EQ(getExtDirUrl(pod + "nightdial/data/", "nightdial/data/"), pod + "nightdial/data/");
  EXPECT_EQ(getExtDirUrl(pod + "nightdial/data/a.ttl", "profile"), "");
}

TEST(PodPaths, UniqueIdHashesTheJoinedTexts) {
  const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  EXPECT_EQ(getUniqueIdResUrl("a", "bc"), abc);
  EXPECT_EQ(getUniqueIdResUrl("ab", "c"), abc);
  EXPECT_EQ(getUniqueIdResUrl("", "").size(), 64u);
}

TEST(PodPaths, ProtectedFiles) {
  ScopedLogin login;
  struct Case {
    std::string path;
    bool isProtected;
  } cases[] = {
      {"nightdial/encryption/enc-keys.ttl", true},
      {"nightdial/encryption/enc-keys.ttl.acl", true},
      {"nightdial/encryption/ind-keys.ttl", true},
      {"nightdial/sharing/public-key.ttl", true},
      {"nightdial/sharing/public-ind-keys.ttl.acl", true},
      {"nightdial/sharing/auth-user-ind-keys.ttl", true},
      {"nightdial/shared/shared-keys.ttl", true},
      {"nightdial/logs/permissions-log.ttl", true},
      {"nightdial/data/.acl", true},
      {"nightdial/.acl", true},
      {"nightdial/profile/.acl", true},
      {"nightdial/data/a.ttl", false},
      {"nightdial/data/a.ttl.acl", false},
      {"nightdial/encryption/other.ttl", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isFileProtected(pod + c.path), c.isProtected) << c.path;
  // Neither escapes, empty segments, a trailing slash nor dot segments get
  // round the check.
  for (const char* path : {"nightdial/encryption/enc%2Dkeys.ttl", "nightdial//encryption/enc-keys.ttl",
                           "nightdial/encryption//enc-keys.ttl", "nightdial/encryption/enc-keys.ttl/",
                           "/nightdial/encryption/enc-keys.ttl", "nightdial/data/../encryption/enc-keys.ttl",
                           "nightdial/data//.acl", "nightdial//.acl", "nightdial/encryption/enc-keys.ttl//"}) {
    EXPECT_TRUE(isFileProtected(pod + path)) << path;
  }
  EXPECT_FALSE(isFileProtected(pod + "nightdial/data//a.ttl"));
  EXPECT_EQ(protectedFiles().size(), 7u * 2 + 8);
}

}  // namespace
}  // namespace nightdial
