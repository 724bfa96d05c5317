// Reading and writing the app's files against a small in-memory Pod with the
// real key layer: the refusals of a write before anything is written, the
// overwrite rules, the owner-only access list, the encrypted round trip, and
// the failures of a read and of deleting an access list.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake/memory_secure_store.h"
#include "pod/acl/acl.h"
#include "pod/keys/key_manager.h"
#include "pod/http/media_types.h"
#include "pod/base/paths.h"
#include "pod/base/pod_exceptions.h"
#include "pod/files/pod_files.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/vocabulary.h"
#include "tests/support/captured_log.h"
#include "tests/unit/pod/memory_pod.h"
#include "tests/unit/pod/scoped_key_store.h"

namespace nightdial {
namespace {

const std::string& logFile = test::captureLogInFile("nightdial-pod-files-test-");

std::string readLog() { return test::readCapturedLog(logFile); }

/// The message of what `fn` throws ("<nothing thrown>" when it returns).
std::string thrownMessage(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const PodException& e) {
    return e.typeName() + ": " + e.message();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<nothing thrown>";
}

class PodFilesTest : public ::testing::Test {
 protected:
  static KeyManager& km() { return KeyManager::instance(); }

  /// The Pod-relative path of a path in the data folder.
  static std::string data(const std::string& path) { return getDataDirPath() + "/" + path; }
  /// Every request that changes the Pod.
  std::vector<std::string> changes() {
    std::vector<std::string> found;
    for (const auto& r : pod.requests())
      if (!r.starts_with("GET ") && !r.starts_with("HEAD ")) found.push_back(r);
    return found;
  }

  testing::MemoryPod pod;
  std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
  test::ScopedKeyStore keyState{store};
};

TEST(PodMediaType, TurtleIsKnownInAnyLetterCaseAndAnUnknownExtensionIsNot) {
  EXPECT_EQ(podMediaType("https://pod.example/a/notes.ttl"), "text/turtle");
  EXPECT_EQ(podMediaType("notes.TTL"), "text/turtle");
  EXPECT_EQ(podMediaType("notes.txt"), "text/plain");
  EXPECT_EQ(podMediaType("notes.zqxw"), std::nullopt);
  EXPECT_EQ(podMediaType("no-extension"), std::nullopt);
}

TEST_F(PodFilesTest, RefusedWritesSendNothing) {
  struct Case {
    std::string path;
    bool encrypted;
    PathType type;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"nightdial/encryption/enc-keys.ttl", false, PathType::relativeToPod, "Write to protected file is not allowed"},
      {"nightdial/encryption/ind-keys.ttl", true, PathType::relativeToPod, "Write to protected file is not allowed"},
      {"notes.zqxw", false, PathType::relativeToData, "Unable to determine content type of file notes.zqxw"},
      {"notes.txt", true, PathType::relativeToData,
       "Encrypted text file should be in turtle format, but the extension of provided filename \"notes.txt\" is "
       "not \".ttl\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    pod.forgetRequests();
    EXPECT_EQ(thrownMessage([&] {
                writePod(c.path, "text", {.encrypted = c.encrypted, .overwrite = true, .pathType = c.type});
              }),
              c.message);
    EXPECT_TRUE(pod.requests().empty());
  }

  pod.logOut();
  EXPECT_EQ(thrownMessage([] { writePod("notes.ttl", "text"); }),
            "NotLoggedInException: User must be logged in to write to POD");
  EXPECT_EQ(thrownMessage([] { (void)readPod("notes.ttl"); }),
            "NotLoggedInException: User must be logged in to read from POD");
  EXPECT_TRUE(pod.requests().empty());
}

TEST_F(PodFilesTest, APlainWriteStoresTheTextAndAnOwnerOnlyList) {
  writePod("notes/today.txt", "buy milk\n");
  const std::string url = pod.url(data("notes/today.txt"));
  EXPECT_EQ(pod.document(data("notes/today.txt")), "buy milk\n");
  EXPECT_EQ(pod.document(data("notes/today.txt.acl")), genAclTurtle(url));
  EXPECT_EQ(readPod("notes/today.txt"), "buy milk\n");

  writePod("notes/no-list.ttl", "<#a> <#b> <#c> .", {.createAcl = false});
  EXPECT_TRUE(pod.document(data("notes/no-list.ttl")));
  EXPECT_FALSE(pod.document(data("notes/no-list.ttl.acl")));
}

TEST_F(PodFilesTest, AnExistingFileIsKeptWithoutOverwriteAndItsListKeptWithIt) {
  const std::string file = data("notes/a.ttl");
  const std::string sharedList = "# shared with bob\n<#x> <#y> <#z> .\n";
  pod.put(file, "old");
  pod.put(file + ".acl", sharedList);

  EXPECT_EQ(thrownMessage([] { writePod("notes/a.ttl", "new"); }),
            "File \"notes/a.ttl\" already exists and overwrite=false, writePod() aborted");
  EXPECT_TRUE(changes().empty());
  EXPECT_EQ(pod.document(file), "old");

  writePod("notes/a.ttl", "new", {.overwrite = true});
  EXPECT_EQ(pod.document(file), "new");
  EXPECT_EQ(pod.document(file + ".acl"), sharedList);
  EXPECT_NE(readLog().find("NOTE: Overwriting existing file \"notes/a.ttl\"\n"), std::string::npos);
}

TEST_F(PodFilesTest, AForbiddenOrUnclearStatusStopsTheWrite) {
  const std::string url = pod.url(data("notes/a.ttl"));
  pod.failRequests("HEAD", "notes/a.ttl", 403);
  EXPECT_EQ(thrownMessage([] { writePod("notes/a.ttl", "x"); }),
            "AccessForbiddenException: Access to file \"" + url + "\" is forbidden, writePod() aborted");
  pod.answerNormally();
  pod.failRequests("HEAD", "notes/a.ttl", 500);
  pod.failRequests("GET", "notes/a.ttl", 500);
  EXPECT_EQ(thrownMessage([] { writePod("notes/a.ttl", "x"); }),
            "Unable to determine if file \"" + url + "\" exists, writePod() aborted");
  EXPECT_TRUE(changes().empty());
}

TEST_F(PodFilesTest, AnEncryptedFileHoldsNoPlaintextAndReadsBack) {
  km().initPodKeys("night key");
  const std::string secret = "meet at the old mill, 7 o'clock \xE2\x9C\x93";
  writePod("diary/day1.ttl", secret, {.encrypted = true});

  const std::string url = pod.url(data("diary/day1.ttl"));
  const auto stored = pod.document(data("diary/day1.ttl"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->find("old mill"), std::string::npos);
  const ParsedMap map = turtleToTripleMap(*stored, url);
  ASSERT_TRUE(map.find(url));
  EXPECT_TRUE(map.find(url)->contains(vocab::solidTerms()(vocab::term::encData)));
  EXPECT_TRUE(map.find(url)->contains(vocab::solidTerms()(vocab::term::iv)));
  EXPECT_EQ(pod.document(data("diary/day1.ttl.acl")), genAclTurtle(url));
  EXPECT_NE(pod.document("nightdial/encryption/ind-keys.ttl")->find(data("diary/day1.ttl")), std::string::npos);

  EXPECT_EQ(readPod("diary/day1.ttl"), secret);
  // A new start holds only the stored security key; the key file gives the
  // document's key back.
  km().clear(true);
  EXPECT_EQ(readPod(url, PathType::absoluteUrl), secret);

  // Overwriting keeps the file's key: a second write is read with it too.
  writePod("diary/day1.ttl", "second", {.encrypted = true, .overwrite = true});
  km().clear(true);
  EXPECT_EQ(readPod("diary/day1.ttl"), "second");
}

TEST_F(PodFilesTest, ARefusedEncryptedWriteEntersNoKey) {
  km().initPodKeys("night key");
  pod.put(data("plain.ttl"), "<#a> <#b> \"plain\" .");
  const auto keysBefore = pod.document("nightdial/encryption/ind-keys.ttl");

  EXPECT_NE(thrownMessage([] { writePod("plain.ttl", "secret", {.encrypted = true}); })
                .find("already exists and overwrite=false"),
            std::string::npos);
  EXPECT_EQ(pod.document("nightdial/encryption/ind-keys.ttl"), keysBefore);
  EXPECT_FALSE(km().getIndividualKey(pod.url(data("plain.ttl"))));
}

// A file written encrypted has a key of its own: an answer in plain, from
// a redirect or put in its place, is an error and not its content.
TEST_F(PodFilesTest, AnEncryptedFileThatComesBackPlainIsAnError) {
  km().initPodKeys("night key");
  const std::string url = pod.url(data("diary/day1.ttl"));
  const std::string plain = "<" + url + "> <http://purl.org/dc/terms/title> \"forged\" .";
  pod.put(data("elsewhere/plain.ttl"), plain);
  writePod("diary/other.ttl", "another secret", {.encrypted = true});
  const std::string refused = "The encrypted file " + url + " came back unencrypted; its answer is not taken";
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const std::vector<Case> cases = {
      {"a redirect to a plain document", [&] { pod.redirect(data("diary/day1.ttl"), data("elsewhere/plain.ttl")); }},
      {"a redirect to another encrypted file", [&] { pod.redirect(data("diary/day1.ttl"), data("diary/other.ttl")); }},
      {"a plain document in its place", [&] { pod.put(data("diary/day1.ttl"), plain); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pod.answerNormally();
    writePod("diary/day1.ttl", "the real secret", {.encrypted = true, .overwrite = true});
    ASSERT_EQ(readPod("diary/day1.ttl"), "the real secret");
    c.arrange();
    EXPECT_EQ(thrownMessage([] { (void)readPod("diary/day1.ttl"); }), refused);
    km().clear(true);
    EXPECT_EQ(thrownMessage([&] { (void)readPod(url, PathType::absoluteUrl); }), refused);
  }
  pod.answerNormally();
  // A file without a key reads as it is, and so does one written plain
  // over its encrypted form: its key goes with the plain write.
  EXPECT_EQ(readPod("elsewhere/plain.ttl"), plain);
  writePod("diary/day1.ttl", plain, {.overwrite = true});
  EXPECT_EQ(readPod("diary/day1.ttl"), plain);
  EXPECT_EQ(pod.document("nightdial/encryption/ind-keys.ttl")->find("day1.ttl"), std::string::npos);
}

TEST_F(PodFilesTest, ReadFailuresNameTheUrl) {
  const std::string url = pod.url(data("missing.ttl"));
  EXPECT_EQ(thrownMessage([] { (void)readPod("missing.ttl"); }),
            "ResourceNotExistException: " + url + " does not exist");

  pod.put(data("locked.ttl"), "x");
  pod.failRequests("HEAD", "locked.ttl", 403);
  EXPECT_EQ(thrownMessage([] { (void)readPod("locked.ttl"); }),
            "AccessForbiddenException: Access to " + pod.url(data("locked.ttl")) + " is not allowed");

  pod.failRequests("HEAD", "odd.ttl", 500);
  pod.failRequests("GET", "odd.ttl", 500);
  EXPECT_EQ(thrownMessage([] { (void)readPod("odd.ttl"); }), "Unknown error.");
}

TEST_F(PodFilesTest, OnlyADocumentWithItsOwnIvAndDataIsDecrypted) {
  const std::string st = vocab::solidTerms().iri;
  const std::string url = pod.url(data("half.ttl"));
  // An "iv" without "encData": plain Turtle, returned as stored.
  const std::string half = "<" + url + "> <" + st + "iv> \"AAAAAAAAAAAAAAAAAAAAAA==\" .\n";
  pod.put(data("half.ttl"), half);
  EXPECT_EQ(readPod("half.ttl"), half);
  // Both, but under another subject: not this document's encryption.
  const std::string other = "<" + url + "#x> <" + st + "iv> \"AAAAAAAAAAAAAAAAAAAAAA==\" ; <" + st +
                            "encData> \"AAAA\" .\n";
  pod.put(data("other.ttl"), other);
  EXPECT_EQ(readPod("other.ttl"), other);
  // A file that is not Turtle is text, whatever it holds.
  pod.put(data("raw.txt"), half);
  EXPECT_EQ(readPod("raw.txt"), half);
}

TEST_F(PodFilesTest, AnEncryptedDocumentWithoutAKeyFailsAndIsLogged) {
  const std::string st = vocab::solidTerms().iri;
  const std::string url = pod.url(data("foreign.ttl"));
  pod.put(data("foreign.ttl"), "<" + url + "> <" + st + "iv> \"AAAAAAAAAAAAAAAAAAAAAA==\" ; <" + st +
                                   "encData> \"AAAA\" .\n");
  km().initPodKeys("night key");
  EXPECT_EQ(thrownMessage([] { (void)readPod("foreign.ttl"); }), "No encryption key found for " + url);
  EXPECT_NE(readLog().find("readPod() failed for \"" + url + "\": No encryption key found for " + url),
            std::string::npos);
}

TEST_F(PodFilesTest, DeleteAclForResourceDeletesOnlyAnExistingList) {
  const std::string url = pod.url(data("a.ttl"));
  pod.put(data("a.ttl"), "x");
  pod.put(data("a.ttl.acl"), "list");
  deleteAclForResource(url);
  EXPECT_FALSE(pod.document(data("a.ttl.acl")));
  EXPECT_TRUE(pod.document(data("a.ttl")));

  deleteAclForResource(url);
  EXPECT_NE(readLog().find("ACL file \"" + url + ".acl\" for \"" + url + "\" does not exist.\n"),
            std::string::npos);

  pod.put(data("a.ttl.acl"), "list");
  pod.failRequests("GET", "a.ttl.acl", 403);
  pod.failRequests("HEAD", "a.ttl.acl", 403);
  deleteAclForResource(url);
  EXPECT_NE(readLog().find("Access to ACL file \"" + url + ".acl\" for \"" + url + "\" is forbidden.\n"),
            std::string::npos);
  EXPECT_TRUE(pod.document(data("a.ttl.acl")));

  pod.answerNormally();
  pod.failRequests("GET", "a.ttl.acl", 500);
  pod.failRequests("HEAD", "a.ttl.acl", 500);
  EXPECT_EQ(thrownMessage([&] { deleteAclForResource(url); }),
            "Error occurred when checking status of ACL file \"" + url + ".acl\" for \"" + url + "\"");
  EXPECT_TRUE(pod.document(data("a.ttl.acl")));
}

}  // namespace
}  // namespace nightdial
