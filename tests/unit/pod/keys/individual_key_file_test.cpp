// The individual key file: its Turtle, how it is read back, and what a
// damaged file does.

#include <gtest/gtest.h>

#include "platform/crypto/aes.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/random.h"
#include "pod/keys/ind_key_file.h"
#include "pod/base/paths.h"
#include "pod/base/pod_exceptions.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/vocabulary.h"
#include "tests/unit/pod/key_file_pod.h"

namespace nightdial {
namespace {

using test::KeyFilePod;

IndKeyRecord recordFor(const std::string& path, ByteView key, ByteView masterKey) {
  const Bytes iv = randomBytes(individualKeyIvLength);
  IndKeyRecord record;
  record.path = path;
  record.ivB64 = base64Encode(iv);
  record.sessionKey = encryptIndividualKey(key, masterKey, iv);
  return record;
}

TEST(IndividualKeyFile, WritesTitleAndEntriesInOrderAndReadsThemBack) {
  KeyFilePod pod;
  const SecureBuffer master = randomKey(32);
  const SecureBuffer keyA = genRandIndividualKey(), keyB = genRandIndividualKey();
  ASSERT_EQ(keyA.size(), 32u);
  EXPECT_FALSE(keyA == keyB);

  IndKeyTable table;
  table.insertOrAssign(getFileUrl("nightdial/data/b.ttl"), recordFor("nightdial/data/b.ttl", keyB, master));
  table.insertOrAssign(getDirUrl("nightdial/data/notes"), recordFor("nightdial/data/notes", keyA, master));
  const std::string fileUrl = getFileUrl(getIndKeyPath());
  const std::string turtle = genIndKeyTTLStr(fileUrl, &table);

  const ParsedMap parsed = turtleToTripleMap(turtle);
  ASSERT_EQ(parsed.size(), 3u);
  auto it = parsed.begin();
  EXPECT_EQ(it->first, fileUrl);
  EXPECT_EQ(it->second.at(vocab::terms()("title")), std::vector<std::string>{"Individual Encryption Keys"});
  ++it;
  EXPECT_EQ(it->first, getFileUrl("nightdial/data/b.ttl")) << "table order";
  EXPECT_EQ(it->second.at(vocab::solidTerms()("path")), std::vector<std::string>{"nightdial/data/b.ttl"});
  ++it;
  EXPECT_EQ(it->first, getDirUrl("nightdial/data/notes"));
  EXPECT_NE(turtle.find("@prefix"), std::string::npos);

  pod.put(KeyFilePod::alicePath(getIndKeyPath()), turtle);
  const IndKeyTable read = readIndKeyFile();
  ASSERT_EQ(read.size(), 2u);
  const IndKeyRecord* b = read.find(getFileUrl("nightdial/data/b.ttl"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->sessionKey, table.at(getFileUrl("nightdial/data/b.ttl")).sessionKey);
  EXPECT_TRUE(decryptIndividualKey(b->sessionKey, b->ivB64, master) == keyB);
  // The folder's entry is entered under the file URL of its path, as every
  // entry read is.
  EXPECT_NE(read.find(getFileUrl("nightdial/data/notes")), nullptr);
}

TEST(IndividualKeyFile, TheEncryptedKeyIsTheCounterModeCiphertextOfTheKeysBase64Text) {
  KeyFilePod pod;
  const SecureBuffer master = randomKey(32);
  const SecureBuffer key = genRandIndividualKey();
  const Bytes iv = randomBytes(16);
  const std::string sessionKey = encryptIndividualKey(key, master, iv);
  EXPECT_EQ(decryptData(sessionKey, master, iv, AesMode::ctr), base64Encode(key));
  EXPECT_EQ(sessionKey, encryptData(base64Encode(key), master, iv, AesMode::ctr));
  EXPECT_THROW(decryptIndividualKey(sessionKey, base64Encode(iv), randomKey(32)), std::exception)
      << "another master key does not open it";
}

TEST(IndividualKeyFile, NoTableOrAnEmptyOneGivesTheTitleAlone) {
  KeyFilePod pod;
  const std::string fileUrl = getFileUrl(getIndKeyPath());
  const IndKeyTable empty;
  for (const IndKeyTable* table : {static_cast<const IndKeyTable*>(nullptr), &empty}) {
    const ParsedMap parsed = turtleToTripleMap(genIndKeyTTLStr(fileUrl, table));
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed.begin()->first, fileUrl);
  }
  pod.put(KeyFilePod::alicePath(getIndKeyPath()), genIndKeyTTLStr(fileUrl));
  EXPECT_TRUE(readIndKeyFile().empty()) << "the title is no entry";
}

TEST(IndividualKeyFile, AnEntryUnderAnotherSubjectIsFoundUnderTheFileUrlOfItsPath) {
  KeyFilePod pod;
  const std::string st = vocab::solidTerms().iri;
  pod.put(KeyFilePod::alicePath(getIndKeyPath()),
          "@prefix st: <" + st + "> .\n"
          "<urn:other:subject> st:path \"nightdial/data/x.ttl\"; st:iv \"AAAAAAAAAAAAAAAAAAAAAA==\"; "
          "st:sessionKey \"c2s=\" .\n");
  const IndKeyTable table = readIndKeyFile();
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table.begin()->first, getFileUrl("nightdial/data/x.ttl"));
  EXPECT_EQ(table.begin()->second.sessionKey, "c2s=");
  EXPECT_FALSE(table.contains("urn:other:subject"));
}

TEST(IndividualKeyFile, DuplicatedOrMissingValuesAreRefusedWithTheirTexts) {
  KeyFilePod pod;
  const std::string st = vocab::solidTerms().iri;
  const std::string subject = getFileUrl("nightdial/data/x.ttl");
  const std::string head = "@prefix st: <" + st + "> .\n<" + subject + "> ";
  struct Case {
    std::string body, message;
  };
  const std::vector<Case> cases = {
      {head + "st:path \"p\"; st:iv \"i\"; st:sessionKey \"k1\", \"k2\" .",
       "ERROR: Duplicated encryption key for resource \"" + subject + "\""},
      {head + "st:path \"p\"; st:iv \"i1\", \"i2\"; st:sessionKey \"k\" .",
       "ERROR: Duplicated IV for resource \"" + subject + "\""},
      {head + "st:path \"p1\", \"p2\"; st:iv \"i\"; st:sessionKey \"k\" .",
       "ERROR: Duplicated path for resource \"" + subject + "\""},
      {head + "st:path \"p\"; st:sessionKey \"k\" .", "ERROR: Missing IV for resource \"" + subject + "\""},
      {head + "st:iv \"i\"; st:sessionKey \"k\" .", "ERROR: Missing path for resource \"" + subject + "\""},
  };
  for (const auto& c : cases) {
    pod.put(KeyFilePod::alicePath(getIndKeyPath()), c.body);
    try {
      readIndKeyFile();
      ADD_FAILURE() << "accepted: " << c.body;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(IndividualKeyFile, AMissingFileIsTheRestClientsError) {
  KeyFilePod pod;
  EXPECT_THROW(readIndKeyFile(), ResourceNotExistException);
}

}  // namespace
}  // namespace nightdial
