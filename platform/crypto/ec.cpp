/*
 * Imports P-256 public keys from JWKs, generates private keys, and signs and verifies ES256
 * signatures. Keys are held as shared OpenSSL handles. OpenSSL's signatures are DER while JOSE
 * uses two 32-byte numbers side by side, so signing converts from DER after the signature is made
 * and verifying converts to DER before it is checked.
 */
#include "platform/crypto/ec.h"

#include <openssl/ec.h>
#include <openssl/err.h>

#include "platform/crypto/base64.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/evp_sha256_signature.h"
#include "platform/crypto/openssl_handles.h"

namespace nightdial {
namespace {

constexpr std::size_t coordinateSize = 32;

// Takes over the caller's reference; the key is freed when the last copy of the pointer goes.
std::shared_ptr<EVP_PKEY> share(EVP_PKEY* key) { return std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free); }

struct EcdsaSigFree {
  void operator()(ECDSA_SIG* sig) const { ECDSA_SIG_free(sig); }
};
using EcdsaSig = std::unique_ptr<ECDSA_SIG, EcdsaSigFree>;

std::string memberText(const nlohmann::json& jwk, const char* member) {
  const auto it = jwk.find(member);
  if (it == jwk.end() || !it->is_string())
    throw CryptoError("EcP256PublicKey::fromJwk", std::string("the JWK's \"") + member + "\" is not a string");
  return it->get<std::string>();
}

// Reads one public coordinate as exactly 32 big-endian bytes. Padding matters because a number
// with leading zero bytes would otherwise come out shorter, and fromJwk refuses any other length.
Bytes coordinate(EVP_PKEY* key, const char* name) {
  BIGNUM* raw = nullptr;
  if (EVP_PKEY_get_bn_param(key, name, &raw) != 1) throwOpenSslError("EVP_PKEY_get_bn_param");
  // OpenSSL allocated the number, so it gets an owner before anything below can throw.
  ossl::Bignum bn(raw);
  Bytes bytes(coordinateSize);
  if (BN_bn2binpad(bn.get(), bytes.data(), static_cast<int>(bytes.size())) < 0) throwOpenSslError("BN_bn2binpad");
  return bytes;
}

}  // namespace

EcP256PublicKey EcP256PublicKey::fromJwk(const nlohmann::json& jwk) {
  if (!jwk.is_object()) throw CryptoError("EcP256PublicKey::fromJwk", "the JWK is not a JSON object");
  if (memberText(jwk, "kty") != "EC") throw CryptoError("EcP256PublicKey::fromJwk", "the JWK's \"kty\" is not \"EC\"");
  if (memberText(jwk, "crv") != "P-256")
    throw CryptoError("EcP256PublicKey::fromJwk", "the JWK's \"crv\" is not \"P-256\"");
  const Bytes x = base64UrlDecode(memberText(jwk, "x"));
  const Bytes y = base64UrlDecode(memberText(jwk, "y"));
  // Fixed lengths are what let the point below be read without separators: 1 + 32 + 32 = 65 bytes.
  if (x.size() != coordinateSize || y.size() != coordinateSize)
    throw CryptoError("EcP256PublicKey::fromJwk", "the JWK's \"x\" or \"y\" is not 32 bytes long");

  // The uncompressed point: 0x04, x, y.
  Bytes point{0x04};
  point.insert(point.end(), x.begin(), x.end());
  point.insert(point.end(), y.begin(), y.end());

  ERR_clear_error();
  ossl::ParamBld bld(OSSL_PARAM_BLD_new());
  if (!bld || OSSL_PARAM_BLD_push_utf8_string(bld.get(), OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0) != 1 ||
      OSSL_PARAM_BLD_push_octet_string(bld.get(), OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size()) != 1)
    throwOpenSslError("OSSL_PARAM_BLD_push");
  ossl::Params params(OSSL_PARAM_BLD_to_param(bld.get()));
  if (!params) throwOpenSslError("OSSL_PARAM_BLD_to_param");
  ossl::PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
  if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1) throwOpenSslError("EVP_PKEY_fromdata_init");
  EVP_PKEY* raw = nullptr;
  if (EVP_PKEY_fromdata(ctx.get(), &raw, EVP_PKEY_PUBLIC_KEY, params.get()) != 1) throwOpenSslError("EVP_PKEY_fromdata");
  auto key = share(raw);
  // Checks the imported point as a public key, including that it lies on the curve, before any
  // caller can get the object.
  ossl::PkeyCtx check(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
  if (!check || EVP_PKEY_public_check(check.get()) != 1) throwOpenSslError("EVP_PKEY_public_check");
  return EcP256PublicKey(std::move(key));
}

bool EcP256PublicKey::verifyEs256(ByteView data, ByteView signature) const {
  // A signature of the wrong length is an answer of false, not an exception; failures to build the
  // DER form do throw.
  if (signature.size() != 2 * coordinateSize) return false;
  ERR_clear_error();
  // OpenSSL verifies the DER form of (r, s); JOSE sends the two numbers
  // side by side.
  EcdsaSig sig(ECDSA_SIG_new());
  if (!sig) throwOpenSslError("ECDSA_SIG_new");
  BIGNUM* r = BN_bin2bn(signature.data(), static_cast<int>(coordinateSize), nullptr);
  BIGNUM* s = BN_bin2bn(signature.data() + coordinateSize, static_cast<int>(coordinateSize), nullptr);
  // On success `sig` owns both numbers and frees them. On failure they still belong to this
  // function, hence the explicit frees, which accept null.
  if (!r || !s || ECDSA_SIG_set0(sig.get(), r, s) != 1) {
    BN_free(r);
    BN_free(s);
    throwOpenSslError("ECDSA_SIG_set0");
  }
  // A null pointer asks i2d_ECDSA_SIG to allocate the buffer itself, which `derOwner` then
  // releases with OpenSSL's own free.
  unsigned char* der = nullptr;
  const int derLength = i2d_ECDSA_SIG(sig.get(), &der);
  if (derLength <= 0) throwOpenSslError("i2d_ECDSA_SIG");
  std::unique_ptr<unsigned char, void (*)(unsigned char*)> derOwner(der, [](unsigned char* p) { OPENSSL_free(p); });

  return ossl::verifySha256(_key.get(), data, ByteView(der, static_cast<std::size_t>(derLength)));
}

EcP256PrivateKey EcP256PrivateKey::generate() {
  ERR_clear_error();
  EVP_PKEY* raw = EVP_EC_gen("P-256");
  if (!raw) throwOpenSslError("EVP_EC_gen");
  return EcP256PrivateKey(share(raw));
}

Bytes EcP256PrivateKey::signEs256(ByteView data) const {
  const Bytes der = ossl::signSha256(_key.get(), data);
  // d2i_ECDSA_SIG advances the pointer it is given, so it gets a separate variable.
  const unsigned char* p = der.data();
  EcdsaSig sig(d2i_ECDSA_SIG(nullptr, &p, static_cast<long>(der.size())));
  if (!sig) throwOpenSslError("d2i_ECDSA_SIG");
  Bytes out(2 * coordinateSize);
  // DER drops leading zeros, so each number is padded back to 32 bytes: a 31-byte r gets one zero
  // in front, and s always starts at offset 32.
  if (BN_bn2binpad(ECDSA_SIG_get0_r(sig.get()), out.data(), static_cast<int>(coordinateSize)) < 0 ||
      BN_bn2binpad(ECDSA_SIG_get0_s(sig.get()), out.data() + coordinateSize, static_cast<int>(coordinateSize)) < 0)
    throwOpenSslError("BN_bn2binpad");
  return out;
}

// The ordered JSON type keeps the members in the order they are set here, so the serialised text
// has a stable order. Only public values are read from the key.
nlohmann::ordered_json EcP256PrivateKey::publicJwk() const {
  nlohmann::ordered_json jwk;
  jwk["kty"] = "EC";
  jwk["crv"] = "P-256";
  jwk["x"] = base64UrlEncode(coordinate(_key.get(), OSSL_PKEY_PARAM_EC_PUB_X));
  jwk["y"] = base64UrlEncode(coordinate(_key.get(), OSSL_PKEY_PARAM_EC_PUB_Y));
  return jwk;
}

}  // namespace nightdial
