// Encrypting a plain document in place, and leaving alone what must stay.

#include <gtest/gtest.h>

#include "platform/crypto/aes.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/random.h"
#include "pod/encryption/encrypt_file_in_place.h"
#include "pod/encryption/enc_ttl.h"
#include "pod/base/paths.h"
#include "pod/encryption/platform_cipher.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/vocabulary.h"
#include "tests/unit/pod/key_file_pod.h"

namespace nightdial {
namespace {

using test::KeyFilePod;

class EncryptFileInPlaceTest : public ::testing::Test {
 protected:
  DocumentKeySource keys() {
    return {[this](const std::string& url) -> std::optional<SecureBuffer> {
              if (url == docUrl) return key;
              return std::nullopt;
            },
            [](const std::string&) -> std::optional<SecureBuffer> { return std::nullopt; }};
  }
  std::size_t logStart = test::keyTestLog().size();
  KeyFilePod pod;
  const std::string docPath = "/alice/nightdial/data/note.ttl";
  const std::string docUrl = pod.url(docPath);
  const SecureBuffer key = randomKey(32);
};

TEST_F(EncryptFileInPlaceTest, APlainDocumentIsWrittenEncryptedAndDecryptsBack) {
  const std::string plain = "@prefix ex: <http://example.org/> .\nex:a ex:b \"c: 12:30\" .\n";
  pod.put(docPath, plain);
  encryptFileInPlace(docUrl, keys());

  EXPECT_EQ(pod.count("PUT", docPath), 1);
  const std::string written = *pod.document(docPath);
  const ParsedMap parsed = turtleToTripleMap(written, docUrl);
  const auto& st = vocab::solidTerms();
  ASSERT_TRUE(parsed.contains(docUrl));
  const auto& fields = parsed.at(docUrl);
  EXPECT_EQ(fields.at(st("path")).front(), "nightdial/data/note.ttl");
  const Bytes iv = base64Decode(fields.at(st("iv")).front());
  EXPECT_EQ(iv.size(), 16u);
  EXPECT_EQ(decryptData(fields.at(st("encData")).front(), key, iv, AesMode::ctr), plain);
  const std::string log = test::keyTestLog(logStart);
  EXPECT_NE(log.find("[encryptFileInPlace] start url=\"" + docUrl + "\" isExternalRes=false\n"), std::string::npos);
  EXPECT_NE(log.find("[encryptFileInPlace] re-encrypted \"" + docUrl + "\"\n"), std::string::npos);

  // Once more: now it is encrypted and stays as it is.
  encryptFileInPlace(docUrl, keys());
  EXPECT_EQ(pod.count("PUT", docPath), 1);
  EXPECT_EQ(*pod.document(docPath), written);
  EXPECT_NE(test::keyTestLog(logStart).find("[encryptFileInPlace] file already encrypted, nothing to do: \"" +
                                            docUrl + "\"\n"),
            std::string::npos);
}

TEST_F(EncryptFileInPlaceTest, FieldsUnderAnotherSubjectCountAsEncrypted) {
  const std::string other = pod.url("/alice/nightdial/data/elsewhere.ttl");
  pod.put(docPath, getEncTTLStrWithRandomIV("x", other, key, platformContentCipher()));
  encryptFileInPlace(docUrl, keys());
  EXPECT_EQ(pod.count("PUT", docPath), 0);
  EXPECT_NE(test::keyTestLog(logStart).find("[_extractEncFields] iv/encData found under fallback subject \"" + other +
                                            "\" instead of \"" + docUrl + "\"\n"),
            std::string::npos);
}

TEST_F(EncryptFileInPlaceTest, TextThatIsNotTurtleIsLoggedAndEncrypted) {
  pod.put(docPath, "just some words, not < Turtle");
  encryptFileInPlace(docUrl, keys());
  EXPECT_EQ(pod.count("PUT", docPath), 1);
  EXPECT_NE(test::keyTestLog(logStart).find("[_extractEncFields] failed to parse \"" + docUrl + "\": "),
            std::string::npos);
}

TEST_F(EncryptFileInPlaceTest, WithoutAnIndividualKeyTheFileStaysPlain) {
  pod.put("/alice/nightdial/data/other.ttl", "<a> <b> <c> .");
  const std::string otherUrl = pod.url("/alice/nightdial/data/other.ttl");
  encryptFileInPlace(otherUrl, keys());
  EXPECT_TRUE(pod.requests().empty()) << "nothing read, nothing written";
  EXPECT_NE(test::keyTestLog(logStart).find("[encryptFileInPlace] no individual key for \"" + otherUrl +
                                            "\", leaving file as plaintext\n"),
            std::string::npos);
}

}  // namespace
}  // namespace nightdial
