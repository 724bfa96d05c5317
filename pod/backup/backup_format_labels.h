#pragma once

#include <cstdint>
#include <string_view>

namespace nightdial {

// The fixed parts of the backup file format (version 1). Every writer and
// reader of backup files must use these exact values: changing a label makes
// every existing backup unreadable.

inline constexpr std::string_view backupMagic = "hearthkit-backup";
inline constexpr int backupFormatVersion = 1;
inline constexpr std::string_view backupFileExtension = "solidbak";

/// PBKDF2-HMAC-SHA-256 with this many iterations and a 32-byte result
/// derives both the payload key and the key fingerprint.
inline constexpr std::uint32_t backupKdfIterations = 150000;
inline constexpr std::string_view backupKdfAlgorithm = "PBKDF2-HMAC-SHA256";
inline constexpr std::string_view backupCipherAlgorithm = "AES-256-CBC";

/// The password of each derivation is the label's bytes followed by the
/// security key's UTF-8 bytes, so the fingerprint stored in the header says
/// nothing about the payload key.
inline constexpr std::string_view backupEncryptionKeyLabel = "hearthkit-backup v1 payload encryption key|";
inline constexpr std::string_view backupFingerprintLabel = "hearthkit-backup v1 security key fingerprint|";

}  // namespace nightdial
