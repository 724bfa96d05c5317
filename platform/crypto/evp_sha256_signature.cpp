/*
 * Signs and verifies data with SHA-256 through OpenSSL's one-shot digest calls, leaving the
 * signature scheme to the key's type. Both functions borrow the key, build a digest context of
 * their own per call and first empty the thread's error queue, so reasons found there afterwards
 * stem from this operation.
 */
#include "platform/crypto/evp_sha256_signature.h"

#include <openssl/err.h>

#include "platform/crypto/crypto_error.h"
#include "platform/crypto/openssl_handles.h"

namespace nightdial::ossl {

Bytes signSha256(EVP_PKEY* key, ByteView data) {
  ERR_clear_error();
  MdCtx ctx(EVP_MD_CTX_new());
  if (!ctx) throwOpenSslError("EVP_MD_CTX_new");
  if (EVP_DigestSignInit_ex(ctx.get(), nullptr, "SHA256", nullptr, nullptr, key, nullptr) != 1)
    throwOpenSslError("EVP_DigestSignInit_ex");
  std::size_t length = 0;
  if (EVP_DigestSign(ctx.get(), nullptr, &length, data.data(), data.size()) != 1) throwOpenSslError("EVP_DigestSign");
  Bytes signature(length);
  if (EVP_DigestSign(ctx.get(), signature.data(), &length, data.data(), data.size()) != 1)
    throwOpenSslError("EVP_DigestSign");
  // The first call gave only an upper bound. A DER signature on P-256 can take 72 bytes but often
  // has 70 or 71, so the unused tail is cut.
  signature.resize(length);
  return signature;
}

bool verifySha256(EVP_PKEY* key, ByteView data, ByteView signature) {
  ERR_clear_error();
  MdCtx ctx(EVP_MD_CTX_new());
  if (!ctx) throwOpenSslError("EVP_MD_CTX_new");
  if (EVP_DigestVerifyInit_ex(ctx.get(), nullptr, "SHA256", nullptr, nullptr, key, nullptr) != 1)
    throwOpenSslError("EVP_DigestVerifyInit_ex");
  // A malformed signature can give a negative result instead of 0; comparing with 1 turns both
  // into false.
  const bool good = EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), data.data(), data.size()) == 1;
  // A bad signature leaves reasons on the queue that belong to no one.
  ERR_clear_error();
  return good;
}

}  // namespace nightdial::ossl
