#include <gtest/gtest.h>

#include <set>

#include "auth/dpop_key_manager.h"
#include "auth/dpop_token_generator.h"
#include "platform/crypto/digest.h"
#include "platform/crypto/jwk_thumbprint.h"
#include "platform/crypto/rsa.h"
#include "tests/unit/auth/dpop_test_support.h"
#include "tests/unit/platform_crypto/crypto_test_data.h"

namespace nightdial {
namespace {

using namespace std::chrono_literals;

// One key for the whole suite: generating RSA keys is slow.
class DpopProof : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    keys = std::make_shared<DpopKeyManager>(
        DpopKeyPair{test::readTestFile("keys/test_rsa_spki_public.pem"),
                    SecureBuffer::fromText(test::readTestFile("keys/test_rsa_pkcs8_private.pem"))},
        [] {
          auto jwk = rsaPemToJwk(test::readTestFile("keys/test_rsa_spki_public.pem"));
          jwk["alg"] = "RS256";
          return jwk;
        }());
  }
  static void TearDownTestSuite() { keys.reset(); }

  test::DecodedJwt resourceProof(const std::string& url, const std::string& method = "GET",
                                 const std::string& token = "an-access-token") {
    return test::decodeJwt(DpopTokenGenerator::generateForRequest(token, url, method, *keys, *clock));
  }

  static std::shared_ptr<DpopKeyManager> keys;
  test::FakeClockAndServer fake;
  std::unique_ptr<ServerClock> clock = fake.makeClock();
};

std::shared_ptr<DpopKeyManager> DpopProof::keys;

TEST_F(DpopProof, HeaderAndClaimsHaveTheirMembersInTheGivenOrder) {
  const auto jwt = resourceProof("http://localhost:3000/alice/lab/hello.ttl", "PUT");
  EXPECT_EQ(test::memberNames(jwt.header), (std::vector<std::string>{"alg", "typ", "jwk"}));
  EXPECT_EQ(jwt.header["alg"], "RS256");
  EXPECT_EQ(jwt.header["typ"], "dpop+jwt");
  EXPECT_EQ(test::memberNames(jwt.header["jwk"]), (std::vector<std::string>{"kty", "n", "e", "alg"}));
  EXPECT_EQ(jwt.header["jwk"]["alg"], "RS256") << "the Solid server refuses RSA proof keys without it";
  EXPECT_EQ(test::memberNames(jwt.claims), (std::vector<std::string>{"htu", "htm", "jti", "iat", "ath"}));
  EXPECT_EQ(jwt.headerText, jwt.header.dump()) << "compact JSON";
  EXPECT_EQ(jwt.claimsText, jwt.claims.dump()) << "compact JSON";
  EXPECT_FALSE(jwt.claims.contains("nonce"));
}

TEST_F(DpopProof, HtuIsSchemeHostPortAndPathOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"https://pod.example/alice/notes/a.ttl?version=2&x=y#section", "https://pod.example/alice/notes/a.ttl"},
      {"http://localhost:8080/alice/x.ttl?q", "http://localhost:8080/alice/x.ttl"},
      {"https://pod.example:443/alice/", "https://pod.example/alice/"},
      {"http://pod.example:80/alice/", "http://pod.example/alice/"},
      {"https://pod.example:8443/", "https://pod.example:8443/"},
      {"http://localhost:3000/.oidc/token", "http://localhost:3000/.oidc/token"},
      {"https://pod.example", "https://pod.example/"},
      {"http://[::1]:3000/alice/", "http://[::1]:3000/alice/"},
      {"http://localhost:3000/alice/my%20file.txt", "http://localhost:3000/alice/my%20file.txt"},
      // Named as the Pod client sends them: encoded once, never twice.
      {"http://localhost:3000/alice/my notes.ttl", "http://localhost:3000/alice/my%20notes.ttl"},
      {"http://localhost:3000/alice/caf\xC3\xA9.ttl", "http://localhost:3000/alice/caf%C3%A9.ttl"},
      {"http://localhost:3000/alice/caf%c3%a9.ttl", "http://localhost:3000/alice/caf%C3%A9.ttl"},
      {"HTTP://LOCALHOST:3000/Alice/", "http://localhost:3000/Alice/"},
  };
  for (const auto& [url, htu] : cases) {
    EXPECT_EQ(DpopTokenGenerator::htu(url), htu) << url;
  }
  const auto jwt = resourceProof("https://pod.example/alice/notes/a.ttl?version=2#section", "get");
  EXPECT_EQ(jwt.claims["htu"], "https://pod.example/alice/notes/a.ttl");
  EXPECT_EQ(jwt.claims["htm"], "GET") << "the method is upper-cased";

  // A password in a URL is refused rather than dropped without a word.
  for (const char* bad : {"", "not a url", "/relative/path", "localhost:3000/alice/",
                          "https://user:secret@pod.example/a", "ftp://pod.example/a", "http://h/a%zz"}) {
    EXPECT_THROW(DpopTokenGenerator::htu(bad), DpopProofException) << bad;
  }
}

TEST_F(DpopProof, AthIsTheBase64UrlSha256OfTheTokenAndOnlyOnResourceProofs) {
  const auto rfc = test::loadVectors("dpop_rfc9449.json")["resource_request_proof_section_7_1_figure_13"];
  const std::string token = rfc["access_token"].get<std::string>();
  EXPECT_EQ(DpopTokenGenerator::ath(token), rfc["decoded_claims"]["ath"].get<std::string>());

  const auto withToken = resourceProof("https://pod.example/a", "GET", token);
  EXPECT_EQ(withToken.claims["ath"], rfc["decoded_claims"]["ath"]);
  EXPECT_EQ(withToken.claims["ath"].get<std::string>().find('='), std::string::npos);

  EXPECT_FALSE(resourceProof("https://pod.example/a", "GET", "").claims.contains("ath"));
  const auto token_endpoint =
      test::decodeJwt(DpopTokenGenerator::generateForTokenEndpoint(*keys, "http://localhost:3000/.oidc/token", *clock));
  EXPECT_EQ(test::memberNames(token_endpoint.claims), (std::vector<std::string>{"htu", "htm", "jti", "iat"}));
  EXPECT_EQ(token_endpoint.claims["htm"], "POST");
  EXPECT_EQ(token_endpoint.claims["htu"], "http://localhost:3000/.oidc/token");
}

TEST_F(DpopProof, EveryProofHasAFreshJti) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const auto jwt = resourceProof("https://pod.example/a");
    const std::string jti = jwt.claims["jti"].get<std::string>();
    EXPECT_EQ(jti.size(), 36u);
    EXPECT_EQ(jti[14], '4') << "a version 4 UUID";
    EXPECT_TRUE(seen.insert(jti).second) << "jti repeated: " << jti;
  }
}

TEST_F(DpopProof, IatComesFromTheServerClockRoundedToTheNearestSecond) {
  const auto device = fake.device;
  EXPECT_EQ(resourceProof("https://pod.example/a").claims["iat"], std::chrono::system_clock::to_time_t(device));

  // The device is 90 s slow: after one HEAD the proofs carry server time.
  char date[64];
  const time_t serverNow = std::chrono::system_clock::to_time_t(device + 90s);
  std::tm tm{};
  gmtime_r(&serverNow, &tm);
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  fake.date = date;
  clock->syncWith("http://localhost:3000/");
  EXPECT_EQ(resourceProof("https://pod.example/a").claims["iat"], serverNow);

  fake.device = device + 499ms;
  EXPECT_EQ(resourceProof("https://pod.example/a").claims["iat"], serverNow);
  fake.device = device + 500ms;
  EXPECT_EQ(resourceProof("https://pod.example/a").claims["iat"], serverNow + 1) << "a half rounds up";
}

TEST_F(DpopProof, TheSignatureVerifiesWithThePublicJwkInTheHeader) {
  for (const char* method : {"GET", "PUT", "DELETE", "PATCH"}) {
    const auto jwt = resourceProof("http://localhost:3000/alice/lab/hello.ttl", method);
    const RsaPublicKey key = RsaPublicKey::fromJwk(jwt.header["jwk"]);
    EXPECT_TRUE(key.verifyRs256(asBytes(jwt.signingInput), jwt.signature)) << method;
    EXPECT_FALSE(key.verifyRs256(asBytes(jwt.signingInput + "x"), jwt.signature));
  }
  // The thumbprint a DPoP-bound token names ("cnf"."jkt") ignores "alg".
  auto bare = keys->publicJwk();
  bare.erase("alg");
  EXPECT_EQ(jwkThumbprint(keys->publicJwk()), jwkThumbprint(bare));
}

TEST_F(DpopProof, AJwkWhoseExponentIsNotAStringMakesNoProof) {
  auto jwk = keys->publicJwk();
  jwk["e"] = 65537;
  EXPECT_THROW(DpopTokenGenerator::signingInput("t", "https://pod.example/a", "GET", jwk, *clock), DpopProofException);
  DpopKeyManager broken(DpopKeyPair{keys->keyPair().publicPem, keys->keyPair().privatePem}, jwk);
  EXPECT_THROW(DpopTokenGenerator::generateForRequest("t", "https://pod.example/a", "GET", broken, *clock),
               DpopProofException);
}

TEST_F(DpopProof, APrivateKeyThatDoesNotParseMakesNoProof) {
  DpopKeyManager broken(DpopKeyPair{keys->keyPair().publicPem, SecureBuffer::fromText("-----BEGIN PRIVATE KEY-----")},
                        keys->publicJwk());
  try {
    DpopTokenGenerator::generateForTokenEndpoint(broken, "http://localhost:3000/.oidc/token", *clock);
    FAIL() << "signed with a broken key";
  } catch (const DpopProofException& e) {
    EXPECT_NE(std::string(e.what()).find("OSSL_DECODER_from_data failed"), std::string::npos) << e.what();
  }
}

// The RFC's examples are ES256, which the app does not sign with; they still
// pin down the encoding every proof shares: compact JSON in base64url
// segments, "ath" from the token, "htu" from the request URL.
TEST(DpopRfc9449, TheExampleProofsDecodeAsTheRfcPrintsThem) {
  const auto rfc = test::loadVectors("dpop_rfc9449.json");
  for (const char* name : {"token_request_proof_section_4_1_figure_2", "resource_request_proof_section_7_1_figure_13"}) {
    const auto& v = rfc[name];
    const auto jwt = test::decodeJwt(v["compact"].get<std::string>());
    EXPECT_EQ(jwt.headerText, v["header_json_exact"].get<std::string>()) << name;
    EXPECT_EQ(jwt.claimsText, v["payload_json_exact"].get<std::string>()) << name;
    EXPECT_EQ(jwt.header.dump(), v["header_json_exact"].get<std::string>()) << "member order survives: " << name;
    EXPECT_EQ(base64UrlEncode(jwt.signature), v["signature_b64url"].get<std::string>());
    EXPECT_EQ(jwt.signature.size(), 64u) << "ES256 signatures are r||s";
    EXPECT_EQ(DpopTokenGenerator::htu(v["http_uri"].get<std::string>()), v["decoded_claims"]["htu"]) << name;
    EXPECT_EQ(jwkThumbprint(jwt.header["jwk"]), rfc["jwk_thumbprint_jkt"]["jkt"].get<std::string>());
  }
}

}  // namespace
}  // namespace nightdial
