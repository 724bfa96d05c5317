// JWS signature checks for ID tokens: ES256 against the example of RFC 7515
// appendix A.3, both algorithms on keys of their own, and what is refused.

#include <gtest/gtest.h>

#include "platform/crypto/base64.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/ec.h"
#include "platform/crypto/jws.h"
#include "platform/crypto/rsa.h"

namespace nightdial {
namespace {

TEST(Jws, VerifiesTheEs256ExampleOfRfc7515) {
  const nlohmann::json jwk = {{"kty", "EC"},
                              {"crv", "P-256"},
                              {"x", "f83OJ3D2xF1Bg8vub9tLe1gHMzV76e8Tus9uPHvRVEU"},
                              {"y", "x_FEzRu9m36HLN_tue659LNpXW6pCyStikYjKIWI5a0"}};
  const std::string input =
      "eyJhbGciOiJFUzI1NiJ9.eyJpc3MiOiJqb2UiLA0KICJleHAiOjEzMDA4MTkzODAsDQogImh0dHA6Ly9leGFtcGxlLmNvbS9pc19yb290Ijp0cnVlfQ";
  const Bytes signature =
      base64UrlDecode("DtEhU3ljbEg8L38VWAfUAqOyKAM6-Xx-F4GawxaepmXFCgfTjDxw5djxLa8ISlSApmWQxfKTUJqPP3-Kg6NU1Q");
  EXPECT_TRUE(verifyJwsSignature("ES256", jwk, input, signature));
  EXPECT_FALSE(verifyJwsSignature("ES256", jwk, input + "x", signature));
  Bytes flipped = signature;
  flipped[10] ^= 1;
  EXPECT_FALSE(verifyJwsSignature("ES256", jwk, input, flipped));
  EXPECT_FALSE(verifyJwsSignature("ES256", jwk, input, Bytes(signature.begin(), signature.end() - 1)));
}

TEST(Jws, SignsAndVerifiesWithBothAlgorithmsAndRefusesMismatchedKeys) {
  const std::string input = "header.payload";
  const EcP256PrivateKey ec = EcP256PrivateKey::generate();
  const Bytes es = ec.signEs256(asBytes(input));
  EXPECT_EQ(es.size(), 64u);
  EXPECT_TRUE(verifyJwsSignature("ES256", ec.publicJwk(), input, es));
  EXPECT_FALSE(verifyJwsSignature("ES256", EcP256PrivateKey::generate().publicJwk(), input, es));

  const RsaKeyPair pair = generateRsaKeyPair();
  const RsaPrivateKey rsa = RsaPrivateKey::fromPem(asText(pair.privatePem.view()));
  const nlohmann::json rsaJwk = rsaPemToJwk(pair.publicPem);
  const Bytes rs = rsa.signRs256(asBytes(input));
  EXPECT_TRUE(verifyJwsSignature("RS256", rsaJwk, input, rs));
  EXPECT_FALSE(verifyJwsSignature("RS256", rsaJwk, "header.other", rs));

  // A key of the other kind, an unknown or absent algorithm, a point off
  // the curve.
  EXPECT_THROW(verifyJwsSignature("ES256", rsaJwk, input, es), CryptoError);
  EXPECT_THROW(verifyJwsSignature("RS256", ec.publicJwk(), input, rs), CryptoError);
  EXPECT_THROW(verifyJwsSignature("none", rsaJwk, input, {}), CryptoError);
  EXPECT_THROW(verifyJwsSignature("HS256", rsaJwk, input, rs), CryptoError);
  nlohmann::json offCurve = ec.publicJwk();
  offCurve["y"] = offCurve["x"];
  EXPECT_THROW(EcP256PublicKey::fromJwk(offCurve), CryptoError);
}

}  // namespace
}  // namespace nightdial
