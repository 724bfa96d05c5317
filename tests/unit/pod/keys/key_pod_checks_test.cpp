// The checks that read the Pod without touching the key state: whether a
// document is encrypted, and whether a key opens another app folder.

#include <gtest/gtest.h>

#include "platform/crypto/digest.h"
#include "platform/crypto/hex.h"
#include "platform/fake/memory_secure_store.h"
#include "pod/encryption/encryption_status.h"
#include "pod/keys/key_manager.h"
#include "pod/base/pod_exceptions.h"
#include "pod/keys/verify_app_security_key.h"
#include "pod/rdf/vocabulary.h"
#include "tests/unit/pod/memory_pod.h"
#include "tests/unit/pod/scoped_key_store.h"

namespace nightdial {
namespace {

std::string st(std::string_view local) { return vocab::solidTerms()(local); }

TEST(FileEncryptionStatus, FollowsTheStatusTheNameAndTheContent) {
  testing::MemoryPod pod;
  pod.put("nightdial/data/enc.ttl", "<" + pod.url("nightdial/data/enc.ttl") + "> <" + st("iv") + "> \"aXY=\"; <" +
                                        st("encData") + "> \"ZA==\" .");
  pod.put("nightdial/data/plain.ttl", "<" + pod.url("nightdial/data/plain.ttl") + "> <" + st("path") + "> \"p\" .");
  pod.put("nightdial/data/notes.txt", "iv encData");
  pod.put("nightdial/data/secret.ttl", "");
  pod.put("nightdial/data/odd.ttl", "");
  pod.failRequests("GET", "secret.ttl", 403);
  pod.failRequests("GET", "odd.ttl", 401);
  struct Case {
    std::string path;
    PathType type;
    EncryptionStatus status;
  } cases[] = {
      {"enc.ttl", PathType::relativeToData, EncryptionStatus::encrypted},
      {"nightdial/data/enc.ttl", PathType::relativeToPod, EncryptionStatus::encrypted},
      {pod.url("nightdial/data/enc.ttl"), PathType::absoluteUrl, EncryptionStatus::encrypted},
      {"plain.ttl", PathType::relativeToData, EncryptionStatus::notEncrypted},
      {"notes.txt", PathType::relativeToData, EncryptionStatus::notEncrypted},
      {"missing.ttl", PathType::relativeToData, EncryptionStatus::notExist},
      {"secret.ttl", PathType::relativeToData, EncryptionStatus::forbidden},
      {"odd.ttl", PathType::relativeToData, EncryptionStatus::unknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(getFileEncryptionStatus(c.path, c.type), c.status) << c.path;
    EXPECT_EQ(isFileEncrypted(c.path, c.type), c.status == EncryptionStatus::encrypted) << c.path;
  }

  // A status check that works and a read that fails: logged, unknown.
  pod.answerNormally();
  pod.failRequests("GET", "enc.ttl", 500);
  EXPECT_EQ(getFileEncryptionStatus("enc.ttl"), EncryptionStatus::unknown);

  pod.logOut();
  try {
    getFileEncryptionStatus("enc.ttl");
    ADD_FAILURE() << "checked without a login";
  } catch (const NotLoggedInException& error) {
    EXPECT_EQ(error.message(), "User must be logged in to check encryption status of a POD resource");
  }
}

class VerifyAppSecurityKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KeyManager::instance().initPodKeys("app key");
    KeyManager::instance().clear();
    pod.forgetRequests();
  }
  testing::MemoryPod pod;
  std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
  test::ScopedKeyStore keyState{store};
};

TEST_F(VerifyAppSecurityKeyTest, AcceptsTheRightKeyOfEitherVersionAndHoldsNothing) {
  EXPECT_NO_THROW(verifyAppSecurityKey(pod.url("nightdial"), "app key"));
  EXPECT_NO_THROW(verifyAppSecurityKey(pod.url("nightdial/"), "app key"));
  try {
    verifyAppSecurityKey(pod.url("nightdial"), "app key ");
    ADD_FAILURE() << "a wrong key verified";
  } catch (const SecurityKeyVerificationException& error) {
    EXPECT_EQ(error.message(), "Unable to verify the security key");
  }
  EXPECT_TRUE(pod.writes().empty());
  EXPECT_FALSE(store->containsKey("_solid_security_key"));
  EXPECT_THROW(KeyManager::instance().getMasterKey(), std::runtime_error) << "nothing is held";

  // A legacy folder whose key file names another subject and gives encKey
  // as a list.
  const std::string legacy = toHex(sha224(asBytes("old key"))).substr(0, 32);
  pod.put("oldapp/encryption/enc-keys.ttl",
          "<" + pod.url("oldapp/encryption/other") + "> <" + st("encKey") + "> \"" + legacy + "\", \"zz\" .");
  EXPECT_NO_THROW(verifyAppSecurityKey(pod.url("oldapp"), "old key"));
  EXPECT_THROW(verifyAppSecurityKey(pod.url("oldapp"), "old key!"), SecurityKeyVerificationException);
}

TEST_F(VerifyAppSecurityKeyTest, NamesWhatIsMissing) {
  const auto messageOf = [](const std::string& folder, const std::string& key) -> std::string {
    try {
      verifyAppSecurityKey(folder, key);
      return "verified";
    } catch (const PodException& error) {
      return error.what();
    } catch (const std::exception& error) {
      return std::string("error: ") + error.what();
    }
  };
  EXPECT_EQ(messageOf(pod.url("none"), "k"),
            "AppEncryptionNotSetupException: No encryption keys found for the app at " + pod.url("none/"));
  const std::string file = pod.url("bad/encryption/enc-keys.ttl");
  pod.put("bad/encryption/enc-keys.ttl", "<" + file + "> <" + st("iv") + "> \"aXY=\" .");
  EXPECT_EQ(messageOf(pod.url("bad"), "k"), "AppEncryptionNotSetupException: Malformed encryption keys file at " + file);
  pod.put("bad/encryption/enc-keys.ttl", "<" + file + "> <" + st("encKey") + "> \"\" .");
  EXPECT_EQ(messageOf(pod.url("bad"), "k"), "AppEncryptionNotSetupException: No verification key found in " + file);
  pod.put("bad/encryption/enc-keys.ttl",
          "<" + file + "> <" + st("encKey") + "> \"abc\"; <" + st("keyVersion") + "> \"2\" .");
  EXPECT_EQ(messageOf(pod.url("bad"), "k"), "error: Missing key-derivation salt for a version 2 POD");

  pod.logOut();
  EXPECT_EQ(messageOf(pod.url("nightdial"), "app key"),
            "NotLoggedInException: User must be logged in to read from POD");
}

}  // namespace
}  // namespace nightdial
