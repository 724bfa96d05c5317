#pragma once

#include <chrono>
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/bytes.h"

namespace nightdial {

/// What the header of a backup file says, as far as the import needs it.
/// A missing text reads as empty, a missing count as 0.
struct SolidBackupHeader {
  std::string appId;
  std::size_t fileCount = 0;
  std::string salt;  ///< Base64 of 16 bytes
  std::string iv;    ///< Base64 of 16 bytes
  std::string keyFingerprint;
  std::string payload;  ///< Base64 of the encrypted payload
};

/// One file of a backup's payload.
struct BackupEntry {
  /// Relative to the data folder, "/" between folders.
  std::string path;
  /// The file's text; for a large file the Base64 of its bytes.
  std::string content;
  bool encrypted = true;
  bool large = false;
};

/// An entry as read from a payload: `problem` says why it cannot be
/// restored (no path, no content) and is empty for a usable one.
struct ParsedBackupEntry {
  BackupEntry entry;
  std::string problem;
};

/// The largest decompressed backup accepted, in bytes:
/// NIGHTDIAL_BACKUP_MAX_BYTES, 1 GiB when unset or not a positive number.
std::size_t backupMaxUncompressedBytes();

/// The export time in UTC, ISO 8601 with "Z": milliseconds always,
/// microseconds when they are not zero ("2026-01-05T09:30:00.120Z",
/// "2026-01-05T09:30:00.120005Z").
std::string backupTimestamp(std::chrono::system_clock::time_point time);

/// The backup's file name for a local time: app id, "_backup_", YYYYMMDD,
/// "_", HHMM, ".solidbak".
std::string backupFileName(std::string_view appId, const std::tm& localTime);

/// Builds the file: the payload of `entries` encrypted with a key derived
/// from `securityKey` under a fresh salt and IV, the header round it, the
/// whole GZip-compressed.
Bytes buildBackupFile(const std::vector<BackupEntry>& entries, std::string_view securityKey, std::string_view appId,
                      std::string_view appUrl, std::string_view createdAt);

/// Reads the header of a backup file. Throws InvalidBackupFileException with
/// the text the user is shown when the bytes are not GZip (or expand beyond
/// `maxUncompressed`), not UTF-8, not a JSON object, not a backup, of
/// another format version, or without their key-derivation and cipher
/// parts.
SolidBackupHeader inspectBackup(ByteView bytes, std::size_t maxUncompressed);

/// Whether `securityKey` is the key the backup was made with (its
/// fingerprint under the header's salt, compared in constant time).
bool backupKeyMatches(const SolidBackupHeader& header, std::string_view securityKey);

/// The entries of the payload, decrypted with the key derived from
/// `securityKey`. Throws InvalidBackupFileException ("Failed to decrypt the
/// backup payload (...).") when it does not decrypt or is not the payload's
/// JSON.
std::vector<ParsedBackupEntry> decryptBackupPayload(const SolidBackupHeader& header, std::string_view securityKey);

}  // namespace nightdial
