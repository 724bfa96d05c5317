/*
 * Derives secret bytes from key material or passwords, returning them in a SecureBuffer. HKDF and
 * PBKDF2 describe their inputs as OSSL_PARAM lists and share one function that runs OpenSSL's KDF,
 * while Argon2id fills a libargon2 context directly. All inputs are borrowed views that must stay
 * alive until the call returns.
 */
#include "platform/crypto/kdf.h"

#include <string>
#include <vector>

#include <argon2.h>
#include <openssl/err.h>

#include "platform/crypto/crypto_error.h"
#include "platform/crypto/openssl_handles.h"

namespace nightdial {
namespace {

// OSSL_PARAM wants non-const pointers even for inputs it only reads.
void* mutableBytes(ByteView bytes) {
  // An empty view may carry a null pointer, so the address of a static byte stands in for it; the
  // length passed beside it is still 0, so the byte is not read as input.
  static std::uint8_t none = 0;
  return bytes.empty() ? &none : const_cast<std::uint8_t*>(bytes.data());
}

// The parameters hold pointers, not copies, so whatever they point at must outlive this call; the
// callers' local digest names and counters do.
SecureBuffer deriveWith(const char* kdfName, std::vector<OSSL_PARAM> params, std::size_t length) {
  ERR_clear_error();
  // OpenSSL finds the end of the array by this terminator, so it has to be the last entry.
  params.push_back(OSSL_PARAM_construct_end());
  ossl::Kdf kdf(EVP_KDF_fetch(nullptr, kdfName, nullptr));
  if (!kdf) throwOpenSslError("EVP_KDF_fetch");
  ossl::KdfCtx ctx(EVP_KDF_CTX_new(kdf.get()));
  if (!ctx) throwOpenSslError("EVP_KDF_CTX_new");
  SecureBuffer out(length);
  if (EVP_KDF_derive(ctx.get(), out.data(), out.size(), params.data()) != 1) throwOpenSslError("EVP_KDF_derive");
  return out;
}

}  // namespace

SecureBuffer hkdfSha256(ByteView inputKeyMaterial, ByteView salt, ByteView info, std::size_t length) {
  // A writable array, because the constructor takes a non-const char pointer; the size 0 passed
  // with it makes OpenSSL measure the string itself.
  char digest[] = "SHA256";
  std::vector<OSSL_PARAM> params{
      OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, mutableBytes(inputKeyMaterial), inputKeyMaterial.size()),
  };
  // Left out when empty, so that HKDF falls back to its own default salt. HKDF-SHA-256 yields at
  // most 255 * 32 = 8160 bytes, and a longer request fails in the derivation.
  if (!salt.empty())
    params.push_back(OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, mutableBytes(salt), salt.size()));
  if (!info.empty())
    params.push_back(OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, mutableBytes(info), info.size()));
  return deriveWith("HKDF", std::move(params), length);
}

SecureBuffer pbkdf2HmacSha256(ByteView password, ByteView salt, std::uint32_t iterations, std::size_t length) {
  char digest[] = "SHA256";
  unsigned int iter = iterations;
  // pkcs5 = 1 turns off the SP 800-132 minimums (16-byte salt, 1000 rounds),
  // which published vectors and stored files are free to fall below.
  int pkcs5 = 1;
  std::vector<OSSL_PARAM> params{
      OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, mutableBytes(password), password.size()),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, mutableBytes(salt), salt.size()),
      OSSL_PARAM_construct_uint(OSSL_KDF_PARAM_ITER, &iter),
      OSSL_PARAM_construct_int(OSSL_KDF_PARAM_PKCS5, &pkcs5),
  };
  return deriveWith("PBKDF2", std::move(params), length);
}

SecureBuffer argon2id(ByteView password, ByteView salt, const Argon2idParams& params) {
  SecureBuffer out(params.length);
  // Zeroing the context leaves the allocator callbacks null, which makes libargon2 use its own
  // allocation.
  argon2_context ctx{};
  ctx.out = out.data();
  ctx.outlen = static_cast<std::uint32_t>(out.size());
  // libargon2 takes non-const pointers but only reads the inputs unless it is
  // asked to clear them (ARGON2_FLAG_CLEAR_PASSWORD), which is not set here.
  ctx.pwd = const_cast<std::uint8_t*>(password.data());
  ctx.pwdlen = static_cast<std::uint32_t>(password.size());
  ctx.salt = const_cast<std::uint8_t*>(salt.data());
  ctx.saltlen = static_cast<std::uint32_t>(salt.size());
  ctx.secret = const_cast<std::uint8_t*>(params.secret.data());
  ctx.secretlen = static_cast<std::uint32_t>(params.secret.size());
  ctx.ad = const_cast<std::uint8_t*>(params.associatedData.data());
  ctx.adlen = static_cast<std::uint32_t>(params.associatedData.size());
  ctx.t_cost = params.iterations;
  ctx.m_cost = params.memoryKib;
  // The lane count changes the derived bytes, whereas the thread count affects only speed. With
  // the defaults, 10000 KiB over 4 lanes gives 2500 blocks of 1 KiB each.
  ctx.lanes = params.parallelism;
  ctx.threads = params.parallelism;
  ctx.version = ARGON2_VERSION_13;
  ctx.flags = ARGON2_DEFAULT_FLAGS;
  const int rc = argon2_ctx(&ctx, Argon2_id);
  // libargon2 reports through its return code rather than OpenSSL's error queue, so the message
  // comes from that code.
  if (rc != ARGON2_OK) throw CryptoError("argon2_ctx", argon2_error_message(rc));
  return out;
}

}  // namespace nightdial
