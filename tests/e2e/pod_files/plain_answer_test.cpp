// An encrypted file whose document in the Solid server is replaced by a
// plain one is an error when read, not its content; written plain by the
// app on purpose, it reads as what it now holds.

#include "pod/keys/key_manager.h"
#include "pod/base/paths.h"
#include "pod/files/pod_files.h"
#include "pod/http/rest_client.h"
#include "tests/e2e/pod_files/pod_files_fixture.h"

namespace nightdial::e2e {
namespace {

TEST_F(PodFilesE2e, AnEncryptedFileReplacedByAPlainDocumentIsAnErrorNotItsContent) {
  const std::string path = "swapped/secret.ttl";
  const std::string url = dataUrl(path);
  writePod(path, "the real secret", {.encrypted = true});
  ASSERT_EQ(readPod(path), "the real secret");

  const std::string forged = "<" + url + "> <http://purl.org/dc/terms/title> \"forged\" .";
  podRestClient().createResource(url, forged, ResourceContentType::turtleText);
  for (const bool freshStart : {false, true}) {
    SCOPED_TRACE(freshStart ? "a new start" : "the same run");
    if (freshStart) actAs(*alice);
    try {
      (void)readPod(path);
      ADD_FAILURE() << "the plain document was taken for the file";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "The encrypted file " + url + " came back unencrypted; its answer is not taken");
    }
  }

  // The app's own plain write over it drops the key: the file then reads
  // as the plain text it is, also on a new start.
  writePod(path, forged, {.overwrite = true});
  EXPECT_EQ(readPod(path), forged);
  actAs(*alice);
  EXPECT_EQ(readPod(path), forged);
  EXPECT_FALSE(KeyManager::instance().getIndividualKey(url));
}

}  // namespace
}  // namespace nightdial::e2e
