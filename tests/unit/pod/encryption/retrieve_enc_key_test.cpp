// Which key opens a document: the user's own, a shared one, or the key of
// the folder it inherits from, in the owner's Pod.

#include <gtest/gtest.h>

#include "platform/crypto/base64.h"
#include "platform/crypto/random.h"
#include "platform/crypto/rsa.h"
#include "pod/encryption/enc_ttl.h"
#include "pod/keys/ind_key_file.h"
#include "pod/base/paths.h"
#include "pod/encryption/platform_cipher.h"
#include "pod/keys/individual_key_manager.h"
#include "pod/encryption/retrieve_enc_key.h"
#include "pod/keys/shared_key_manager.h"
#include "pod/rdf/turtle_writer.h"
#include "pod/rdf/vocabulary.h"
#include "tests/unit/pod/key_file_pod.h"

namespace nightdial {
namespace {

using test::KeyFilePod;

/// Lookups from two fixed tables, recording what was asked.
struct TableKeys {
  std::map<std::string, SecureBuffer> own, shared;
  std::vector<std::string> asked;

  DocumentKeySource source() {
    auto lookup = [this](std::map<std::string, SecureBuffer>& table, const char* kind) {
      return [this, &table, kind](const std::string& url) -> std::optional<SecureBuffer> {
        asked.push_back(std::string(kind) + " " + url);
        auto it = table.find(url);
        if (it == table.end()) return std::nullopt;
        return it->second;
      };
    };
    return {lookup(own, "own"), lookup(shared, "shared")};
  }
};

TEST(RetrieveEncKey, OwnKeyFirstThenSharedThenNoneUnderTheFolderWhenGiven) {
  const std::string doc = "http://127.0.0.1:1/alice/nightdial/data/a.ttl";
  const std::string folder = "http://127.0.0.1:1/alice/nightdial/data/notes/";
  const SecureBuffer own = randomKey(32), shared = randomKey(32);
  TableKeys keys;

  EXPECT_FALSE(retrieveEncKey(doc, std::nullopt, keys.source()));
  EXPECT_EQ(keys.asked, (std::vector<std::string>{"own " + doc, "shared " + doc}));

  keys.shared.emplace(doc, shared);
  EXPECT_TRUE(*retrieveEncKey(doc, std::nullopt, keys.source()) == shared);
  keys.own.emplace(doc, own);
  keys.asked.clear();
  EXPECT_TRUE(*retrieveEncKey(doc, std::nullopt, keys.source()) == own);
  EXPECT_EQ(keys.asked, std::vector<std::string>{"own " + doc}) << "an own key needs no shared lookup";

  keys.asked.clear();
  EXPECT_FALSE(retrieveEncKey(doc, folder, keys.source())) << "a folder URL replaces the document's";
  EXPECT_EQ(keys.asked, (std::vector<std::string>{"own " + folder, "shared " + folder}));
  keys.shared.emplace(folder, shared);
  EXPECT_TRUE(*retrieveEncKey(doc, folder, keys.source()) == shared);
}

TEST(RetrieveEncKey, InheritKeyFromIsResolvedInTheOwnersPod) {
  KeyFilePod pod;  // alice is logged in
  const std::string bobDoc = pod.url("/bob/nightdial/data/notes/n.ttl");
  EXPECT_EQ(inheritedKeyFolderUrl(bobDoc, "nightdial/data/notes/"), pod.url("/bob/nightdial/data/notes/"));

  const SecureBuffer folderKey = randomKey(32);
  const std::string turtle = getEncTTLStrWithRandomIV("secret", bobDoc, folderKey, platformContentCipher(),
                                                      std::string("nightdial/data/notes/"));
  TableKeys keys;
  keys.shared.emplace(pod.url("/bob/nightdial/data/notes/"), folderKey);
  keys.shared.emplace(pod.url("/alice/nightdial/data/notes/"), randomKey(32));
  const auto key = retrieveDocumentKey(bobDoc, turtle, keys.source());
  ASSERT_TRUE(key);
  EXPECT_TRUE(*key == folderKey);
  EXPECT_EQ(keys.asked.front(), "own " + pod.url("/bob/nightdial/data/notes/"));

  // Without "inheritKeyFrom" the document's own URL is looked up.
  keys.asked.clear();
  retrieveDocumentKey(bobDoc, getEncTTLStrWithRandomIV("x", bobDoc, folderKey, platformContentCipher()),
                      keys.source());
  EXPECT_EQ(keys.asked.front(), "own " + bobDoc);
}

/// The real key tables behind the lookups: a shared document opens with the
/// shared key until its entry leaves shared-keys.ttl.
TEST(RetrieveEncKey, ASharedDocumentOpensUntilItsEntryDisappears) {
  KeyFilePod pod;
  const std::string pem = test::readTestKey("test_rsa_pkcs8_private.pem");
  ASSERT_FALSE(pem.empty());
  pod.put(KeyFilePod::alicePath(getIndKeyPath()), genIndKeyTTLStr(getFileUrl(getIndKeyPath())));

  const SecureBuffer master = randomKey(32), sharedKey = randomKey(32), ownKey = randomKey(32);
  IndividualKeyManager individual;
  SharedKeyManager shared;
  const DocumentKeySource source{
      [&](const std::string& url) { return individual.getIndividualKey(url, master); },
      [&](const std::string& url) { return shared.getSharedIndividualKey(url, asBytes(pem)); }};

  const std::string bobDoc = pod.url("/bob/nightdial/data/shared.ttl");
  const auto rsa = RsaPublicKey::fromPem(pem);
  auto enc = [&](const std::string& text) { return base64Encode(rsa.encryptPkcs1(asBytes(text))); };
  TripleMap map;
  auto& entry = map[vocab::resourceId()(getUniqueIdResUrl(bobDoc, pod.webId()))];
  entry.insertOrAssign(vocab::data()("path"), enc("nightdial/data/shared.ttl"));
  entry.insertOrAssign(vocab::data()("accessList"), enc("read"));
  entry.insertOrAssign(vocab::data()("sharedKey"), enc(base64Encode(sharedKey)));
  const std::string sharedFile = KeyFilePod::alicePath(getSharedKeyFilePath());
  pod.put(sharedFile, tripleMapToTurtle(map, {vocab::data()}));

  individual.addIndividualKey(ownKey, true, master, "nightdial/data/mine.ttl");
  EXPECT_TRUE(*retrieveEncKey(getFileUrl("nightdial/data/mine.ttl"), std::nullopt, source) == ownKey);
  const auto opened = retrieveEncKey(bobDoc, std::nullopt, source);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(*opened == sharedKey);

  pod.put(sharedFile, "");
  shared.loadSharedKeys(true);
  EXPECT_FALSE(retrieveEncKey(bobDoc, std::nullopt, source));
  EXPECT_TRUE(checkFileEnc(getFileUrl("nightdial/data/mine.ttl"), source));
  EXPECT_FALSE(checkFileEnc(bobDoc, source)) << "a shared key is not the user's own";
}

}  // namespace
}  // namespace nightdial
