// Small files in alice's Pod: plain and encrypted, read back, and the
// rules of overwriting.

#include "pod/acl/acl.h"
#include "pod/acl/acl_reader.h"
#include "pod/keys/key_manager.h"
#include "pod/base/paths.h"
#include "pod/base/pod_exceptions.h"
#include "pod/files/pod_files.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/vocabulary.h"
#include "tests/e2e/pod_files/pod_files_fixture.h"

namespace nightdial::e2e {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(PodFilesE2e, PlainAndEncryptedFilesReadBackAndOnlyTheEncryptedOneIsHiddenInThePod) {
  const std::string plain = "A plain note, readable as stored.";
  const std::string secret = "The secret note: nobody reads this in the Pod.";
  writePod("notes/plain.txt", plain);
  writePod("notes/secret.ttl", secret, {.encrypted = true});

  EXPECT_EQ(read(dataUrl("notes/plain.txt")), plain);
  const std::string stored = read(dataUrl("notes/secret.ttl"));
  EXPECT_FALSE(contains(stored, "secret note")) << stored;
  const ParsedMap map = turtleToTripleMap(stored, dataUrl("notes/secret.ttl"));
  const auto* document = map.find(dataUrl("notes/secret.ttl"));
  ASSERT_TRUE(document) << stored;
  EXPECT_TRUE(document->find(vocab::solidTerms()(vocab::term::encData)));
  EXPECT_TRUE(document->find(vocab::solidTerms()(vocab::term::iv)));

  EXPECT_EQ(readPod("notes/plain.txt"), plain);
  EXPECT_EQ(readPod("notes/secret.ttl"), secret);
  // In a fresh key state (another start of the app) the key comes from
  // ind-keys.ttl in the Pod.
  actAs(*alice);
  EXPECT_EQ(readPod("notes/secret.ttl"), secret);

  // Each file got an owner-only list: bob is refused both.
  EXPECT_THROW(readAs(*bob, dataUrl("notes/plain.txt")), AccessForbiddenException);
  EXPECT_THROW(readAs(*bob, dataUrl("notes/secret.ttl")), AccessForbiddenException);
  EXPECT_EQ(anonymousGet(dataUrl("notes/plain.txt")), 401);
}

TEST_F(PodFilesE2e, OverwritingIsRefusedWithoutTheFlagAndKeepsTheAccessListWithIt) {
  for (const bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted ? "encrypted" : "plain");
    const std::string path = encrypted ? "overwrite/encrypted.ttl" : "overwrite/plain.ttl";
    const std::string url = dataUrl(path);
    writePod(path, "<#v> <#is> \"first\" .", {.encrypted = encrypted});

    try {
      writePod(path, "<#v> <#is> \"second\" .", {.encrypted = encrypted});
      ADD_FAILURE() << "the second write without overwrite went through";
    } catch (const std::runtime_error& error) {
      EXPECT_TRUE(contains(error.what(), "already exists and overwrite=false")) << error.what();
    }
    EXPECT_TRUE(contains(readPod(path), "first"));

    // A list of the user's own making (bob may read) must survive the
    // overwrite byte for byte.
    AclGrants grants;
    grants.thirdPartyAccess[bob->account.webId] = {AccessMode::read};
    podRestClient().updateAclFileContent(url, genAclTurtle(url, grants));
    const std::string listBefore = read(url + ".acl");
    ASSERT_TRUE(readPermission(url, true, true).contains(bob->account.webId)) << listBefore;

    writePod(path, "<#v> <#is> \"second\" .", {.encrypted = encrypted, .overwrite = true});
    EXPECT_TRUE(contains(readPod(path), "second"));
    EXPECT_EQ(read(url + ".acl"), listBefore);
    // Bob still reads what the list grants (the stored text).
    EXPECT_NO_THROW(readAs(*bob, url));
  }
}

}  // namespace
}  // namespace nightdial::e2e
