#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nightdial {

/// The two crypto operations an encrypted document needs, handed in so
/// that this layer does not depend on a particular crypto module.
struct ContentCipher {
  /// The Base64 text of the ciphertext of `text` (its UTF-8 bytes) under
  /// the 32-byte key and the 16-byte IV: AES-256 in counter mode with
  /// PKCS#7 padding.
  std::function<std::string(std::string_view text, std::span<const std::uint8_t> key,
                            std::span<const std::uint8_t> iv)>
      encryptData;
  /// `count` bytes from a cryptographically secure random source.
  std::function<std::vector<std::uint8_t>(std::size_t count)> randomBytes;
};

/// The length of the IV of an encrypted document.
inline constexpr std::size_t encryptionIvLength = 16;

/// The Turtle of an encrypted document: one subject, `fileUrl`, with the
/// solidTerms predicates "path" (the Pod-relative path), "iv" (Base64),
/// "inheritKeyFrom" (only when given) and "encData" (the Base64
/// ciphertext), and the one prefix binding solidTerms. Throws
/// std::invalid_argument for an IV that is not 16 bytes.
std::string getEncTTLStr(std::string_view content, const std::string& fileUrl, std::span<const std::uint8_t> iv,
                         std::span<const std::uint8_t> key, const ContentCipher& cipher,
                         const std::optional<std::string>& inheritKeyFrom = std::nullopt);

/// As getEncTTLStr with a fresh random 16-byte IV.
std::string getEncTTLStrWithRandomIV(std::string_view content, const std::string& fileUrl,
                                     std::span<const std::uint8_t> key, const ContentCipher& cipher,
                                     const std::optional<std::string>& inheritKeyFrom = std::nullopt);

}  // namespace nightdial
