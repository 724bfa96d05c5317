#include "platform/crypto/aes.h"

#include <algorithm>
#include <climits>

#include <openssl/err.h>

#include "platform/crypto/base64.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/openssl_handles.h"
#include "platform/crypto/utf8.h"

namespace nightdial {
namespace {

constexpr std::size_t blockSize = 16;

// OpenSSL gets only pointers to the key and IV and reads 32 and 16 bytes from them, so a shorter
// view would be read past its end.
void checkSizes(std::string_view call, ByteView key, ByteView iv) {
  if (key.size() != 32)
    throw CryptoError(std::string(call), "AES-256 needs a 32-byte key, not " + std::to_string(key.size()) + " bytes");
  if (iv.size() != blockSize)
    throw CryptoError(std::string(call), "AES needs a 16-byte IV, not " + std::to_string(iv.size()) + " bytes");
}

const EVP_CIPHER* cipherFor(AesMode mode) { return mode == AesMode::ctr ? EVP_aes_256_ctr() : EVP_aes_256_cbc(); }

// Runs the cipher without OpenSSL's own padding: OpenSSL pads only block
// modes, and the app pads its counter-mode data too, so both modes share the
// padding written below.
SecureBuffer runCipher(bool encrypt, AesMode mode, ByteView key, ByteView iv, ByteView input) {
  // Drops errors left by earlier calls, so that throwOpenSslError reports only the reasons of this
  // run.
  ERR_clear_error();
  // OpenSSL counts in int; keeping one block below INT_MAX means the length cast and the sum of
  // written and tail cannot overflow.
  if (input.size() > static_cast<std::size_t>(INT_MAX - blockSize))
    throw CryptoError(encrypt ? "EVP_EncryptUpdate" : "EVP_DecryptUpdate", "input too large");
  ossl::CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throwOpenSslError("EVP_CIPHER_CTX_new");
  const char* initName = encrypt ? "EVP_EncryptInit_ex" : "EVP_DecryptInit_ex";
  if (EVP_CipherInit_ex(ctx.get(), cipherFor(mode), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
    throwOpenSslError(initName);
  // Left on, OpenSSL's padding would add a second pad in CBC encryption and strip the pad in
  // decryption before aes256Decrypt could check it.
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  SecureBuffer out(input.size() + blockSize);
  int written = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
    throwOpenSslError(encrypt ? "EVP_EncryptUpdate" : "EVP_DecryptUpdate");
  int tail = 0;
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1)
    throwOpenSslError(encrypt ? "EVP_EncryptFinal_ex" : "EVP_DecryptFinal_ex");
  out.resize(static_cast<std::size_t>(written + tail));
  return out;
}

}  // namespace

Bytes aes256Encrypt(AesMode mode, ByteView key, ByteView iv, ByteView plaintext, AesPadding padding) {
  checkSizes("aes256Encrypt", key, iv);
  SecureBuffer input;
  if (padding == AesPadding::pkcs7) {
    // The pad is 1 to 16 bytes, never 0: 20 bytes get 12 more, and 16 bytes get a whole extra
    // block, so decryption can always read a pad length from the last byte.
    const std::size_t pad = blockSize - plaintext.size() % blockSize;
    input = SecureBuffer(plaintext.size() + pad);
    std::copy(plaintext.begin(), plaintext.end(), input.begin());
    std::fill(input.begin() + plaintext.size(), input.end(), static_cast<std::uint8_t>(pad));
  } else {
    if (mode == AesMode::cbc && plaintext.size() % blockSize != 0)
      throw CryptoError("aes256Encrypt", "CBC without padding needs whole 16-byte blocks");
    input = SecureBuffer(plaintext);
  }
  SecureBuffer out = runCipher(true, mode, key, iv, input);
  return Bytes(out.begin(), out.end());
}

SecureBuffer aes256Decrypt(AesMode mode, ByteView key, ByteView iv, ByteView ciphertext, AesPadding padding) {
  checkSizes("aes256Decrypt", key, iv);
  // Refusing empty input also guarantees that the last byte read for the PKCS#7 check exists. Only
  // counter mode without padding takes any length.
  if ((padding == AesPadding::pkcs7 || mode == AesMode::cbc) &&
      (ciphertext.empty() || ciphertext.size() % blockSize != 0))
    throw CryptoError("aes256Decrypt", "the ciphertext is not a whole number of 16-byte blocks");
  SecureBuffer plain = runCipher(false, mode, key, iv, ciphertext);
  if (padding == AesPadding::pkcs7) {
    const std::uint8_t pad = plain[plain.size() - 1];
    bool good = pad >= 1 && pad <= blockSize;
    // Each of the last `pad` bytes must hold the pad length. With a pad of 3, the final three
    // bytes must all be 3; the block-size check above keeps the index in range.
    for (std::size_t i = 0; good && i < pad; ++i) good = plain[plain.size() - 1 - i] == pad;
    if (!good) throw CryptoError("aes256Decrypt", "the PKCS#7 padding is not well formed (wrong key or IV?)");
    plain.resize(plain.size() - pad);
  }
  return plain;
}

void aes256CtrInPlace(ByteView key, ByteView iv, std::span<std::uint8_t> data) {
  checkSizes("aes256CtrInPlace", key, iv);
  ERR_clear_error();
  ossl::CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throwOpenSslError("EVP_CIPHER_CTX_new");
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ctr(), nullptr, key.data(), iv.data()) != 1)
    throwOpenSslError("EVP_EncryptInit_ex");
  // The context carries the counter from one call to the next; a call takes
  // at most an int's worth of bytes.
  constexpr std::size_t piece = std::size_t{1} << 30;
  for (std::size_t offset = 0; offset < data.size(); offset += piece) {
    const int length = static_cast<int>(std::min(piece, data.size() - offset));
    int written = 0;
    if (EVP_EncryptUpdate(ctx.get(), data.data() + offset, &written, data.data() + offset, length) != 1 ||
        written != length)
      throwOpenSslError("EVP_EncryptUpdate");
  }
}

std::string encryptData(std::string_view text, ByteView key, ByteView iv, AesMode mode) {
  return base64Encode(aes256Encrypt(mode, key, iv, asBytes(text)));
}

std::string decryptData(std::string_view base64, ByteView key, ByteView iv, AesMode mode) {
  const Bytes ciphertext = base64Decode(base64);
  const SecureBuffer plain = aes256Decrypt(mode, key, iv, ciphertext);
  return toValidUtf8(plain.text());
}

}  // namespace nightdial
