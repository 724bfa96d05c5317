// Revoking shares against two Pods in memory on loopback (alice, the owner,
// and bob, a recipient): the rewritten list, the key removals, the
// re-encryption and the log entries.

#include "pod/acl/revoke_permission.h"

#include <gtest/gtest.h>

#include "platform/crypto/random.h"
#include "platform/net/curl_http_client.h"
#include "pod/acl/acl.h"
#include "pod/acl/acl_reader.h"
#include "pod/encryption/enc_fields.h"
#include "pod/base/paths.h"
#include "pod/base/pod_exceptions.h"
#include "pod/http/pod_http_client.h"
#include "pod/acl/revoke_acl.h"
#include "pod/acl/revoke_groups.h"
#include "pod/acl/revoke_shared_keys.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/vocabulary.h"
#include "pod/base/web_id_source.h"
#include "tests/support/memory_pod_server.h"

namespace nightdial {
namespace {

using Perms = std::vector<std::string>;

class RevokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setAppDirName("nightdial");
    const std::string id = alice();
    setWebIdProvider([id] { return std::optional<std::string>(id); });
    setPodTokenSource(std::make_shared<test::UncheckedTokens>());
    setPodHttpTransport(std::make_shared<CurlHttpClient>());
    pod.seed(notePath, "<#a> <http://e.org/p> \"the plain note\" .");
    pod.seed(aliceLog, "");
    pod.seed(bobLog, "");
  }
  void TearDown() override {
    setPodTokenSource(nullptr);
    closePodHttpClient();
    setPodHttpTransport(nullptr);
    setWebIdProvider({});
  }

  std::string alice() { return pod.webId("alice"); }
  std::string bob() { return pod.webId("bob"); }
  std::string noteUrl() { return pod.url(notePath); }

  void grant(const AclGrants& grants) {
    AclGrants g = grants;
    g.externalWebId = alice();
    pod.seed(notePath + ".acl", genAclTurtle(noteUrl(), g));
  }
  PermissionMap listNow() { return extractAclPerm(parseACL(pod.body(notePath + ".acl"))); }

  /// A key source holding an individual key for the note only (or none).
  DocumentKeySource keys(bool holdsKey) {
    const std::string url = noteUrl();
    auto key = std::make_shared<SecureBuffer>(randomKey(32));
    DocumentKeySource source;
    source.individualKey = [url, key, holdsKey](const std::string& asked) -> std::optional<SecureBuffer> {
      if (holdsKey && asked == url) return *key;
      return std::nullopt;
    };
    source.sharedKey = [](const std::string&) -> std::optional<SecureBuffer> { return std::nullopt; };
    return source;
  }

  void expectOwnerOnly() {
    const PermissionMap now = listNow();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now.find(alice())->permissions, (Perms{"Read", "Write", "Control"}));
  }

  test::MemoryPodServer pod;
  const std::string notePath = "/alice/nightdial/data/note.ttl";
  const std::string aliceLog = "/alice/nightdial/logs/permissions-log.ttl";
  const std::string bobLog = "/bob/nightdial/logs/permissions-log.ttl";
};

TEST_F(RevokeTest, IndividualReadRevokedAndLoggedForOwnerAndRecipient) {
  pod.seed("/bob/nightdial/shared/");
  AclGrants grants;
  grants.ownerAccess = {AccessMode::read, AccessMode::write};  // reset to all three afterwards
  grants.thirdPartyAccess[bob()] = {AccessMode::read};
  grant(grants);

  EXPECT_EQ(revokePermissionToRecipients("note.ttl", true, false, keys(false)), SolidFunctionCallStatus::success);

  expectOwnerOnly();
  const auto ownerLog = pod.patches(aliceLog);
  ASSERT_EQ(ownerLog.size(), 1u);
  EXPECT_NE(ownerLog[0].find(";" + noteUrl() + ";" + alice() + ";revoke;" + alice() + ";" + bob() + ";read>\""),
            std::string::npos)
      << ownerLog[0];
  EXPECT_EQ(pod.patches(bobLog), ownerLog);
  // A plain file: no key file of bob's is read.
  for (const auto& r : pod.requests()) EXPECT_EQ(r.path.find("shared-keys"), std::string::npos) << r.path;
}

TEST_F(RevokeTest, RecipientWithoutSharedFolderGetsNoKeyRemovalAndNoLogEntry) {
  pod.seed("/bob/nightdial/shared/shared-keys.ttl", "");
  pod.erase("/bob/nightdial/shared/");
  AclGrants grants;
  grants.thirdPartyAccess[bob()] = {AccessMode::read, AccessMode::write};
  grant(grants);

  EXPECT_EQ(revokePermissionToRecipients("note.ttl", true, false, keys(true)), SolidFunctionCallStatus::success);

  expectOwnerOnly();
  EXPECT_EQ(pod.patches(aliceLog).size(), 1u);
  EXPECT_TRUE(pod.patches(bobLog).empty());
  EXPECT_TRUE(pod.patches("/bob/nightdial/shared/shared-keys.ttl").empty());
}

TEST_F(RevokeTest, EncryptedIndividualShareLosesItsSharedKeyRecord) {
  pod.seed("/bob/nightdial/shared/");
  const std::string id = getUniqueIdResUrl(noteUrl(), bob());
  const auto& data = vocab::data();
  // Values as the file holds them, one with a quotation mark and a line break.
  pod.seed("/bob/nightdial/shared/shared-keys.ttl",
           "<" + vocab::resourceId()(id) + "> <" + data("path") + "> \"enc-path\" ; <" + data("accessList") +
               "> \"enc \\\"list\\\"\\nline\" ; <" + data("sharedKey") + "> \"enc-key\" .\n<" +
               vocab::resourceId()("other") + "> <" + data("path") + "> \"other-path\" .");
  AclGrants grants;
  grants.thirdPartyAccess[bob()] = {AccessMode::read};
  grant(grants);

  EXPECT_EQ(revokePermission("note.ttl", alice(), true, false, alice(), {"Read"}, bob(), RecipientType::individual,
                             keys(true)),
            SolidFunctionCallStatus::success);

  const auto removal = pod.patches("/bob/nightdial/shared/shared-keys.ttl");
  ASSERT_EQ(removal.size(), 1u);
  ASSERT_TRUE(removal[0].starts_with("DELETE DATA {"));
  const std::string& text = removal[0];
  const auto map = parseTTLMap(text.substr(text.find('{') + 1, text.rfind('}') - text.find('{') - 1));
  ASSERT_EQ(map.size(), 1u);
  const auto& record = map.at(vocab::resourceId()(id));
  EXPECT_EQ(record.at(data("path")), std::set<std::string>{"enc-path"});
  EXPECT_EQ(record.at(data("accessList")), std::set<std::string>{"enc \"list\"\nline"});
  EXPECT_EQ(record.at(data("sharedKey")), std::set<std::string>{"enc-key"});
  expectOwnerOnly();
}

TEST_F(RevokeTest, PublicGrantOnFileWithKeyIsRevokedAndTheFileEncrypted) {
  pod.seed("/alice/nightdial/sharing/public-ind-keys.ttl", "");
  AclGrants grants;
  grants.publicAccess = {AccessMode::read};
  grants.thirdPartyAccess[bob()] = {AccessMode::read};
  grant(grants);

  EXPECT_EQ(revokePermission("note.ttl", alice(), true, false, alice(), {"Read"}, publicAgentClass(),
                             RecipientType::public_, keys(true)),
            SolidFunctionCallStatus::success);

  const PermissionMap now = listNow();
  EXPECT_FALSE(now.contains(publicAgentClass()));
  EXPECT_EQ(now.find(bob())->permissions, Perms{"Read"});
  const auto removal = pod.patches("/alice/nightdial/sharing/public-ind-keys.ttl");
  ASSERT_EQ(removal.size(), 1u);
  EXPECT_EQ(removal[0], "DELETE {\n  <" + noteUrl() + "> <" + getPredicateUrl("encryptionKey") +
                            "> ?key .\n}\nWHERE {\n  <" + noteUrl() + "> <" + getPredicateUrl("encryptionKey") +
                            "> ?key .\n}");
  const std::string stored = pod.body(notePath);
  EXPECT_TRUE(extractEncFields(stored, noteUrl()).has_value());
  EXPECT_EQ(stored.find("the plain note"), std::string::npos);
  EXPECT_EQ(pod.patches(aliceLog).size(), 1u);
}

TEST_F(RevokeTest, PublicGrantOnFileWithoutKeyStaysPlain) {
  pod.seed("/alice/nightdial/sharing/public-ind-keys.ttl", "");
  AclGrants grants;
  grants.publicAccess = {AccessMode::read};
  grant(grants);

  EXPECT_EQ(revokePermissionToRecipients("note.ttl", true, false, keys(false)), SolidFunctionCallStatus::success);
  expectOwnerOnly();
  EXPECT_TRUE(pod.patches("/alice/nightdial/sharing/public-ind-keys.ttl").empty());
  EXPECT_NE(pod.body(notePath).find("the plain note"), std::string::npos);
}

TEST_F(RevokeTest, MissingResourceFailsAndChangesNothing) {
  pod.clearRequests();
  EXPECT_EQ(revokePermission("absent.ttl", alice(), true, false, alice(), {"Read"}, bob(), RecipientType::individual,
                             keys(true)),
            SolidFunctionCallStatus::fail);
  EXPECT_TRUE(pod.writes().empty());
}

TEST_F(RevokeTest, ResourceWithoutListThrowsTheNotExistError) {
  EXPECT_THROW(revokePermissionToRecipients("note.ttl", true, false, keys(false)), ResourceNotExistException);
}

TEST_F(RevokeTest, GroupRevokedForEachMemberAndItsFileDeleted) {
  pod.seed("/bob/nightdial/shared/");
  const std::string carol = pod.webId("carol");
  pod.seed("/alice/nightdial/data/friends",
           "<#g> <http://www.w3.org/2006/vcard/ns#hasMember> <" + bob() + ">, <" + carol + "> .");
  AclGrants grants;
  grants.groupAccess["friends"] = {AccessMode::read};
  grants.thirdPartyAccess[carol] = {AccessMode::write};
  grant(grants);

  EXPECT_EQ(revokePermission("note.ttl", alice(), true, false, alice(), {"Read"}, "friends", RecipientType::group,
                             keys(false)),
            SolidFunctionCallStatus::success);

  EXPECT_FALSE(pod.has("/alice/nightdial/data/friends"));
  const PermissionMap now = listNow();
  EXPECT_FALSE(now.contains("friends"));
  EXPECT_EQ(now.find(carol)->permissions, Perms{"Write"});
  EXPECT_EQ(pod.patches(aliceLog).size(), 2u);  // one per member
  EXPECT_EQ(pod.patches(bobLog).size(), 1u);    // carol's Pod has no shared folder
}

TEST(RevokeGroups, GroupNamesThatLeaveTheDataFolderAreRefused) {
  for (const std::string bad : {"", ".", "..", "../profile/card", "a/b", "a\\b"})
    EXPECT_THROW(groupFileUrl(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace nightdial
