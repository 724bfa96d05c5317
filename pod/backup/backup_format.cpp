#include "pod/backup/backup_format.h"

#include <charconv>
#include <cstdio>
#include <istream>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/crypto/aes.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/random.h"
#include "platform/crypto/secure_buffer.h"
#include "platform/backup_file_limit.h"
#include "pod/backup/backup_exceptions.h"
#include "pod/backup/backup_format_labels.h"
#include "pod/backup/backup_header_reader.h"
#include "pod/backup/backup_keys.h"
#include "pod/backup/backup_payload_reader.h"
#include "pod/backup/gzip.h"
#include "pod/backup/gzip_stream.h"
#include "pod/keys/key_helpers.h"
#include "pod/base/utf8.h"

namespace nightdial {
namespace {

using Json = nlohmann::ordered_json;

/// How far a backup file may expand: Base64 of ciphertext shrinks to about
/// three quarters under GZip, so a few times its size, and 1 MiB for the
/// small header of a near empty backup, is more than any backup needs.
constexpr std::size_t kMaxExpansion = 4;
constexpr std::size_t kExpansionAllowance = std::size_t{1} << 20;

std::string invalidFile(const std::string& error) {
  return "The selected file is not a valid hearthkit backup (" + error + ").";
}

/// The message for a header part this app cannot have written.
/// `named` says what the file names ("the cipher \"AES-128-GCM\"").
std::string notSupported(const std::string& named, const std::string& expected) {
  return "This backup file is not supported: it names " + named + ", and this application makes and reads backups "
         "with " + expected + " only.";
}

Bytes decodeHeaderBytes(const std::string& base64, const char* what) {
  try {
    return base64Decode(base64);
  } catch (const std::exception& e) {
    throw InvalidBackupFileException("The backup header's " + std::string(what) + " is not valid Base64 (" +
                                     e.what() + ").");
  }
}

/// A payload key derived from the header's salt.
SecureBuffer payloadKey(const SolidBackupHeader& header, std::string_view securityKey) {
  return backupEncryptionKey(securityKey, decodeHeaderBytes(header.salt, "salt"));
}

}  // namespace

std::size_t backupMaxUncompressedBytes() { return settings::backupMaxBytes(); }

std::string backupTimestamp(std::chrono::system_clock::time_point time) {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
  auto seconds = static_cast<std::time_t>(micros / 1000000);
  long long fraction = micros % 1000000;
  // Division truncates towards zero, so a time before 1970 can leave a negative remainder: -1
  // microsecond becomes second -1 and fraction 999999.
  if (fraction < 0) {
    fraction += 1000000;
    --seconds;
  }
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char base[32];
  std::strftime(base, sizeof base, "%Y-%m-%dT%H:%M:%S", &utc);
  char fractionText[16];
  if (fraction % 1000 == 0)
    std::snprintf(fractionText, sizeof fractionText, ".%03lld", fraction / 1000);
  else
    std::snprintf(fractionText, sizeof fractionText, ".%06lld", fraction);
  return std::string(base) + fractionText + "Z";
}

std::string backupFileName(std::string_view appId, const std::tm& localTime) {
  char stamp[32];
  // Minutes are the finest part, so two backups of one app in the same minute share a name.
  std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M", &localTime);
  return std::string(appId) + "_backup_" + stamp + "." + std::string(backupFileExtension);
}

Bytes buildBackupFile(const std::vector<BackupEntry>& entries, std::string_view securityKey, std::string_view appId,
                      std::string_view appUrl, std::string_view createdAt) {
  Json files = Json::array();
  for (const auto& entry : entries) {
    Json item = {{"path", entry.path}, {"content", entry.content}, {"encrypted", entry.encrypted}};
    // Written only when set; decryptBackupPayload reads a missing flag as false.
    if (entry.large) item["large"] = true;
    files.push_back(std::move(item));
  }
  // The payload holds decrypted files: keep it in memory that is wiped.
  const SecureBuffer payload = SecureBuffer::fromText(Json{{"files", std::move(files)}}.dump());
  // The same salt feeds the payload key and the fingerprint below, and must be the one stored in
  // the header, or the key could not be derived again.
  const Bytes salt = randomBytes(16);
  const Bytes iv = randomBytes(16);
  const SecureBuffer key = backupEncryptionKey(securityKey, salt);
  const Bytes ciphertext = aes256Encrypt(AesMode::cbc, key, iv, payload);

  // Only payload is encrypted; the other members, the app id and file count among them, can be
  // read without the security key.
  const Json header = {
      {"magic", backupMagic},
      {"formatVersion", backupFormatVersion},
      {"appId", appId},
      {"appUrl", appUrl},
      {"createdAt", createdAt},
      {"fileCount", entries.size()},
      {"kdf", {{"algorithm", backupKdfAlgorithm}, {"iterations", backupKdfIterations}, {"salt", base64Encode(salt)}}},
      {"cipher", {{"algorithm", backupCipherAlgorithm}, {"iv", base64Encode(iv)}}},
      {"keyFingerprint", backupKeyFingerprint(securityKey, salt)},
      {"payload", base64Encode(ciphertext)},
  };
  return gzipCompress(header.dump());
}

SolidBackupHeader inspectBackup(ByteView bytes, std::size_t maxUncompressed) {
  BackupHeaderFields header;
  try {
    // The header is read as it is decompressed: the expanded text is never
    // held whole, and only the members named below are kept. A backup's
    // payload is Base64 of ciphertext, which GZip cannot shrink by much, so
    // a file that expands far more than that is no backup.
    GzipReadBuffer buffer(bytes, {maxUncompressed, kMaxExpansion, kExpansionAllowance, true});
    try {
      std::istream text(&buffer);
      header = readBackupHeader(text);
    } catch (const GzipError&) {
      throw;
    } catch (const std::exception& e) {
      // A fault of the compressed stream is told before one of its text,
      // wherever the text went wrong.
      const std::string textFault = e.what();
      try {
        buffer.drain();
      } catch (const GzipError&) {
        throw;
      }
      throw std::runtime_error(textFault);
    }
  } catch (const std::exception& e) {
    throw InvalidBackupFileException(invalidFile(e.what()));
  }
  if (!header.magic.text || *header.magic.text != backupMagic)
    throw InvalidBackupFileException("The selected file is not a hearthkit backup.");
  if (header.formatVersion.number != std::optional<std::uint64_t>(backupFormatVersion)) {
    const std::string shown = header.formatVersion.present ? header.formatVersion.shown : "-1";
    throw InvalidBackupFileException("Unsupported backup format version: " + shown +
                                     ". This application supports version " + std::to_string(backupFormatVersion) +
                                     ".");
  }
  if (!header.kdfIsObject || !header.cipherIsObject)
    throw InvalidBackupFileException("The backup header is incomplete.");
  // The key derivation and the cipher are the ones this app writes; a file
  // may not choose others, nor its own cost.
  if (!header.kdfAlgorithm.text || *header.kdfAlgorithm.text != backupKdfAlgorithm)
    throw InvalidBackupFileException(notSupported(
        header.kdfAlgorithm.present ? "the key derivation " + header.kdfAlgorithm.shown : "no key derivation",
        std::string(backupKdfAlgorithm)));
  if (header.kdfIterations.number != std::optional<std::uint64_t>(backupKdfIterations))
    throw InvalidBackupFileException(
        notSupported(header.kdfIterations.present ? header.kdfIterations.shown + " key-derivation iterations"
                                                  : "no key-derivation iteration count",
                     std::to_string(backupKdfIterations) + " key-derivation iterations"));
  if (!header.cipherAlgorithm.text || *header.cipherAlgorithm.text != backupCipherAlgorithm)
    throw InvalidBackupFileException(notSupported(
        header.cipherAlgorithm.present ? "the cipher " + header.cipherAlgorithm.shown : "no cipher",
        std::string(backupCipherAlgorithm)));

  SolidBackupHeader result;
  result.appId = header.appId.text.value_or("");
  result.fileCount = static_cast<std::size_t>(header.fileCount.number.value_or(0));
  result.salt = header.salt.text.value_or("");
  result.iv = header.iv.text.value_or("");
  result.keyFingerprint = header.keyFingerprint.text.value_or("");
  result.payload = std::move(header.payload.text).value_or("");
  return result;
}

bool backupKeyMatches(const SolidBackupHeader& header, std::string_view securityKey) {
  // Runs the full slow derivation, so testing a key costs as much as deriving the payload key. A
  // salt that is not Base64 throws instead of returning false.
  const std::string fingerprint = backupKeyFingerprint(securityKey, decodeHeaderBytes(header.salt, "salt"));
  return constantTimeEquals(fingerprint, header.keyFingerprint);
}

std::vector<ParsedBackupEntry> decryptBackupPayload(const SolidBackupHeader& header, std::string_view securityKey) {
  const SecureBuffer key = payloadKey(header, securityKey);
  try {
    const Bytes iv = base64Decode(header.iv);
    const Bytes ciphertext = base64Decode(header.payload);
    const SecureBuffer plain = aes256Decrypt(AesMode::cbc, key, iv, ciphertext);
    if (!isValidUtf8(plain.text())) throw std::runtime_error("the payload is not UTF-8 text");
    return readBackupPayload(plain.text());
  } catch (const std::exception& e) {
    throw InvalidBackupFileException("Failed to decrypt the backup payload (" + std::string(e.what()) + ").");
  }
}

}  // namespace nightdial
