/*
 * Generates, parses, converts and uses RSA keys through OpenSSL's provider-style EVP calls. PEM
 * text goes through a decoder and JWKs through a parameter list, and both end as an EVP_PKEY in a
 * shared_ptr that the key classes hold. The operations then build a short-lived context around
 * that shared key, and the encoders turn it back into PEM or JWK. Most entry points empty the
 * error queue first, so that a failure is reported with its own reasons.
 */
#include "platform/crypto/rsa.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "platform/crypto/base64.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/evp_sha256_signature.h"
#include "platform/crypto/openssl_handles.h"

namespace nightdial {
namespace {

// Takes over the caller's reference, so a raw key may be passed here once only and must not be
// freed afterwards.
std::shared_ptr<EVP_PKEY> share(EVP_PKEY* key) { return std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free); }

// A PEM protected by a passphrase is refused instead of letting OpenSSL ask
// for the passphrase on the terminal.
int refusePassphrase(char*, size_t, size_t*, const OSSL_PARAM*, void*) { return 0; }

// Decodes a PEM into an RSA key with the given selection; nullptr when the
// text holds no such key.
EVP_PKEY* decodePem(std::string_view pem, int selection) {
  EVP_PKEY* key = nullptr;
  // The null structure argument accepts any PEM layout known for RSA, which covers PKCS#1, PKCS#8
  // and SubjectPublicKeyInfo. The key is written through &key during decoding, not here.
  ossl::DecoderCtx ctx(OSSL_DECODER_CTX_new_for_pkey(&key, "PEM", nullptr, "RSA", selection, nullptr, nullptr));
  if (!ctx) throwOpenSslError("OSSL_DECODER_CTX_new_for_pkey");
  OSSL_DECODER_CTX_set_passphrase_cb(ctx.get(), refusePassphrase, nullptr);
  const auto* data = reinterpret_cast<const unsigned char*>(pem.data());
  // The decoder advances the pointer and lowers the length as it reads, so it works on local
  // copies.
  std::size_t length = pem.size();
  if (OSSL_DECODER_from_data(ctx.get(), &data, &length) != 1) {
    // Freeing null is a no-op, so this holds whether or not a key was produced. The reasons stay
    // queued for the caller to report.
    EVP_PKEY_free(key);
    return nullptr;
  }
  return key;
}

std::string encodePublic(EVP_PKEY* key, PublicPemFormat format) {
  ERR_clear_error();
  // For an RSA key "type-specific" means the PKCS#1 layout.
  const char* structure = format == PublicPemFormat::spki ? "SubjectPublicKeyInfo" : "type-specific";
  ossl::EncoderCtx ctx(OSSL_ENCODER_CTX_new_for_pkey(key, EVP_PKEY_PUBLIC_KEY, "PEM", structure, nullptr));
  // OpenSSL can return a context even when no encoder suits the request, so the count has to be
  // checked as well.
  if (!ctx || OSSL_ENCODER_CTX_get_num_encoders(ctx.get()) == 0) throwOpenSslError("OSSL_ENCODER_CTX_new_for_pkey");
  // Starting from null makes the encoder allocate the output, which then has to be released with
  // OPENSSL_free.
  unsigned char* data = nullptr;
  std::size_t length = 0;
  if (OSSL_ENCODER_to_data(ctx.get(), &data, &length) != 1) throwOpenSslError("OSSL_ENCODER_to_data");
  std::string out(reinterpret_cast<const char*>(data), length);
  OPENSSL_free(data);
  return out;
}

SecureBuffer encodePrivatePkcs8(EVP_PKEY* key) {
  ERR_clear_error();
  // No cipher is set on the context, so the PKCS#8 text comes out unencrypted.
  ossl::EncoderCtx ctx(OSSL_ENCODER_CTX_new_for_pkey(key, EVP_PKEY_KEYPAIR, "PEM", "PrivateKeyInfo", nullptr));
  if (!ctx || OSSL_ENCODER_CTX_get_num_encoders(ctx.get()) == 0) throwOpenSslError("OSSL_ENCODER_CTX_new_for_pkey");
  unsigned char* data = nullptr;
  std::size_t length = 0;
  if (OSSL_ENCODER_to_data(ctx.get(), &data, &length) != 1) throwOpenSslError("OSSL_ENCODER_to_data");
  SecureBuffer out(ByteView(data, length));
  // OpenSSL's buffer holds the private key in clear, so it is zeroed before its release, unlike
  // the public text above.
  OPENSSL_clear_free(data, length);
  return out;
}

// Returns a key number as the minimal big-endian bytes in base64url, without leading zero bytes,
// as JWK wants it. The exponent 65537 is 01 00 01 and becomes "AQAB".
std::string bnParamBase64Url(EVP_PKEY* key, const char* name) {
  // A null target makes OpenSSL allocate the number, and the handle below then owns it.
  BIGNUM* raw = nullptr;
  if (EVP_PKEY_get_bn_param(key, name, &raw) != 1) throwOpenSslError("EVP_PKEY_get_bn_param");
  ossl::Bignum bn(raw);
  Bytes bytes(static_cast<std::size_t>(BN_num_bytes(bn.get())));
  BN_bn2bin(bn.get(), bytes.data());
  return base64UrlEncode(bytes);
}

// Serves both JSON types, which differ only in member order. The key class's constructor is
// private, so the caller passes a function that may call it.
template <class Json>
RsaPublicKey publicFromJwk(const Json& jwk, RsaPublicKey (*make)(std::shared_ptr<EVP_PKEY>)) {
  if (!jwk.is_object()) throw CryptoError("RsaPublicKey::fromJwk", "the JWK is not a JSON object");
  const auto kty = jwk.find("kty");
  if (kty == jwk.end() || !kty->is_string() || kty->template get<std::string>() != "RSA")
    throw CryptoError("RsaPublicKey::fromJwk", "the JWK's \"kty\" is not \"RSA\"");
  // Checked before the texts are read, so that a wrong type ends in a CryptoError and not in the
  // JSON library's own exception.
  for (const char* member : {"n", "e"}) {
    const auto it = jwk.find(member);
    if (it == jwk.end() || !it->is_string())
      throw CryptoError("RsaPublicKey::fromJwk", std::string("the JWK's \"") + member + "\" is not a string");
  }
  const Bytes n = base64UrlDecode(jwk.at("n").template get<std::string>());
  const Bytes e = base64UrlDecode(jwk.at("e").template get<std::string>());
  if (n.empty() || e.empty()) throw CryptoError("RsaPublicKey::fromJwk", "the JWK's \"n\" or \"e\" is empty");

  ERR_clear_error();
  ossl::Bignum bnN(BN_bin2bn(n.data(), static_cast<int>(n.size()), nullptr));
  ossl::Bignum bnE(BN_bin2bn(e.data(), static_cast<int>(e.size()), nullptr));
  if (!bnN || !bnE) throwOpenSslError("BN_bin2bn");
  // The builder refers to bnN and bnE without copying them, so both must live until
  // OSSL_PARAM_BLD_to_param has built the array.
  ossl::ParamBld bld(OSSL_PARAM_BLD_new());
  if (!bld || OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, bnN.get()) != 1 ||
      OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, bnE.get()) != 1)
    throwOpenSslError("OSSL_PARAM_BLD_push_BN");
  ossl::Params params(OSSL_PARAM_BLD_to_param(bld.get()));
  if (!params) throwOpenSslError("OSSL_PARAM_BLD_to_param");
  ossl::PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1) throwOpenSslError("EVP_PKEY_fromdata_init");
  EVP_PKEY* key = nullptr;
  // Only the public selection is imported, so the resulting key can verify and encrypt but not
  // sign or decrypt.
  if (EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1) throwOpenSslError("EVP_PKEY_fromdata");
  return make(share(key));
}

}  // namespace

RsaKeyPair generateRsaKeyPair(unsigned bits) {
  ERR_clear_error();
  ossl::PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  if (!ctx) throwOpenSslError("EVP_PKEY_CTX_new_from_name");
  if (EVP_PKEY_keygen_init(ctx.get()) != 1) throwOpenSslError("EVP_PKEY_keygen_init");
  if (EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), static_cast<int>(bits)) != 1)
    throwOpenSslError("EVP_PKEY_CTX_set_rsa_keygen_bits");
  EVP_PKEY* raw = nullptr;
  if (EVP_PKEY_generate(ctx.get(), &raw) != 1) throwOpenSslError("EVP_PKEY_generate");
  // Owned from here on, so the key is freed even if one of the two encodings throws. The caller
  // gets only texts and has to parse them to use the key.
  ossl::Pkey key(raw);
  return RsaKeyPair{encodePublic(key.get(), PublicPemFormat::spki), encodePrivatePkcs8(key.get())};
}

RsaPrivateKey RsaPrivateKey::fromPem(std::string_view pem) {
  ERR_clear_error();
  EVP_PKEY* key = decodePem(pem, EVP_PKEY_KEYPAIR);
  if (!key) throwOpenSslError("OSSL_DECODER_from_data");
  return RsaPrivateKey(share(key));
}

// No padding is chosen, so OpenSSL's RSA default, PKCS#1 v1.5, applies; that is what RS256 asks
// for, and the bytes need no conversion.
Bytes RsaPrivateKey::signRs256(ByteView data) const { return ossl::signSha256(_key.get(), data); }

SecureBuffer RsaPrivateKey::decryptPkcs1(ByteView ciphertext) const {
  ERR_clear_error();
  ossl::PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, _key.get(), nullptr));
  if (!ctx) throwOpenSslError("EVP_PKEY_CTX_new_from_pkey");
  if (EVP_PKEY_decrypt_init(ctx.get()) != 1) throwOpenSslError("EVP_PKEY_decrypt_init");
  // Padding can be set only after the init call, which fixes the operation the context is for.
  if (EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1) throwOpenSslError("EVP_PKEY_CTX_set_rsa_padding");
  std::size_t length = 0;
  if (EVP_PKEY_decrypt(ctx.get(), nullptr, &length, ciphertext.data(), ciphertext.size()) != 1)
    throwOpenSslError("EVP_PKEY_decrypt");
  SecureBuffer plain(length);
  if (EVP_PKEY_decrypt(ctx.get(), plain.data(), &length, ciphertext.data(), ciphertext.size()) != 1)
    throwOpenSslError("EVP_PKEY_decrypt");
  // The size query answers with the modulus size, 256 bytes for a 2048-bit key, while the padding
  // leaves at most 245 of plaintext; the second call sets the true length.
  plain.resize(length);
  return plain;
}

std::string RsaPrivateKey::publicPem(PublicPemFormat format) const { return encodePublic(_key.get(), format); }

int RsaPrivateKey::bits() const { return EVP_PKEY_get_bits(_key.get()); }

RsaPublicKey RsaPublicKey::fromPem(std::string_view pem) {
  ERR_clear_error();
  EVP_PKEY* key = decodePem(pem, EVP_PKEY_PUBLIC_KEY);
  if (!key) {
    // Drops the reasons of the first attempt, so that a text failing both ways is reported with
    // those of the second.
    ERR_clear_error();
    // A private key PEM loads the whole pair, but toPem and toJwk still write only its public
    // part.
    key = decodePem(pem, EVP_PKEY_KEYPAIR);
  }
  if (!key) throwOpenSslError("OSSL_DECODER_from_data");
  return RsaPublicKey(share(key));
}

RsaPublicKey RsaPublicKey::fromJwk(const nlohmann::json& jwk) {
  // The lambda is written inside a member, which gives it access to the private constructor; the
  // plus sign turns it into the plain function pointer that template deduction needs.
  return publicFromJwk(jwk, +[](std::shared_ptr<EVP_PKEY> k) { return RsaPublicKey(std::move(k)); });
}

RsaPublicKey RsaPublicKey::fromJwk(const nlohmann::ordered_json& jwk) {
  return publicFromJwk(jwk, +[](std::shared_ptr<EVP_PKEY> k) { return RsaPublicKey(std::move(k)); });
}

bool RsaPublicKey::verifyRs256(ByteView data, ByteView signature) const {
  return ossl::verifySha256(_key.get(), data, signature);
}

Bytes RsaPublicKey::encryptPkcs1(ByteView plaintext) const {
  ERR_clear_error();
  ossl::PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, _key.get(), nullptr));
  if (!ctx) throwOpenSslError("EVP_PKEY_CTX_new_from_pkey");
  if (EVP_PKEY_encrypt_init(ctx.get()) != 1) throwOpenSslError("EVP_PKEY_encrypt_init");
  if (EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1) throwOpenSslError("EVP_PKEY_CTX_set_rsa_padding");
  std::size_t length = 0;
  if (EVP_PKEY_encrypt(ctx.get(), nullptr, &length, plaintext.data(), plaintext.size()) != 1)
    throwOpenSslError("EVP_PKEY_encrypt");
  // The output is as long as the modulus. Padding takes at least 11 bytes of it, hence 256 - 11 =
  // 245 for a 2048-bit key, and longer plaintext makes the next call fail. The padding is random,
  // so equal plaintexts encrypt differently.
  Bytes out(length);
  if (EVP_PKEY_encrypt(ctx.get(), out.data(), &length, plaintext.data(), plaintext.size()) != 1)
    throwOpenSslError("EVP_PKEY_encrypt");
  out.resize(length);
  return out;
}

nlohmann::ordered_json RsaPublicKey::toJwk() const {
  ERR_clear_error();
  nlohmann::ordered_json jwk;
  jwk["kty"] = "RSA";
  jwk["n"] = bnParamBase64Url(_key.get(), OSSL_PKEY_PARAM_RSA_N);
  jwk["e"] = bnParamBase64Url(_key.get(), OSSL_PKEY_PARAM_RSA_E);
  return jwk;
}

std::string RsaPublicKey::toPem(PublicPemFormat format) const { return encodePublic(_key.get(), format); }

// Given a private key PEM, this still yields only "kty", "n" and "e".
nlohmann::ordered_json rsaPemToJwk(std::string_view pem) { return RsaPublicKey::fromPem(pem).toJwk(); }

std::string rsaJwkToPem(const nlohmann::ordered_json& jwk, PublicPemFormat format) {
  return RsaPublicKey::fromJwk(jwk).toPem(format);
}

}  // namespace nightdial
