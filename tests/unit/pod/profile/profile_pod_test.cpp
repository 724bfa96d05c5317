// The profile's two Turtle documents and their place in the Pod, against the
// in-memory Pod with the real key layer: the documents read back what they
// were written with, hostile or broken Turtle gives a clear error instead of
// a wrong value, a private profile is stored encrypted and a public one as
// plain Turtle, and the folder's access list follows the privacy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/memory_secure_store.h"
#include "pod/acl/acl.h"
#include "pod/encryption/encryption_status.h"
#include "pod/keys/ind_key_file.h"
#include "pod/keys/key_manager.h"
#include "pod/files/pod_files.h"
#include "pod/profile/profile_pod.h"
#include "pod/profile/profile_turtle.h"
#include "pod/rdf/turtle_parser.h"
#include "tests/unit/pod/memory_pod.h"
#include "tests/unit/pod/scoped_key_store.h"

namespace nightdial {
namespace {

const std::string webId = "https://pod.example/alice/profile/card#me";

TEST(ProfileTurtle, NamesAndPicturesReadBackWhatWasWritten) {
  const std::vector<std::string> names = {"Alice", "  Alice Liddell  ", "Ålice \"the\" ☕\nsecond line", "a\\b"};
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(extractDisplayName(displayNameTurtle(webId, name)), name);
    EXPECT_EQ(extractDisplayName(displayNameTurtle("", name)), name);
  }
  std::string png("\x89PNG\r\n\x1a\n\0\0\xff", 11);
  EXPECT_EQ(extractAvatarBytes(avatarTurtle(webId, png)), png);
  EXPECT_EQ(extractAvatarBytes(avatarTurtle("", "")), std::nullopt);

  const std::string text = displayNameTurtle(webId, "Alice");
  EXPECT_NE(text.find("@prefix vcard: <http://www.w3.org/2006/vcard/ns#>"), std::string::npos) << text;
  EXPECT_EQ(text.find("@prefix foaf"), std::string::npos) << text;
  // The photo is an IRI, not a literal.
  EXPECT_NE(avatarTurtle(webId, png).find("<data:image/png;base64,iVBORw0KGgoAAP8=>"), std::string::npos);
}

TEST(ProfileTurtle, ExtractionFollowsThePredicateOrderAndSkipsBlankValues) {
  struct Case {
    const char* turtle;
    std::optional<std::string> name;
  };
  const std::vector<Case> cases = {
      // FOAF name wins over vCard fn, wherever it stands.
      {"<#a> <http://www.w3.org/2006/vcard/ns#fn> \"Card\" . <#b> <http://xmlns.com/foaf/0.1/name> \"Foaf\" .",
       "Foaf"},
      // A blank name falls through to the next subject, then to vCard fn.
      {"<#a> <http://xmlns.com/foaf/0.1/name> \"   \" . <#a> <http://www.w3.org/2006/vcard/ns#fn> \"Card\" .", "Card"},
      // An IRI is not a name.
      {"<#a> <http://xmlns.com/foaf/0.1/name> <https://evil.example/> .", std::nullopt},
      // A list's first element counts.
      {"<#a> <http://xmlns.com/foaf/0.1/name> \"First\", \"Second\" .", "First"},
      {"<#a> <http://xmlns.com/foaf/0.1/nick> \"Nick\" .", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turtle);
    EXPECT_EQ(extractDisplayName(c.turtle), c.name);
  }
  EXPECT_EQ(extractAvatarBytes("<#me> <http://www.w3.org/2006/vcard/ns#hasPhoto> <https://pod.example/me.png> ."),
            std::nullopt);
}

TEST(ProfileTurtle, HostileTurtleIsAClearErrorNotAValue) {
  const std::vector<std::string> hostile = {
      "<#me> <http://xmlns.com/foaf/0.1/name> \"unterminated .",
      "<#me> foaf:name \"undeclared prefix\" .",
      "<#me> <http://xmlns.com/foaf/0.1/name> \"Alice\" . garbage garbage",
      std::string("<#me> <http://xmlns.com/foaf/0.1/name> \"a\0b\" .", 44),
      "@prefix : <#> . :me :p (((((((((((((((((((((((((((((((((((( .",
  };
  for (const auto& text : hostile) {
    SCOPED_TRACE(text);
    EXPECT_THROW((void)extractDisplayName(text), TurtleParseError);
    EXPECT_THROW((void)extractAvatarBytes(text), TurtleParseError);
  }
  // A photo whose Base64 is broken fails rather than giving garbage bytes.
  EXPECT_ANY_THROW((void)extractAvatarBytes(
      "<#me> <http://www.w3.org/2006/vcard/ns#hasPhoto> <data:image/png;base64,not*base64> ."));
}

class ProfilePodTest : public ::testing::Test {
 protected:
  static std::string profile(const std::string& name) { return "nightdial/profile/" + name; }
  bool publicReadIn(const std::string& acl) {
    return acl.find("<http://xmlns.com/foaf/0.1/Agent>") != std::string::npos ||
           acl.find("foaf:Agent") != std::string::npos;
  }

  testing::MemoryPod pod;
  std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
  test::ScopedKeyStore keyState{store};
};

TEST_F(ProfilePodTest, TheFolderAndItsListAreMadeOnceAndKept) {
  ProfilePod::ensureFolder(true);
  const auto acl = pod.document(profile(".acl"));
  ASSERT_TRUE(acl);
  EXPECT_EQ(*acl, [] {
    AclGrants grants;
    grants.isFile = false;
    grants.publicAccess = {AccessMode::read};
    return genAclTurtle(ProfilePod::folderUrl(), grants);
  }());
  // A second call with the other privacy leaves the existing list alone.
  ProfilePod::ensureFolder(false);
  EXPECT_EQ(pod.document(profile(".acl")), acl);
  ProfilePod::writeFolderAcl(false);
  EXPECT_FALSE(publicReadIn(*pod.document(profile(".acl"))));
}

TEST_F(ProfilePodTest, PrivateDocumentsAreEncryptedAndPublicOnesPlain) {
  KeyManager::instance().initPodKeys("night key");
  ProfilePod::ensureFolder(false);
  EXPECT_EQ(ProfilePod::detectEncrypted(), std::nullopt);
  EXPECT_FALSE(ProfilePod::readDisplayName().exists);

  const std::string png("\x89PNG-bytes", 10);
  ProfilePod::writeDisplayName("Alice", true);
  ProfilePod::writeAvatar(png, true);
  EXPECT_EQ(pod.document(profile("display-name.ttl"))->find("Alice"), std::string::npos);
  EXPECT_EQ(ProfilePod::detectEncrypted(), true);
  EXPECT_EQ(ProfilePod::readDisplayName().value, "Alice");
  EXPECT_EQ(ProfilePod::readAvatar().value, png);
  // No access list of their own: the folder's applies.
  EXPECT_FALSE(pod.document(profile("display-name.ttl.acl")));

  ProfilePod::writeDisplayName("Alice", false);
  EXPECT_EQ(ProfilePod::detectEncrypted(), false);
  EXPECT_EQ(extractDisplayName(*pod.document(profile("display-name.ttl"))), "Alice");

  ProfilePod::deleteAvatar();
  EXPECT_FALSE(pod.document(profile("avatar.ttl")));
  EXPECT_FALSE(ProfilePod::readAvatar().exists);
  ProfilePod::deleteAvatar();  // nothing left to delete: no failure
}

// Earlier versions made a profile public by writing its documents in plain
// and kept the key each had while it was private. Such a document in a
// folder everyone may read is the public profile: it reads, and its stale
// key goes. In a private folder a plain answer stays refused.
TEST_F(ProfilePodTest, APublicDocumentThatKeptAnOldKeyReadsAndLosesTheKeyAndAPrivateOneIsRefused) {
  KeyManager::instance().initPodKeys("night key");
  ProfilePod::ensureFolder(false);
  ProfilePod::writeDisplayName("Alice", true);
  // What an earlier version left: the plain document, the key entry still there.
  pod.put(profile("display-name.ttl"), displayNameTurtle(webId, "Public Alice"));
  ASSERT_TRUE(readIndKeyFile().contains(ProfilePod::displayNameUrl()));

  EXPECT_THROW(ProfilePod::readDisplayName(), PlainAnswerForEncryptedFile) << "a private profile's plain answer";

  ProfilePod::writeFolderAcl(true);
  EXPECT_EQ(ProfilePod::readDisplayName().value, "Public Alice");
  EXPECT_FALSE(readIndKeyFile().contains(ProfilePod::displayNameUrl())) << "the stale key stayed";
  EXPECT_EQ(ProfilePod::readDisplayName().value, "Public Alice");
}

TEST_F(ProfilePodTest, AProfileIsMadePublicOnlyInPlain) {
  KeyManager::instance().initPodKeys("night key");
  ProfilePod::ensureFolder(false);
  ProfilePod::writeDisplayName("Alice", true);
  const std::string stored = *pod.document(profile("display-name.ttl"));

  // Without the security key (its card cancelled) the plain name cannot be
  // had: the folder stays private and the document as it was.
  KeyManager::instance().clear();
  try {
    ProfilePod::writeFolderAcl(true);
    ADD_FAILURE() << "ciphertext was published as a public profile";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("security key"), std::string::npos) << error.what();
  }
  EXPECT_FALSE(publicReadIn(*pod.document(profile(".acl"))));
  EXPECT_EQ(*pod.document(profile("display-name.ttl")), stored);

  // With the key the document is rewritten in plain first, and loses its key.
  KeyManager::instance().setSecurityKey("night key");
  ProfilePod::writeFolderAcl(true);
  EXPECT_TRUE(publicReadIn(*pod.document(profile(".acl"))));
  EXPECT_EQ(ProfilePod::detectEncrypted(), false);
  EXPECT_EQ(extractDisplayName(*pod.document(profile("display-name.ttl"))), "Alice");
  EXPECT_FALSE(KeyManager::instance().getIndividualKey(ProfilePod::displayNameUrl()));
}

TEST_F(ProfilePodTest, ABrokenDocumentInThePodIsAnErrorThatNamesTheProblem) {
  pod.put(profile("display-name.ttl"), "<#me> <http://xmlns.com/foaf/0.1/name> \"unterminated .");
  try {
    (void)ProfilePod::readDisplayName();
    FAIL() << "nothing thrown";
  } catch (const TurtleParseError& e) {
    EXPECT_FALSE(std::string(e.what()).empty());
  }
  EXPECT_TRUE(pod.document(profile("display-name.ttl")));
}

}  // namespace
}  // namespace nightdial
