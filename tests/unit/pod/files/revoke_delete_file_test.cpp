// Deleting a Pod file on a Pod in memory: protected files refused, a failed
// revocation logged and passed over, the file and its key removed.

#include <gtest/gtest.h>

#include "platform/crypto/random.h"
#include "platform/net/curl_http_client.h"
#include "pod/keys/key_manager.h"
#include "pod/base/paths.h"
#include "pod/files/pod_files.h"
#include "pod/http/pod_http_client.h"
#include "pod/base/web_id_source.h"
#include "tests/support/captured_log.h"
#include "tests/support/memory_pod_server.h"

namespace nightdial {
namespace {

const std::string& logFile = test::captureLogInFile("nightdial-delete-file-test-");

class DeleteFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setAppDirName("nightdial");
    const std::string id = pod.webId("alice");
    setWebIdProvider([id] { return std::optional<std::string>(id); });
    setPodTokenSource(std::make_shared<test::UncheckedTokens>());
    setPodHttpTransport(std::make_shared<CurlHttpClient>());
    KeyManager::instance().clear();
  }
  void TearDown() override {
    KeyManager::instance().clear();
    setPodTokenSource(nullptr);
    closePodHttpClient();
    setPodHttpTransport(nullptr);
    setWebIdProvider({});
  }
  test::MemoryPodServer pod;
};

TEST_F(DeleteFileTest, ProtectedFileIsRefusedBeforeAnyRequest) {
  pod.seed("/alice/nightdial/encryption/enc-keys.ttl", "keys");
  try {
    deleteFile(pod.url("/alice/nightdial/encryption/enc-keys.ttl"));
    FAIL() << "deleted a protected file";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Delete protected file is not allowed");
  }
  EXPECT_TRUE(pod.requests().empty());
  EXPECT_TRUE(pod.has("/alice/nightdial/encryption/enc-keys.ttl"));
}

TEST_F(DeleteFileTest, FileWithoutListIsDeletedAfterTheWarningAndItsKeyRemoved) {
  pod.seed("/alice/nightdial/encryption/ind-keys.ttl", "");
  pod.seed("/alice/nightdial/data/my note.ttl", "<#a> <http://e.org/p> \"x\" .");
  const Bytes masterKey = randomBytes(32);
  KeyManager::instance().individualKeys().addIndividualKey(randomKey(32), true, masterKey, "nightdial/data/my note.ttl");
  const std::string url = pod.url("/alice/nightdial/data/my%20note.ttl");
  ASSERT_NE(pod.body("/alice/nightdial/encryption/ind-keys.ttl").find("my%20note.ttl"), std::string::npos);

  deleteFile(url);

  EXPECT_FALSE(pod.has("/alice/nightdial/data/my note.ttl") || pod.has("/alice/nightdial/data/my%20note.ttl"));
  EXPECT_EQ(pod.body("/alice/nightdial/encryption/ind-keys.ttl").find("my%20note.ttl"), std::string::npos);
  EXPECT_NE(test::readCapturedLog(logFile).find(
                "Warning: could not revoke permissions for \"nightdial/data/my note.ttl\" (ACL may not exist): "),
            std::string::npos);
}

}  // namespace
}  // namespace nightdial
