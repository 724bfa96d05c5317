#include "pod/encryption/enc_ttl.h"

#include <gtest/gtest.h>

#include "platform/crypto/aes.h"
#include "platform/crypto/base64.h"
#include "pod/acl/perm_log_ttl.h"
#include "pod/encryption/platform_cipher.h"
#include "pod/rdf/turtle_parser.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/vocabulary.h"
#include "tests/unit/pod/pod_test_support.h"

namespace nightdial {
namespace {

using Objects = std::vector<std::string>;

// A stand-in for AES: it records what it was given and answers a text that
// shows it. The real cipher is tested with the crypto module's vectors.
struct RecordingCipher {
  std::vector<std::uint8_t> seenKey, seenIv;
  std::string seenText;
  std::size_t randomCalls = 0;

  ContentCipher cipher() {
    return {[this](std::string_view text, std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv) {
              seenText = text;
              seenKey.assign(key.begin(), key.end());
              seenIv.assign(iv.begin(), iv.end());
              return std::string("Q0lQSEVS");
            },
            [this](std::size_t count) {
              ++randomCalls;
              std::vector<std::uint8_t> bytes(count);
              for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
              return bytes;
            }};
  }
};

const std::string docUrl = testing::testOrigin + "/alice/nightdial/data/notes/a.ttl";

std::vector<std::string> prefixLines(const std::string& turtle) {
  std::vector<std::string> lines;
  for (std::size_t at = turtle.find("@prefix"); at != std::string::npos; at = turtle.find("@prefix", at + 1)) {
    lines.push_back(turtle.substr(at, turtle.find('\n', at) - at));
  }
  return lines;
}

TEST(EncryptedDocument, Layout) {
  RecordingCipher recorder;
  const std::vector<std::uint8_t> iv(16, 0x01), key(32, 0x07);
  const std::string turtle = getEncTTLStr("secret: 12:30 # not a comment", docUrl, iv, key, recorder.cipher());
  EXPECT_EQ(recorder.seenText, "secret: 12:30 # not a comment");
  EXPECT_EQ(recorder.seenKey, key);
  EXPECT_EQ(recorder.seenIv, iv);

  const auto map = turtleToTripleMap(turtle);
  ASSERT_EQ(map.size(), 1u);
  const auto& doc = map.at(docUrl);
  const auto& st = vocab::solidTerms();
  std::vector<std::string> order;
  for (const auto& [predicate, objects] : doc) order.push_back(predicate);
  EXPECT_EQ(order, (Objects{st("path"), st("iv"), st("encData")}));
  EXPECT_EQ(doc.at(st("path")), (Objects{"nightdial/data/notes/a.ttl"}));
  EXPECT_EQ(doc.at(st("iv")), (Objects{"AQEBAQEBAQEBAQEBAQEBAQ=="}));
  EXPECT_EQ(doc.at(st("encData")), (Objects{"Q0lQSEVS"}));
  EXPECT_EQ(prefixLines(turtle), (Objects{"@prefix solidTerms: <" + st.iri + "> ."}));
}

TEST(EncryptedDocument, InheritedKeyAndRandomIv) {
  RecordingCipher recorder;
  const std::vector<std::uint8_t> key(32, 0x07);
  const std::string turtle =
      getEncTTLStrWithRandomIV("x", docUrl, key, recorder.cipher(), std::string("nightdial/data/notes"));
  EXPECT_EQ(recorder.randomCalls, 1u);
  ASSERT_EQ(recorder.seenIv.size(), 16u);
  EXPECT_EQ(recorder.seenIv[0], 0xA0);

  const auto& st = vocab::solidTerms();
  const auto map = turtleToTripleMap(turtle);
  const auto& doc = map.at(docUrl);
  std::vector<std::string> order;
  for (const auto& [predicate, objects] : doc) order.push_back(predicate);
  EXPECT_EQ(order, (Objects{st("path"), st("iv"), st("inheritKeyFrom"), st("encData")}));
  EXPECT_EQ(doc.at(st("inheritKeyFrom")), (Objects{"nightdial/data/notes"}));
  EXPECT_EQ(doc.at(st("iv")), (Objects{"oKGio6SlpqeoqaqrrK2urw=="}));
}

TEST(EncryptedDocument, BadInputIsRefused) {
  RecordingCipher recorder;
  const std::vector<std::uint8_t> shortIv(12, 0), key(32, 0);
  EXPECT_THROW(getEncTTLStr("x", docUrl, shortIv, key, recorder.cipher()), std::invalid_argument);
  EXPECT_THROW(getEncTTLStrWithRandomIV("x", docUrl, key, ContentCipher{}), std::invalid_argument);
  EXPECT_TRUE(recorder.seenText.empty()) << "nothing was encrypted";
}

TEST(EncryptedDocument, RealCipherRoundTrip) {
  const std::vector<std::uint8_t> key(32, 0x42);
  const std::string content = "@prefix x: <http://localhost/> . x:a x:b \"12:30 # ok\" .";
  const auto& st = vocab::solidTerms();
  std::vector<std::string> ivs;
  for (int i = 0; i < 2; ++i) {
    const auto map = turtleToTripleMap(getEncTTLStrWithRandomIV(content, docUrl, key, platformContentCipher()));
    const auto& doc = map.at(docUrl);
    const std::string iv = doc.at(st("iv")).at(0);
    ivs.push_back(iv);
    const auto ivBytes = base64Decode(iv);
    ASSERT_EQ(ivBytes.size(), 16u);
    EXPECT_EQ(decryptData(doc.at(st("encData")).at(0), key, ivBytes), content);
  }
  EXPECT_NE(ivs[0], ivs[1]) << "every document gets a fresh IV";
}

TEST(PermissionsLog, Layout) {
  const std::string url = testing::testOrigin + "/alice/nightdial/logs/permissions-log.ttl";
  const std::string turtle = genPermLogTTLStr(url);
  const auto triples = parseRdf(turtle);
  ASSERT_EQ(triples.size(), 2u);
  EXPECT_EQ(triples[0].subject.value, url);
  EXPECT_EQ(triples[0].predicate.value, "http://purl.org/dc/terms/title");
  EXPECT_EQ(triples[0].object, (RdfTerm{RdfTerm::Kind::literal, "Permissions Log", "", ""}));
  EXPECT_EQ(triples[1].predicate.value, vocab::rdfType());
  EXPECT_EQ(triples[1].object, (RdfTerm{RdfTerm::Kind::iri, "http://xmlns.com/foaf/0.1/PersonalProfileDocument", "", ""}));
  EXPECT_EQ(prefixLines(turtle), (Objects{"@prefix terms: <http://purl.org/dc/terms/> ."}));
}

TEST(Vocabulary, PredicateUrls) {
  EXPECT_EQ(getPredicateUrl("iv"), vocab::solidTerms().iri + "iv");
  EXPECT_EQ(vocab::solidTerms().iri, vocab::vocabularyBase() + "/predicates/terms#");
  EXPECT_EQ(getPredicateUrl("title", vocab::terms()), "http://purl.org/dc/terms/title");
  EXPECT_EQ(qelPredicateUrl(QELPredicate::ivB64), vocab::qelOrigin() + "/qel/ivB64");
  EXPECT_EQ(vocab::data()("sharedKey"), vocab::vocabularyBase() + "/predicates/data#sharedKey");
  EXPECT_EQ(vocab::resourceId().iri, vocab::vocabularyBase() + "/predicates/resourceid#");
  EXPECT_EQ(vocab::logId().iri, vocab::vocabularyBase() + "/predicates/logid#");
}

}  // namespace
}  // namespace nightdial
