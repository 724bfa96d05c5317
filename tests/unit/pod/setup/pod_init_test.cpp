// The Pod structure test, the set-up of a Pod and the Pod-initialised flag,
// against a Pod in memory on loopback and the real key layer.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>

#include "platform/fake/memory_secure_store.h"
#include "platform/net/curl_http_client.h"
#include "pod/acl/acl_reader.h"
#include "pod/keys/key_manager.h"
#include "pod/base/paths.h"
#include "pod/base/pod_exceptions.h"
#include "pod/http/pod_http_client.h"
#include "pod/setup/pod_init.h"
#include "pod/setup/pod_init_flag.h"
#include "pod/setup/pod_structure.h"
#include "pod/base/web_id_source.h"
#include "tests/support/memory_pod_server.h"
#include "tests/unit/pod/scoped_key_store.h"

namespace nightdial {
namespace {

using Req = test::MemoryPodServer::Request;

class PodInitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setAppDirName("nightdial");
    const std::string webId = pod.webId();
    setWebIdProvider([webId] { return std::optional<std::string>(webId); });
    setPodTokenSource(std::make_shared<test::UncheckedTokens>());
    setPodHttpTransport(std::make_shared<CurlHttpClient>());
    pod.seed("/alice/profile/card", "<#me> a <http://xmlns.com/foaf/0.1/Person>.");
  }
  void TearDown() override {
    setPodTokenSource(nullptr);
    closePodHttpClient();
    setPodHttpTransport(nullptr);
    setWebIdProvider({});
  }

  PodStructureCheck structure() { return initialStructureTest(generateDefaultFolders(), generateDefaultFiles()); }

  /// Every default folder and file in place, the keys made from `key`;
  /// then the device forgets the key, as a new device would not have it.
  void setUpFully(const std::string& key) {
    const PodStructureCheck fresh = structure();
    initPod(key, fresh.folders, fresh.files, *store);
    KeyManager::instance().clear();
  }

  std::string app(const std::string& rest) const { return "/alice/nightdial/" + rest; }

  test::MemoryPodServer pod;
  std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
  test::ScopedKeyStore keyState{store};
  const std::string flagName = "_pod_init_done_nightdial_" + pod.webId();
};

const std::vector<std::string> kDefaultFolderNames = {"nightdial",      "nightdial/sharing", "nightdial/shared",
                                                      "nightdial/data", "nightdial/encryption", "nightdial/logs",
                                                      "nightdial/notifications", "nightdial/profile"};
const std::vector<std::string> kDefaultFileNames = {"public-key.ttl",          "public-key.ttl.acl", "permissions-log.ttl",
                                                    "permissions-log.ttl.acl", ".acl",               "enc-keys.ttl",
                                                    "ind-keys.ttl",            ".acl",               ".acl"};

TEST_F(PodInitTest, AFreshPodListsEveryFolderAndFileInTheDefaultOrder) {
  const PodStructureCheck result = structure();
  EXPECT_FALSE(result.allPresent);
  EXPECT_EQ(result.folderNames, kDefaultFolderNames);
  EXPECT_EQ(result.fileNames, kDefaultFileNames);
  ASSERT_EQ(result.folders.size(), 8u);
  EXPECT_EQ(result.folders[0], pod.url(app("")));
  EXPECT_EQ(result.folders[7], pod.url(app("profile/")));
  ASSERT_EQ(result.files.size(), 9u);
  EXPECT_EQ(result.files[0], pod.url(app("sharing/public-key.ttl")));
  EXPECT_EQ(result.files[4], pod.url(app("shared/.acl")));
  EXPECT_EQ(result.files[8], pod.url(app("profile/.acl")));
  EXPECT_FALSE(isPodUpdateMode(result));
}

TEST_F(PodInitTest, OnlyANotFoundAnswerCountsAsMissing) {
  // 403 and any other answer count as present.
  pod.setInterceptor([this](const std::string&, const std::string& path) -> std::optional<int> {
    if (path == app("sharing/")) return 403;
    if (path == app("logs/permissions-log.ttl")) return 401;
    if (path == app("profile/.acl")) return 500;
    return std::nullopt;
  });
  const PodStructureCheck result = structure();
  EXPECT_EQ(std::count(result.folderNames.begin(), result.folderNames.end(), "nightdial/sharing"), 0);
  EXPECT_EQ(result.folderNames.size(), 7u);
  EXPECT_EQ(std::count(result.files.begin(), result.files.end(), pod.url(app("logs/permissions-log.ttl"))), 0);
  EXPECT_EQ(std::count(result.files.begin(), result.files.end(), pod.url(app("profile/.acl"))), 0);
  EXPECT_EQ(result.files.size(), 7u);
  // What is missing still comes in the default order.
  EXPECT_EQ(result.fileNames,
            (std::vector<std::string>{"public-key.ttl", "public-key.ttl.acl", "permissions-log.ttl.acl", ".acl",
                                      "enc-keys.ttl", "ind-keys.ttl", ".acl"}));
}

TEST_F(PodInitTest, TheStatusChecksRunAtOnce) {
  // Each check is held until eight are waiting together (the loopback
  // server's smallest thread pool); checks sent one after another never get
  // there and are let go after the time limit with only one in flight.
  std::mutex mutex;
  std::condition_variable arrived;
  int inFlight = 0, most = 0;
  pod.setInterceptor([&](const std::string&, const std::string&) -> std::optional<int> {
    std::unique_lock lock(mutex);
    most = std::max(most, ++inFlight);
    arrived.notify_all();
    arrived.wait_for(lock, std::chrono::seconds(3), [&] { return most >= 8; });
    --inFlight;
    return std::nullopt;
  });
  const PodStructureCheck result = structure();
  EXPECT_GE(most, 8);
  EXPECT_EQ(result.folderNames, kDefaultFolderNames) << "the order does not depend on which answer came first";
  EXPECT_EQ(result.fileNames, kDefaultFileNames);
}

TEST_F(PodInitTest, OneFailingCheckFailsTheWholeTest) {
  // A token source that refuses one URL stands for a check that cannot be
  // sent at all.
  class RefusingTokens : public PodTokenSource {
   public:
    RequestTokens tokensFor(const std::string& url, const std::string& method) override {
      if (url.find("enc-keys.ttl") != std::string::npos) throw std::runtime_error("no token for this one");
      return {"tok", "proof-" + method};
    }
  };
  setPodTokenSource(std::make_shared<RefusingTokens>());
  try {
    structure();
    FAIL() << "a failed check was counted";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "no token for this one");
  }
  setWebIdProvider({});
  EXPECT_THROW(structure(), PodPathError) << "no login";
}

TEST_F(PodInitTest, AnUpdateIsAnIncompletePodThatStillHasItsKeyFile) {
  PodStructureCheck onlyAcl;
  onlyAcl.allPresent = false;
  onlyAcl.files = {pod.url(app("notifications/.acl"))};
  onlyAcl.fileNames = {".acl"};
  PodStructureCheck noKeyFile = onlyAcl;
  noKeyFile.fileNames.push_back("enc-keys.ttl");
  PodStructureCheck complete;
  EXPECT_TRUE(isPodUpdateMode(onlyAcl));
  EXPECT_FALSE(isPodUpdateMode(noKeyFile));
  EXPECT_FALSE(isPodUpdateMode(complete));
  EXPECT_FALSE(isPodUpdateMode(std::nullopt));
}

TEST_F(PodInitTest, TheSetUpAccessListsGrantWhatEachResourceNeeds) {
  using M = AccessModes;
  const std::string base = "http://localhost:3000/alice/nightdial/";
  struct Case {
    std::string acl, resource;
    bool isFile;
    M everyone, authenticated;
  };
  const std::vector<Case> cases = {
      {base + "sharing/public-key.ttl.acl", base + "sharing/public-key.ttl", true, {AccessMode::read}, {}},
      {base + "logs/permissions-log.ttl.acl", base + "logs/permissions-log.ttl", true, {AccessMode::append}, {}},
      {base + "notifications/.acl", base + "notifications/", false, {AccessMode::append}, {}},
      {base + "shared/.acl", base + "shared/", false, {AccessMode::read}, {AccessMode::read, AccessMode::write}},
      {base + "profile/.acl", base + "profile/", false, {}, {}},
      // The name decides before the folder does.
      {base + "shared/public-key.ttl.acl", base + "shared/public-key.ttl", true, {AccessMode::read}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.acl);
    const auto acl = setupAclFor(c.acl);
    ASSERT_TRUE(acl);
    EXPECT_EQ(acl->resourceUrl, c.resource);
    EXPECT_EQ(acl->grants.isFile, c.isFile);
    EXPECT_EQ(acl->grants.publicAccess, c.everyone);
    EXPECT_EQ(acl->grants.authUserAccess, c.authenticated);
    EXPECT_EQ(acl->grants.ownerAccess, (M{AccessMode::read, AccessMode::write, AccessMode::control}));
  }
  EXPECT_FALSE(setupAclFor(base + "logs/permissions-log.ttl"));
  EXPECT_FALSE(setupAclFor(base + "logs/notes.acl.ttl"));
}

// Only the app folder's own shared/ and notifications/ are opened: not a
// Pod that happens to be called so, nor a folder of that name elsewhere.
TEST_F(PodInitTest, TheSharedAndNotificationsGrantsGoToTheAppsOwnFoldersOnly) {
  using M = AccessModes;
  const M none;
  struct Case {
    std::string acl;
    M everyone, authenticated;
  };
  const std::vector<Case> cases = {
      {"http://localhost:3000/shared/nightdial/profile/.acl", none, none},
      {"http://localhost:3000/shared/nightdial/data/.acl", none, none},
      {"http://localhost:3000/shared/nightdial/shared/.acl", {AccessMode::read}, {AccessMode::read, AccessMode::write}},
      {"http://localhost:3000/notifications/nightdial/profile/.acl", none, none},
      {"http://localhost:3000/notifications/nightdial/shared/.acl", {AccessMode::read},
       {AccessMode::read, AccessMode::write}},
      {"http://localhost:3000/notifications/nightdial/notifications/.acl", {AccessMode::append}, none},
      {"http://localhost:3000/alice/nightdial/data/shared/.acl", none, none},
      {"http://localhost:3000/alice/nightdial/data/notifications/.acl", none, none},
      {"http://localhost:3000/alice/nightdial/shared/sub/.acl", none, none},
      {"http://localhost:3000/alice/other/shared/.acl", none, none},
      {"http://localhost:3000/alice/shared/.acl", none, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.acl);
    const auto acl = setupAclFor(c.acl);
    ASSERT_TRUE(acl);
    EXPECT_FALSE(acl->grants.isFile);
    EXPECT_EQ(acl->grants.publicAccess, c.everyone);
    EXPECT_EQ(acl->grants.authUserAccess, c.authenticated);
  }
}

// The whole set-up of a Pod named "shared": its profile folder stays the
// owner's, its shared folder is opened as for any other Pod.
TEST_F(PodInitTest, ASetUpOfAPodNamedSharedKeepsItsOtherFoldersPrivate) {
  const std::string webId = pod.webId("shared");
  setWebIdProvider([webId] { return std::optional<std::string>(webId); });
  pod.seed("/shared/profile/card", "<#me> a <http://xmlns.com/foaf/0.1/Person>.");
  const PodStructureCheck fresh = structure();
  initPod("a security key", fresh.folders, fresh.files, *store);
  const PermissionMap profile = extractAclPerm(parseACL(pod.body("/shared/nightdial/profile/.acl")));
  const PermissionMap shared = extractAclPerm(parseACL(pod.body("/shared/nightdial/shared/.acl")));
  EXPECT_EQ(profile.size(), 1u) << "the owner alone";
  EXPECT_TRUE(profile.find(webId));
  EXPECT_EQ(shared.at(publicAgentClass()).permissions, (std::vector<std::string>{"Read"}));
}

TEST_F(PodInitTest, ASetUpCreatesEverythingInOrderAndMarksThePod) {
  const PodStructureCheck fresh = structure();
  pod.clearRequests();
  initPod("a key of mine", fresh.folders, fresh.files, *store);

  EXPECT_TRUE(structure().allPresent);
  EXPECT_EQ(store->read(flagName).value_or(""), "true");
  EXPECT_EQ(store->read("_solid_security_key").value_or(""), "a key of mine");

  // The folders by POST to their parents, in order; the key files; then
  // the lists by PUT and the log by POST.
  std::vector<std::string> writes;
  for (const auto& request : pod.writes()) writes.push_back(request.method + " " + request.path);
  const std::vector<std::string> folders(writes.begin(), writes.begin() + 8);
  EXPECT_EQ(folders, (std::vector<std::string>{"POST /alice/", "POST " + app(""), "POST " + app(""),
                                               "POST " + app(""), "POST " + app(""), "POST " + app(""),
                                               "POST " + app(""), "POST " + app("")}));
  const std::vector<std::string> tail(writes.end() - 6, writes.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"PUT " + app("sharing/public-key.ttl.acl"), "POST " + app("logs/"),
                                            "PUT " + app("logs/permissions-log.ttl.acl"), "PUT " + app("shared/.acl"),
                                            "PUT " + app("notifications/.acl"), "PUT " + app("profile/.acl")}));
  for (const auto& folder : kDefaultFolderNames) EXPECT_TRUE(pod.has("/alice/" + folder + "/")) << folder;

  // The lists name what the table grants.
  const PermissionMap shared = extractAclPerm(parseACL(pod.body(app("shared/.acl"))));
  ASSERT_TRUE(shared.find(authenticatedAgentClass()));
  EXPECT_EQ(shared.at(authenticatedAgentClass()).permissions, (std::vector<std::string>{"Read", "Write"}));
  EXPECT_EQ(shared.at(publicAgentClass()).permissions, (std::vector<std::string>{"Read"}));
  EXPECT_EQ(shared.at(pod.webId()).permissions, (std::vector<std::string>{"Read", "Write", "Control"}));
  const PermissionMap profile = extractAclPerm(parseACL(pod.body(app("profile/.acl"))));
  EXPECT_EQ(profile.size(), 1u);
  const PermissionMap log = extractAclPerm(parseACL(pod.body(app("logs/permissions-log.ttl.acl"))));
  EXPECT_EQ(log.at(publicAgentClass()).permissions, (std::vector<std::string>{"Append"}));
  EXPECT_NE(pod.body(app("logs/permissions-log.ttl")).find("Permissions Log"), std::string::npos);
}

TEST_F(PodInitTest, ASetUpRefusesWithoutALoginOrWithoutTheEncryptionFolder) {
  const PodStructureCheck fresh = structure();
  setWebIdProvider({});
  try {
    initPod("k", fresh.folders, fresh.files, *store);
    FAIL();
  } catch (const NotLoggedInException& error) {
    EXPECT_EQ(error.message(), "Can not initialise POD without logging in");
  }
  const std::string webId = pod.webId();
  setWebIdProvider([webId] { return std::optional<std::string>(webId); });

  std::vector<std::string> folders = fresh.folders;
  std::erase(folders, pod.url(app("encryption/")));
  pod.clearRequests();
  try {
    initPod("k", folders, fresh.files, *store);
    FAIL();
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "Can not initialise POD without creating " + pod.url(app("encryption/")));
  }
  EXPECT_TRUE(pod.writes().empty());
  EXPECT_FALSE(store->containsKey(flagName));
}

TEST_F(PodInitTest, AnUpdateVerifiesTheKeyAndCreatesOnlyWhatIsMissing) {
  setUpFully("the key");
  pod.erase(app("notifications/.acl"));
  const PodStructureCheck update = structure();
  EXPECT_EQ(update.files, std::vector<std::string>{pod.url(app("notifications/.acl"))});
  ASSERT_TRUE(isPodUpdateMode(update));

  // A wrong key ends the update before anything is written.
  pod.clearRequests();
  EXPECT_THROW(initPod("not the key", update.folders, update.files, *store), SecurityKeyVerificationException);
  EXPECT_TRUE(pod.writes().empty());

  initPod("the key", update.folders, update.files, *store);
  std::vector<std::string> writes;
  for (const auto& request : pod.writes()) writes.push_back(request.method + " " + request.path);
  EXPECT_EQ(writes, std::vector<std::string>{"PUT " + app("notifications/.acl")});
  const PermissionMap list = extractAclPerm(parseACL(pod.body(app("notifications/.acl"))));
  EXPECT_EQ(list.at(publicAgentClass()).permissions, (std::vector<std::string>{"Append"}));
  EXPECT_TRUE(structure().allPresent);
}

TEST_F(PodInitTest, ASetUpThatStoppedAfterTheKeyFileIsCompletedByTheNextOne) {
  // The first PUT of ind-keys.ttl is refused: enc-keys.ttl is written, the
  // other two key files are not.
  std::atomic<bool> refused{false};
  pod.setInterceptor([&](const std::string& method, const std::string& path) -> std::optional<int> {
    if (method == "PUT" && path == app("encryption/ind-keys.ttl") && !refused.exchange(true)) return 500;
    return std::nullopt;
  });
  const PodStructureCheck fresh = structure();
  EXPECT_THROW(initPod("the key", fresh.folders, fresh.files, *store), std::exception);
  EXPECT_TRUE(pod.has(app("encryption/enc-keys.ttl")));
  EXPECT_FALSE(pod.has(app("encryption/ind-keys.ttl")));
  EXPECT_FALSE(store->containsKey(flagName));

  KeyManager::instance().clear();
  const PodStructureCheck broken = structure();
  EXPECT_TRUE(broken.folders.empty());
  EXPECT_NE(std::find(broken.fileNames.begin(), broken.fileNames.end(), "ind-keys.ttl"), broken.fileNames.end());
  EXPECT_NE(std::find(broken.fileNames.begin(), broken.fileNames.end(), "public-key.ttl"), broken.fileNames.end());
  ASSERT_TRUE(isPodUpdateMode(broken)) << "the key file survived, so the wizard asks for the existing key";

  const std::string keyFile = pod.body(app("encryption/enc-keys.ttl"));
  initPod("the key", broken.folders, broken.files, *store);
  EXPECT_TRUE(structure().allPresent);
  EXPECT_EQ(pod.body(app("encryption/enc-keys.ttl")), keyFile) << "the verified key file is kept";
  EXPECT_EQ(store->read(flagName).value_or(""), "true");
}

TEST_F(PodInitTest, AnEmptyFileListStandsForEveryDefaultFileButKeepsExistingKeyFiles) {
  setUpFully("the key");
  const std::string individualKeys = pod.body(app("encryption/ind-keys.ttl"));
  const std::string publicKey = pod.body(app("sharing/public-key.ttl"));
  pod.clearRequests();
  initPod("the key", {}, {}, *store);
  for (const auto& request : pod.writes()) {
    EXPECT_EQ(request.path.find("/encryption/"), std::string::npos) << request.method << " " << request.path;
    EXPECT_NE(request.path, app("sharing/public-key.ttl"));
  }
  EXPECT_EQ(pod.body(app("encryption/ind-keys.ttl")), individualKeys);
  EXPECT_EQ(pod.body(app("sharing/public-key.ttl")), publicKey);
  EXPECT_EQ(pod.writes().size(), 5u) << "the five access lists; the log is there already and not made twice";
}

TEST_F(PodInitTest, TheFlagIsNamedAfterTheAppAndTheWebId) {
  markPodStructureInitialised(*store);
  EXPECT_EQ(store->read(flagName).value_or(""), "true");
  clearPodStructureInitialised(*store);
  EXPECT_FALSE(store->containsKey(flagName));
  clearPodStructureInitialised(*store);  // nothing to delete

  // Without a login there is no flag; clearing is then quietly nothing.
  setWebIdProvider({});
  try {
    podInitFlagName();
    FAIL();
  } catch (const NotLoggedInException& error) {
    EXPECT_EQ(error.message(), "Cannot check initialisation flag without logging in");
  }
  EXPECT_THROW(markPodStructureInitialised(*store), NotLoggedInException);
  EXPECT_NO_THROW(clearPodStructureInitialised(*store));

  // A locked keyring: marking fails, clearing logs and goes on.
  const std::string webId = pod.webId();
  setWebIdProvider([webId] { return std::optional<std::string>(webId); });
  store->setLocked(true);
  EXPECT_THROW(markPodStructureInitialised(*store), SecureStoreError);
  EXPECT_NO_THROW(clearPodStructureInitialised(*store));
  store->setLocked(false);
}

}  // namespace
}  // namespace nightdial
