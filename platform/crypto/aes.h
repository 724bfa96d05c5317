#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"
#include "platform/crypto/secure_buffer.h"

namespace nightdial {

/// The AES block modes the app uses. `ctr` is the segmented integer counter
/// mode: the IV is the first 128-bit big-endian counter block.
enum class AesMode { ctr, cbc };

/// Whether PKCS#7 padding is applied. The app pads in both modes (so even a
/// counter-mode ciphertext is a whole number of 16-byte blocks); `none`
/// exists for data that is already whole blocks.
enum class AesPadding { pkcs7, none };

/// AES-256 encryption with a 32-byte key and a 16-byte IV.
Bytes aes256Encrypt(AesMode mode, ByteView key, ByteView iv, ByteView plaintext,
                    AesPadding padding = AesPadding::pkcs7);

/// AES-256 decryption. With PKCS#7, a ciphertext that is not whole blocks or
/// whose padding is not well formed (a wrong key, as a rule) is a CryptoError.
SecureBuffer aes256Decrypt(AesMode mode, ByteView key, ByteView iv, ByteView ciphertext,
                           AesPadding padding = AesPadding::pkcs7);

/// AES-256 in counter mode (32-byte key, the 16-byte IV as the first counter
/// block) applied to `data` in place: one streaming pass of the cipher over
/// the buffer, without a copy; encrypts and decrypts alike. For large data
/// (a file's chunks) that should be held once.
void aes256CtrInPlace(ByteView key, ByteView iv, std::span<std::uint8_t> data);

/// Encrypts the UTF-8 text with PKCS#7 padding in the given mode and answers
/// the ciphertext as Base64.
std::string encryptData(std::string_view text, ByteView key, ByteView iv, AesMode mode = AesMode::ctr);

/// Decodes the Base64, decrypts, removes the padding and reads the result as
/// UTF-8, with every malformed sequence replaced by U+FFFD.
std::string decryptData(std::string_view base64, ByteView key, ByteView iv, AesMode mode = AesMode::ctr);

}  // namespace nightdial
