/*
 * Writes, inspects and decrypts backup files: GZip-compressed JSON whose payload member holds, in
 * Base64, the AES-256-CBC encryption of a second JSON document listing the files. Reading goes in
 * steps that share a SolidBackupHeader: inspectBackup checks the outer JSON without a key,
 * backupKeyMatches tests a security key against the stored fingerprint, and decryptBackupPayload
 * returns the entries. Key and fingerprint both depend on the header's salt. Malformed input is
 * reported as InvalidBackupFileException, but a single unusable entry only gets a problem text.
 */
#include "pod/backup/backup_format.h"

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/crypto/aes.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/random.h"
#include "platform/crypto/secure_buffer.h"
#include "platform/settings.h"
#include "pod/backup/backup_exceptions.h"
#include "pod/backup/backup_format_labels.h"
#include "pod/backup/backup_keys.h"
#include "pod/backup/gzip.h"
#include "pod/key_helpers.h"
#include "pod/utf8.h"

namespace nightdial {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t kDefaultMaxUncompressed = std::size_t{1} << 30;

std::string invalidFile(const std::string& error) {
  return "The selected file is not a valid hearthkit backup (" + error + ").";
}

std::string textMember(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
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

std::size_t backupMaxUncompressedBytes() {
  const std::string text = settings::value("NIGHTDIAL_BACKUP_MAX_BYTES", "");
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "100MB" stops at the M, "-5" and an overflowing value fail,
  // and each of them, like 0, falls back to the default instead of raising an error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value == 0)
    return kDefaultMaxUncompressed;
  return value;
}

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
  Json header;
  // Failures from GZip, the UTF-8 check and the JSON parser leave here as one exception type whose
  // text carries the cause.
  try {
    const std::string text = gzipDecompress(bytes, maxUncompressed);
    if (!isValidUtf8(text)) throw std::runtime_error("the contents are not UTF-8 text");
    header = Json::parse(text);
    if (!header.is_object()) throw std::runtime_error("the contents are not a JSON object");
  } catch (const std::exception& e) {
    throw InvalidBackupFileException(invalidFile(e.what()));
  }
  // Asked before the version, so that a foreign file is reported as no backup and not as an
  // unsupported version.
  const auto magic = header.find("magic");
  if (magic == header.end() || !magic->is_string() || magic->get<std::string>() != backupMagic)
    throw InvalidBackupFileException("The selected file is not a hearthkit backup.");
  const auto version = header.find("formatVersion");
  // Only an integer counts: 1.0 or the text "1" is refused, and -1 in the message stands for a
  // missing version.
  if (version == header.end() || !version->is_number_integer() || version->get<long long>() != backupFormatVersion) {
    const std::string shown = version == header.end() ? "-1" : version->dump();
    throw InvalidBackupFileException("Unsupported backup format version: " + shown +
                                     ". This application supports version " + std::to_string(backupFormatVersion) +
                                     ".");
  }
  const auto kdf = header.find("kdf");
  const auto cipher = header.find("cipher");
  if (kdf == header.end() || !kdf->is_object() || cipher == header.end() || !cipher->is_object())
    throw InvalidBackupFileException("The backup header is incomplete.");

  // From here on the reading is lenient: missing texts stay empty. The stored algorithm names and
  // iteration count are not compared, since derivation uses the constants of the one version
  // accepted above.
  SolidBackupHeader result;
  result.appId = textMember(header, "appId");
  const auto count = header.find("fileCount");
  if (count != header.end() && count->is_number_unsigned()) result.fileCount = count->get<std::size_t>();
  result.salt = textMember(*kdf, "salt");
  result.iv = textMember(*cipher, "iv");
  result.keyFingerprint = textMember(header, "keyFingerprint");
  result.payload = textMember(header, "payload");
  return result;
}

bool backupKeyMatches(const SolidBackupHeader& header, std::string_view securityKey) {
  // Runs the full slow derivation, so testing a key costs as much as deriving the payload key. A
  // salt that is not Base64 throws instead of returning false.
  const std::string fingerprint = backupKeyFingerprint(securityKey, decodeHeaderBytes(header.salt, "salt"));
  return constantTimeEquals(fingerprint, header.keyFingerprint);
}

std::vector<ParsedBackupEntry> decryptBackupPayload(const SolidBackupHeader& header, std::string_view securityKey) {
  // Outside the try, so a bad salt keeps its own message instead of becoming a decryption failure.
  const SecureBuffer key = payloadKey(header, securityKey);
  Json payload;
  try {
    const Bytes iv = base64Decode(header.iv);
    const Bytes ciphertext = base64Decode(header.payload);
    // A wrong key may yield garbage bytes instead of an error; the UTF-8 and JSON checks that
    // follow end in the same exception.
    const SecureBuffer plain = aes256Decrypt(AesMode::cbc, key, iv, ciphertext);
    if (!isValidUtf8(plain.text())) throw std::runtime_error("the payload is not UTF-8 text");
    payload = Json::parse(plain.text());
    if (!payload.is_object()) throw std::runtime_error("the payload is not a JSON object");
  } catch (const std::exception& e) {
    throw InvalidBackupFileException("Failed to decrypt the backup payload (" + std::string(e.what()) + ").");
  }
  std::vector<ParsedBackupEntry> entries;
  const auto files = payload.find("files");
  // A payload without a files array counts as empty, not as broken.
  if (files == payload.end() || !files->is_array()) return entries;
  for (const auto& item : *files) {
    ParsedBackupEntry parsed;
    // A bad item does not stop the reading: it stays in its place with a problem text, so the
    // result has one entry per item.
    if (!item.is_object()) {
      parsed.problem = "The backup entry is not an object.";
      entries.push_back(std::move(parsed));
      continue;
    }
    const auto path = item.find("path");
    const auto content = item.find("content");
    const auto encrypted = item.find("encrypted");
    const auto large = item.find("large");
    if (path != item.end() && path->is_string()) parsed.entry.path = path->get<std::string>();
    if (content != item.end() && content->is_string()) parsed.entry.content = content->get<std::string>();
    // Defaults to true: only an explicit false marks the entry as not encrypted, while large needs
    // an explicit true.
    parsed.entry.encrypted = !(encrypted != item.end() && encrypted->is_boolean() && !encrypted->get<bool>());
    parsed.entry.large = large != item.end() && large->is_boolean() && large->get<bool>();
    // Only presence and type are checked here; whether the path may be restored is for
    // backupPathProblem to say.
    if (path == item.end() || !path->is_string())
      parsed.problem = "The backup entry has no path.";
    else if (content == item.end() || !content->is_string())
      parsed.problem = "The backup entry has no content.";
    entries.push_back(std::move(parsed));
  }
  return entries;
}

}  // namespace nightdial
