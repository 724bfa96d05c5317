// Shares as another app of the family makes them, opened by the recipient
// and withdrawn by the owner: an individual share with bob, a public grant
// on a plain file, and a recipient whose Pod lacks this app's folder.

#include "platform/crypto/base64.h"
#include "platform/crypto/random.h"
#include "platform/crypto/rsa.h"
#include "pod/acl/acl.h"
#include "pod/acl/acl_reader.h"
#include "pod/keys/key_manager.h"
#include "pod/base/paths.h"
#include "pod/base/pod_exceptions.h"
#include "pod/files/pod_files.h"
#include "pod/acl/revoke_permission.h"
#include "pod/acl/revoke_shared_keys.h"
#include "pod/rdf/sparql_update.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/vocabulary.h"
#include "tests/e2e/pod_files/pod_files_fixture.h"
#include "tests/e2e/pod_files/share_as_sharing_app.h"

namespace nightdial::e2e {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

/// The revocation's part of a permission log line (after its time).
std::string revocation(const std::string& url, const std::string& owner, const std::string& recipient,
                       const std::string& modes) {
  // The URL, the owner, the word `revoke`, the one who revokes, the recipient and the modes follow
  // each other, so using the owner twice fits only a revocation made by the owner. The closing `>`
  // ends the match right after the modes, so a line that lists further modes behind them does not
  // match.
  return ";" + url + ";" + owner + ";revoke;" + owner + ";" + recipient + ";" + modes + ">";
}

TEST_F(PodFilesE2e, BobReadsAFileSharedWithHimUntilAliceDeletesIt) {
  const std::string text = "Alice's note for bob.";
  writePod("share/for-bob.ttl", text, {.encrypted = true});
  const std::string url = dataUrl("share/for-bob.ttl");
  const std::optional<SecureBuffer> key = KeyManager::instance().getIndividualKey(url);
  ASSERT_TRUE(key);
  grant(url, bob->account.webId);
  shareKeyWith(bob->account.webId, url, *key);
  const std::string id = getUniqueIdResUrl(url, bob->account.webId);
  const std::string bobsSharedKeys = sharedKeyFileUrlOf(bob->account.webId);

  actAs(*bob);
  EXPECT_EQ(readPod(url, PathType::absoluteUrl), text);
  ASSERT_TRUE(getEncFileContent(read(bobsSharedKeys)).find(id));

  actAs(*alice);
  deleteFile(url);

  actAs(*bob);
  EXPECT_THROW(readPod(url, PathType::absoluteUrl), PodException);
  EXPECT_FALSE(getEncFileContent(read(bobsSharedKeys)).find(id)) << read(bobsSharedKeys);
  EXPECT_FALSE(KeyManager::instance().getSharedIndividualKey(url));
  const std::string line = revocation(url, alice->account.webId, bob->account.webId, "read");
  EXPECT_TRUE(contains(read(getFileUrl(getPermLogFilePath(), bob->account.webId)), line));

  actAs(*alice);
  EXPECT_TRUE(contains(read(getFileUrl(getPermLogFilePath())), line));
  EXPECT_FALSE(KeyManager::instance().getIndividualKey(url));
}

TEST_F(PodFilesE2e, RevokingAPublicGrantStoresAPlainFileWithAKeyEncrypted) {
  const std::string text = "<#clock> <http://example.org/says> \"visible to the world\" .";
  writePod("share/public.ttl", text);
  const std::string url = dataUrl("share/public.ttl");
  KeyManager::instance().addIndividualKey(randomKey(32).view(), extractResourcePathFromUrl(url));
  // The class-wide key the sharing app left for everyone.
  const std::string classKeys = getFileUrl(getPubIndKeyPath());
  podRestClient().updateFileByQuery(classKeys, sparqlInsertData({{SparqlTerm::iri(url),
                                                                  SparqlTerm::iri(getPredicateUrl(vocab::term::encryptionKey)),
                                                                  SparqlTerm::literal("a class-wide key")}}));
  AclGrants grants;
  grants.publicAccess = {AccessMode::read};
  podRestClient().updateAclFileContent(url, genAclTurtle(url, grants));
  ASSERT_EQ(anonymousGet(url), 200);

  EXPECT_EQ(revokePermission(url, alice->account.webId, true, true, alice->account.webId, {"read"},
                             publicAgentClass(), RecipientType::public_),
            SolidFunctionCallStatus::success);

  EXPECT_EQ(anonymousGet(url), 401);
  const std::string stored = read(url);
  EXPECT_FALSE(contains(stored, "visible to the world")) << stored;
  const ParsedMap storedMap = turtleToTripleMap(stored, url);
  const auto* document = storedMap.find(url);
  ASSERT_TRUE(document) << stored;
  EXPECT_TRUE(document->find(vocab::solidTerms()(vocab::term::encData))) << stored;
  EXPECT_EQ(readPod(url, PathType::absoluteUrl), text);
  EXPECT_FALSE(turtleToTripleMap(read(classKeys), classKeys).contains(url)) << read(classKeys);
  const PermissionMap now = readPermission(url, true, true);
  EXPECT_EQ(now.size(), 1u);
  EXPECT_TRUE(now.find(alice->account.webId));
  EXPECT_TRUE(contains(read(getFileUrl(getPermLogFilePath())),
                       revocation(url, alice->account.webId, publicAgentClass(), "read")));
}

TEST_F(PodFilesE2e, ARecipientWithoutThisAppLosesTheGrantWithoutRequestsToTheirPod) {
  // Bob's Pod has never seen this app folder.
  useAppFolder("noapp", {alice});
  actAs(*alice);
  writePod("share/for-bob.ttl", "Alice's note for a bob without the app.", {.encrypted = true});
  const std::string url = dataUrl("share/for-bob.ttl");
  grant(url, bob->account.webId);
  ASSERT_NO_THROW(readAs(*bob, url));
  transport->forget();

  EXPECT_EQ(revokePermissionToRecipients(url, true, true), SolidFunctionCallStatus::success);

  for (const std::string& request : transport->sent()) {
    const bool toBobsPod = contains(request, " " + bob->account.podUrl);
    // Only the look for his shared folder goes to bob's Pod.
    if (toBobsPod) {
      EXPECT_TRUE(request.rfind("GET ", 0) == 0 || request.rfind("HEAD ", 0) == 0) << request;
    }
  }
  EXPECT_THROW(readAs(*bob, url), AccessForbiddenException);
  EXPECT_THROW(readAs(*bob, getFileUrl(getPermLogFilePath(), bob->account.webId)), ResourceNotExistException);
  const PermissionMap now = readPermission(url, true, true);
  EXPECT_EQ(now.size(), 1u);
  EXPECT_TRUE(contains(read(getFileUrl(getPermLogFilePath())),
                       revocation(url, alice->account.webId, bob->account.webId, "read")));
}

}  // namespace
}  // namespace nightdial::e2e
