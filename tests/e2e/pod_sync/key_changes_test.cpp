// Changes of the key files that stop half way or meet another device: a
// migration of a legacy Pod interrupted at each of its writes, a set-up
// submitted again with another key, two set-ups of one fresh Pod at once,
// and ind-keys.ttl entries for one path under several subjects.

#include "platform/crypto/aes.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/digest.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/random.h"
#include "platform/crypto/rsa.h"
#include "pod/encryption/enc_ttl.h"
#include "pod/keys/ind_key_file.h"
#include "pod/keys/key_derivation.h"
#include "pod/keys/key_helpers.h"
#include "pod/keys/key_manager.h"
#include "pod/base/paths.h"
#include "pod/encryption/platform_cipher.h"
#include "pod/base/pod_exceptions.h"
#include "pod/files/pod_files.h"
#include "pod/setup/pod_init.h"
#include "pod/setup/pod_structure.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/turtle_writer.h"
#include "pod/rdf/vocabulary.h"
#include "tests/e2e/pod_sync/pod_sync_fixture.h"

namespace nightdial::e2e {
namespace {

std::string single(const ParsedMap& map, const std::string& subject, std::string_view term) {
  const auto* predicates = map.find(subject);
  if (!predicates) return {};
  const auto* values = predicates->find(vocab::solidTerms()(term));
  return values && values->size() == 1 ? values->front() : std::string();
}

/// Writes a Pod of the legacy key scheme into the app folder: enc-keys.ttl
/// without salt or version, and `count` encrypted documents whose keys in
/// ind-keys.ttl are encrypted with the legacy master key. Answers the
/// documents' URLs and texts.
std::vector<std::pair<std::string, std::string>> writeLegacyPod(const std::string& securityKey,
                                                                 const std::function<std::string(int)>& url,
                                                                 const std::function<std::string(int)>& path,
                                                                 int count) {
  const std::string legacyMasterText = toHex(sha256(asBytes(securityKey))).substr(0, 32);
  const ByteView legacyMaster = asBytes(legacyMasterText);
  const RsaKeyPair pair = generateRsaKeyPair(2048);
  const Bytes privateIv = randomBytes(16);

  const std::string encKeyUrl = getFileUrl(getEncKeyPath());
  TripleMap encKeys;
  auto& keyFile = encKeys[encKeyUrl];
  keyFile.insertOrAssign(vocab::terms()("title"), "Encryption keys");
  keyFile.insertOrAssign(vocab::solidTerms()(vocab::term::encKey), toHex(sha224(asBytes(securityKey))).substr(0, 32));
  keyFile.insertOrAssign(vocab::solidTerms()(vocab::term::iv), base64Encode(privateIv));
  keyFile.insertOrAssign(vocab::solidTerms()(vocab::term::prvKey),
                         encryptData(pair.privatePem.text(), legacyMaster, privateIv, AesMode::cbc));
  podRestClient().createResource(encKeyUrl, tripleMapToTurtle(encKeys, {vocab::solidTerms(), vocab::terms()}));

  const std::string indKeyUrl = getFileUrl(getIndKeyPath());
  TripleMap indKeys;
  indKeys[indKeyUrl].insertOrAssign(vocab::terms()("title"), "Individual Encryption Keys");
  std::vector<std::pair<std::string, std::string>> documents;
  for (int i = 0; i < count; ++i) {
    const SecureBuffer documentKey = randomKey(32);
    const Bytes entryIv = randomBytes(16);
    auto& entry = indKeys[url(i)];
    entry.insertOrAssign(vocab::solidTerms()(vocab::term::path), path(i));
    entry.insertOrAssign(vocab::solidTerms()(vocab::term::iv), base64Encode(entryIv));
    entry.insertOrAssign(vocab::solidTerms()(vocab::term::sessionKey),
                         encryptData(base64Encode(documentKey), legacyMaster, entryIv));
    const std::string text = "legacy document " + std::to_string(i);
    podRestClient().createResource(url(i), getEncTTLStrWithRandomIV(text, url(i), documentKey.view(), platformContentCipher()));
    documents.emplace_back(url(i), text);
  }
  podRestClient().createResource(indKeyUrl, tripleMapToTurtle(indKeys, {vocab::solidTerms(), vocab::terms()}));
  return documents;
}

TEST_F(PodSyncE2e, AMigrationInterruptedAtAnyOfItsWritesLeavesEveryFileReadable) {
  for (const std::string file : {"enc-keys.ttl", "ind-keys.ttl"}) {
    SCOPED_TRACE("the PUT of " + file + " refused");
    useAppFolder("interrupted");
    setUpPod(key);
    const auto documents = writeLegacyPod(
        key, [&](int i) { return app("data/old-" + std::to_string(i) + ".ttl"); },
        [&](int i) { return path("data/old-" + std::to_string(i) + ".ttl"); }, 3);
    restart();

    transport->hook([&](const HttpRequest& request) {
      return request.method == "PUT" && request.url.ends_with("/encryption/" + file) ? 500 : 0;
    });
    EXPECT_ANY_THROW({
      KeyManager::instance().setSecurityKey(key);
      (void)KeyManager::instance().getIndividualKey(documents.front().first);
    }) << "the interrupted migration reports its failure";
    transport->hook({});

    // The next start: the key verifies, and every file opens.
    restart();
    KeyManager::instance().setSecurityKey(key);
    for (const auto& [url, text] : documents) {
      std::string content;
      EXPECT_NO_THROW(content = readPod(url, PathType::absoluteUrl)) << url;
      EXPECT_EQ(content, text) << url;
    }
    const ParsedMap keyFile = turtleToTripleMap(read(getFileUrl(getEncKeyPath())));
    EXPECT_EQ(single(keyFile, getFileUrl(getEncKeyPath()), vocab::term::keyVersion), "2");

    // The migration is complete in the Pod: a device that starts afresh
    // finds every individual key under the new master key.
    restart();
    KeyManager::instance().setSecurityKey(key);
    const SecureBuffer master = KeyManager::instance().getMasterKey();
    for (const auto& [url, record] : readIndKeyFile())
      EXPECT_NO_THROW(decryptIndividualKey(record.sessionKey, record.ivB64, master)) << url;
    KeyManager::instance().clear();
  }
}

TEST_F(PodSyncE2e, ASetUpSubmittedAgainWithAnotherKeyFailsWithTheVerification) {
  useAppFolder("resubmit");
  const PodStructureCheck fresh = initialStructureTest(generateDefaultFolders(), generateDefaultFiles());
  // The first attempt stops after the keys were written: an access list is
  // refused.
  transport->hook([](const HttpRequest& request) {
    return request.method == "PUT" && request.url.ends_with("/profile/.acl") ? 500 : 0;
  });
  EXPECT_ANY_THROW(initPod(key, fresh.folders, fresh.files, *store));
  transport->hook({});

  const PodStructureCheck left = initialStructureTest(generateDefaultFolders(), generateDefaultFiles());
  try {
    initPod("another key", left.folders, left.files, *store);
    ADD_FAILURE() << "the set-up with another key reported success";
  } catch (const SecurityKeyVerificationException& error) {
    EXPECT_NE(std::string(error.what()).find("Unable to verify the security key!"), std::string::npos);
  }
  EXPECT_FALSE(initialStructureTest(generateDefaultFolders(), generateDefaultFiles()).allPresent);
  EXPECT_NE(store->read("_solid_security_key"), std::optional<std::string>("another key"));

  // The first key still opens the Pod, and finishes the set-up.
  EXPECT_NO_THROW(initPod(key, left.folders, left.files, *store));
  EXPECT_TRUE(initialStructureTest(generateDefaultFolders(), generateDefaultFiles()).allPresent);
  KeyManager::instance().clear();
  EXPECT_THROW(KeyManager::instance().setSecurityKey("another key"), SecurityKeyVerificationException);
  EXPECT_NO_THROW(KeyManager::instance().setSecurityKey(key));
}

TEST_F(PodSyncE2e, TwoSetUpsOfOneFreshPodLeaveOneKeySet) {
  struct Case {
    const char* name;
    std::string otherKey;
    bool thisOneGoesOn;
  };
  for (const Case& c : {Case{"another key", "the other device's key", false}, Case{"the same key", key, true}}) {
    SCOPED_TRACE(c.name);
    useAppFolder("two-setups");
    const PodStructureCheck fresh = initialStructureTest(generateDefaultFolders(), generateDefaultFiles());
    const std::string encKeyUrl = getFileUrl(getEncKeyPath());
    // The other device writes its key file after this one found none.
    PodRestClient other = otherDevice();
    bool done = false;
    transport->hook([&](const HttpRequest& request) {
      if (request.method == "PUT" && request.url == encKeyUrl && !done) {
        done = true;
        const Bytes salt = generateSalt();
        const DerivedKeys derived = deriveKeys(SecureBuffer::fromText(c.otherKey), salt);
        const RsaKeyPair pair = genRandRSAKeyPair();
        const Bytes iv = genRandIV();
        PrvKeyRecord record;
        record.encryptedB64 = encryptPrivateKey(pair.privatePem, derived.masterKey, iv);
        record.ivB64 = base64Encode(iv);
        other.createResource(encKeyUrl, genEncKeyTTLStr(encKeyUrl, derived.verificationKey, record, base64Encode(salt)));
      }
      return 0;
    });
    if (c.thisOneGoesOn) {
      EXPECT_NO_THROW(initPod(key, fresh.folders, fresh.files, *store));
    } else {
      try {
        initPod(key, fresh.folders, fresh.files, *store);
        ADD_FAILURE() << "the second set-up went on with a key that the Pod's key file does not take";
      } catch (const SecurityKeyVerificationException& error) {
        EXPECT_NE(std::string(error.what()).find("Another device"), std::string::npos) << error.what();
      }
    }
    transport->hook({});
    ASSERT_TRUE(done);

    // One key set: the other device's key file stands, and its key opens it.
    restart();
    if (!c.thisOneGoesOn) {
      EXPECT_THROW(KeyManager::instance().setSecurityKey(key), SecurityKeyVerificationException);
    }
    restart();
    EXPECT_NO_THROW(KeyManager::instance().setSecurityKey(c.otherKey));
    if (!c.thisOneGoesOn) {
      const PodStructureCheck left = initialStructureTest(generateDefaultFolders(), generateDefaultFiles());
      restart();
      EXPECT_NO_THROW(initPod(c.otherKey, left.folders, left.files, *store)) << "asked again, with that key";
    }
    EXPECT_TRUE(initialStructureTest(generateDefaultFolders(), generateDefaultFiles()).allPresent);
    // The public key is the private key's own.
    const std::string publicKeyUrl = getFileUrl(getPubKeyPath());
    const std::string stored = single(turtleToTripleMap(read(publicKeyUrl)), publicKeyUrl, vocab::term::pubKey);
    const SecureBuffer privateKey = KeyManager::instance().getPrivateKey();
    EXPECT_EQ(stored, trimPubKeyStr(RsaPrivateKey::fromPem(privateKey.text()).publicPem()));
    KeyManager::instance().clear();
  }
}

TEST_F(PodSyncE2e, AnEntryForThePathUnderAnotherSubjectNeverReplacesTheKeyThatOpensTheFile) {
  struct Case {
    const char* name;
    bool strayFirst;
  };
  for (const Case& c : {Case{"the stray entry after the real one", false}, Case{"the stray entry first", true}}) {
    SCOPED_TRACE(c.name);
    useAppFolder("stray-entry");
    setUpPod(key);
    writePod("real.ttl", "the real content", {.encrypted = true});
    const std::string url = app("data/real.ttl");
    const std::string indKeyUrl = getFileUrl(getIndKeyPath());
    const std::string realEntry = read(indKeyUrl);

    // Another app (or a forger) adds an entry for the same path under a
    // subject of its own, with a key that does not open the file.
    const SecureBuffer master = KeyManager::instance().getMasterKey();
    const Bytes iv = randomBytes(16);
    const std::string stray = "<" + app("data/stray-subject") + "> <" + vocab::solidTerms()(vocab::term::path) +
                              "> \"" + path("data/real.ttl") + "\"; <" + vocab::solidTerms()(vocab::term::iv) +
                              "> \"" + base64Encode(iv) + "\"; <" + vocab::solidTerms()(vocab::term::sessionKey) +
                              "> \"" + encryptIndividualKey(randomKey(32), master, iv) + "\" .\n";
    podRestClient().createResource(indKeyUrl, c.strayFirst ? stray + realEntry : realEntry + "\n" + stray);

    restart();
    KeyManager::instance().setSecurityKey(key);
    EXPECT_EQ(readPod(url, PathType::absoluteUrl), "the real content");
    // A save of another change keeps both entries as they were written.
    writePod("other.ttl", "another file", {.encrypted = true});
    const ParsedMap file = turtleToTripleMap(read(indKeyUrl));
    EXPECT_TRUE(file.contains(app("data/stray-subject"))) << "the other app's entry is left to it";
    const ParsedMap before = turtleToTripleMap(realEntry);
    EXPECT_EQ(single(file, url, vocab::term::sessionKey), single(before, url, vocab::term::sessionKey))
        << "the real key stays under its own subject";

    restart();
    KeyManager::instance().setSecurityKey(key);
    EXPECT_EQ(readPod(url, PathType::absoluteUrl), "the real content");
    EXPECT_EQ(readPod("other.ttl"), "another file");
    KeyManager::instance().clear();
  }
}

}  // namespace
}  // namespace nightdial::e2e
