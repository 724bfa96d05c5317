// The walk of the data folder that a backup lists, against a hostile Pod on
// loopback that makes its folders up as they are asked for: one sub-folder
// more at every level, or thousands of names in every folder.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/net/curl_http_client.h"
#include "pod/backup/backup_listing.h"
#include "pod/base/paths.h"
#include "pod/http/pod_http_client.h"
#include "pod/base/web_id_source.h"
#include "tests/support/loopback_server.h"
#include "tests/support/memory_pod_server.h"

namespace nightdial {
namespace {

class BackupListingTest : public ::testing::Test {
 protected:
  /// `listing(path)` gives the names a folder holds, as Turtle object list.
  void serve(std::function<std::string(const std::string& path)> listing) {
    server.server().Get(".*", [this, listing](const httplib::Request& req, httplib::Response& res) {
      ++listings;
      const std::string names = listing(req.path);
      const std::string turtle = names.empty() ? "<> a <http://www.w3.org/ns/ldp#Container> ."
                                               : "<> <http://www.w3.org/ns/ldp#contains> " + names + " .";
      res.set_content(turtle, "text/turtle");
    });
  }
  void SetUp() override {
    setAppDirName("nightdial");
    const std::string webId = server.url("/alice/profile/card#me");
    setWebIdProvider([webId] { return std::optional<std::string>(webId); });
    setPodTokenSource(std::make_shared<test::UncheckedTokens>());
    setPodHttpTransport(std::make_shared<CurlHttpClient>());
  }
  void TearDown() override {
    setPodTokenSource(nullptr);
    closePodHttpClient();
    setPodHttpTransport(nullptr);
    setWebIdProvider({});
  }

  static std::size_t depthOf(const std::string& path) {
    std::size_t slashes = 0;
    for (const char c : path) slashes += c == '/';
    return slashes;
  }

  std::string dataUrl() { return server.url("/alice/nightdial/data/"); }

  test::LoopbackServer server;
  std::atomic<int> listings{0};
};

TEST_F(BackupListingTest, APodThatListsOneMoreFolderAtEveryLevelStopsTheWalkWithAClearError) {
  // A sub-folder in every folder, down to thousands of levels.
  serve([](const std::string& path) { return depthOf(path) < 5000 ? std::string("<d/>, <f.ttl>") : std::string(); });
  std::vector<BackupListedFile> files;
  try {
    collectBackupFiles(dataUrl(), "", files);
    FAIL() << "walked " << listings.load() << " levels";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("The data folder nests deeper than 64 folders"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(listings.load(), 65);
}

TEST_F(BackupListingTest, APodWithThousandsOfNamesInEveryFolderStopsTheWalkWithAClearError) {
  std::string wide;
  for (int i = 0; i < 1000; ++i) wide += "<f" + std::to_string(i) + ".ttl>, ";
  for (int i = 0; i < 10; ++i) wide += std::string(i ? ", " : "") + "<d" + std::to_string(i) + "/>";
  // Three levels of ten folders of a thousand files: some 112,000 names.
  serve([&](const std::string& path) { return depthOf(path) < 7 ? wide : std::string(); });
  std::vector<BackupListedFile> files;
  try {
    collectBackupFiles(dataUrl(), "", files);
    FAIL() << "listed " << files.size() << " files";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("The data folder holds more than 100000 files and folders"),
              std::string::npos)
        << e.what();
  }
  EXPECT_LE(files.size(), 100000u);
}

TEST_F(BackupListingTest, TheWalkGoesDepthFirstInListedOrder) {
  serve([](const std::string& path) -> std::string {
    if (path.ends_with("/data/")) return "<a.ttl>, <x/>, <.big.bin.chunks/>, <big.bin.ttl>, <y/>, <a.ttl.acl>";
    if (path.ends_with("/data/x/")) return "<b.ttl>, <z/>";
    if (path.ends_with("/data/x/z/")) return "<c.ttl>";
    if (path.ends_with("/data/y/")) return "<d.ttl>";
    return "";
  });
  std::vector<BackupListedFile> files;
  collectBackupFiles(dataUrl(), "", files);
  std::vector<std::string> paths;
  for (const auto& file : files) paths.push_back(file.path + (file.large ? " (large)" : ""));
  EXPECT_EQ(paths, (std::vector<std::string>{"big.bin (large)", "a.ttl", "x/b.ttl", "x/z/c.ttl", "y/d.ttl"}));
}

}  // namespace
}  // namespace nightdial
