#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/crypto/bytes.h"
#include "platform/crypto/secure_buffer.h"

namespace nightdial {

/// HKDF (extract and expand) with HMAC-SHA-256. An empty salt stands for 32
/// zero bytes, as HKDF defines it.
SecureBuffer hkdfSha256(ByteView inputKeyMaterial, ByteView salt, ByteView info, std::size_t length);

/// PBKDF2 with HMAC-SHA-256.
SecureBuffer pbkdf2HmacSha256(ByteView password, ByteView salt, std::uint32_t iterations, std::size_t length);

/// The cost parameters of an Argon2id derivation (version 0x13).
struct Argon2idParams {
  std::uint32_t iterations = 1;
  std::uint32_t memoryKib = 10000;
  std::uint32_t parallelism = 4;
  std::size_t length = 32;
  /// Optional secret key and associated data (empty for the app's keys).
  ByteView secret = {};
  ByteView associatedData = {};

  /// What the app derives its master key with: 1 iteration, 10000 KiB,
  /// 4 lanes run on 4 threads, 32 bytes.
  static Argon2idParams app() { return {}; }
};

/// Argon2id of the password and salt (at least 8 bytes) with the given cost.
/// Slow by design (tens of milliseconds and more): call it off the UI thread.
SecureBuffer argon2id(ByteView password, ByteView salt, const Argon2idParams& params = Argon2idParams::app());

}  // namespace nightdial
