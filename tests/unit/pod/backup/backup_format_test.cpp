// The backup file format on its own: the round trip, key checks, the
// inspector's refusals (not GZip, truncated, over-expanding, not a backup,
// other versions), and the entries read from a payload.

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/crypto/aes.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/random.h"
#include "pod/backup/backup_exceptions.h"
#include "pod/backup/backup_format.h"
#include "pod/backup/backup_keys.h"
#include "pod/backup/gzip.h"
#include "tests/support/temp_dir.h"

namespace nightdial {
namespace {

using Json = nlohmann::ordered_json;

std::string inspectError(const Bytes& bytes, std::size_t limit = 1 << 20) {
  try {
    inspectBackup(bytes, limit);
  } catch (const InvalidBackupFileException& e) {
    return e.message();
  }
  return "<accepted>";
}

Bytes gzipJson(const Json& json) { return gzipCompress(json.dump()); }

Json validHeader() {
  return Json{{"magic", "hearthkit-backup"},      {"formatVersion", 1},
              {"appId", "nightdial"},             {"fileCount", 2},
              {"kdf", {{"algorithm", "PBKDF2-HMAC-SHA256"}, {"iterations", 150000}, {"salt", "AAAA"}}},
              {"cipher", {{"algorithm", "AES-256-CBC"}, {"iv", "BBBB"}}},
              {"keyFingerprint", "fp"},           {"payload", "pl"}};
}

TEST(BackupFormat, AFileRoundTripsWithItsKeyAndRefusesAnother) {
  const std::vector<BackupEntry> entries = {
      {"notes/a.ttl", "<#a> <#b> \"caf\xc3\xa9\" .", true, false},
      {"plain.txt", "hello\n", false, false},
      {"media/clip.bin", base64Encode(Bytes{0, 1, 2, 255}), true, true},
  };
  const Bytes file = buildBackupFile(entries, "s3cret key", "nightdial", "https://pod/alice/nightdial/data/",
                                     "2026-01-05T09:30:00.000Z");

  const Json header = Json::parse(gzipDecompress(file, 1 << 20));
  std::vector<std::string> keys;
  for (const auto& [key, value] : header.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"magic", "formatVersion", "appId", "appUrl", "createdAt", "fileCount",
                                            "kdf", "cipher", "keyFingerprint", "payload"}));
  EXPECT_EQ(header["kdf"]["algorithm"], "PBKDF2-HMAC-SHA256");
  EXPECT_EQ(header["kdf"]["iterations"], 150000);
  EXPECT_EQ(base64Decode(header["kdf"]["salt"].get<std::string>()).size(), 16u);
  EXPECT_EQ(header["cipher"]["algorithm"], "AES-256-CBC");
  EXPECT_EQ(base64Decode(header["cipher"]["iv"].get<std::string>()).size(), 16u);
  // The payload is not readable as it stands.
  EXPECT_EQ(header.dump().find("hello"), std::string::npos);

  const SolidBackupHeader inspected = inspectBackup(file, 1 << 20);
  EXPECT_EQ(inspected.appId, "nightdial");
  EXPECT_EQ(inspected.fileCount, 3u);
  EXPECT_TRUE(backupKeyMatches(inspected, "s3cret key"));
  EXPECT_FALSE(backupKeyMatches(inspected, "s3cret kez"));
  EXPECT_FALSE(backupKeyMatches(inspected, ""));
  // The fingerprint is not the payload key.
  const SecureBuffer key = backupEncryptionKey("s3cret key", base64Decode(inspected.salt));
  EXPECT_NE(base64Encode(key.view()), inspected.keyFingerprint);

  const auto parsed = decryptBackupPayload(inspected, "s3cret key");
  ASSERT_EQ(parsed.size(), 3u);
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    EXPECT_EQ(parsed[i].problem, "");
    EXPECT_EQ(parsed[i].entry.path, entries[i].path);
    EXPECT_EQ(parsed[i].entry.content, entries[i].content);
    EXPECT_EQ(parsed[i].entry.encrypted, entries[i].encrypted);
    EXPECT_EQ(parsed[i].entry.large, entries[i].large);
  }

  try {
    decryptBackupPayload(inspected, "another key");
    ADD_FAILURE() << "a wrong key decrypted the payload";
  } catch (const InvalidBackupFileException& e) {
    EXPECT_TRUE(e.message().starts_with("Failed to decrypt the backup payload (")) << e.message();
  }
  // Two exports of the same files never share a salt or an IV.
  const SolidBackupHeader again =
      inspectBackup(buildBackupFile(entries, "s3cret key", "nightdial", "u", "t"), 1 << 20);
  EXPECT_NE(again.salt, inspected.salt);
  EXPECT_NE(again.iv, inspected.iv);
}

TEST(BackupFormat, TheInspectorRefusesWhatIsNotAReadableBackup) {
  const Bytes good = gzipJson(validHeader());
  const Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  Json v2 = validHeader();
  v2["formatVersion"] = 2;
  Json noVersion = validHeader();
  noVersion.erase("formatVersion");
  Json otherMagic = validHeader();
  otherMagic["magic"] = "solid-backup";
  Json noKdf = validHeader();
  noKdf.erase("kdf");
  Json cipherNotObject = validHeader();
  cipherNotObject["cipher"] = "AES";
  Bytes badUtf8 = gzipCompress(std::string("{\"magic\": \"\xff\"}"));

  struct Case {
    const char* name;
    Bytes bytes;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"plain text", Bytes{'h', 'e', 'l', 'l', 'o'},
       "The selected file is not a valid hearthkit backup (incorrect header check)."},
      {"empty file", Bytes{}, "The selected file is not a valid hearthkit backup (unexpected end of the compressed data)."},
      {"truncated", truncated,
       "The selected file is not a valid hearthkit backup (unexpected end of the compressed data)."},
      {"not UTF-8", badUtf8, "The selected file is not a valid hearthkit backup (the contents are not UTF-8 text)."},
      {"a JSON array", gzipJson(Json::array({1})),
       "The selected file is not a valid hearthkit backup (the contents are not a JSON object)."},
      {"another magic", gzipJson(otherMagic), "The selected file is not a hearthkit backup."},
      {"version 2", gzipJson(v2), "Unsupported backup format version: 2. This application supports version 1."},
      {"no version", gzipJson(noVersion),
       "Unsupported backup format version: -1. This application supports version 1."},
      {"no kdf", gzipJson(noKdf), "The backup header is incomplete."},
      {"cipher not an object", gzipJson(cipherNotObject), "The backup header is incomplete."},
      {"valid", good, "<accepted>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(inspectError(c.bytes), c.message);
  }
  const std::string notJson = inspectError(gzipCompress("{\"magic\": "));
  EXPECT_TRUE(notJson.starts_with("The selected file is not a valid hearthkit backup (")) << notJson;
  EXPECT_NE(notJson.find("parse error"), std::string::npos) << notJson;

  // Missing texts read as empty, a missing count as 0.
  Json sparse = validHeader();
  sparse.erase("appId");
  sparse.erase("fileCount");
  sparse["kdf"].erase("salt");
  const SolidBackupHeader header = inspectBackup(gzipJson(sparse), 1 << 20);
  EXPECT_EQ(header.appId, "");
  EXPECT_EQ(header.fileCount, 0u);
  EXPECT_EQ(header.salt, "");
}

TEST(BackupFormat, AStreamThatExpandsBeyondTheLimitIsRefusedBeforeItIsHeld) {
  // 8 MiB of spaces inside a valid header compress to some 8 KiB.
  Json header = validHeader();
  header["payload"] = std::string(8u << 20, ' ');
  const Bytes bomb = gzipJson(header);
  ASSERT_LT(bomb.size(), 64u << 10);

  EXPECT_EQ(inspectError(bomb, 1u << 20),
            "The selected file is not a valid hearthkit backup (the decompressed data exceed the limit of 1048576 "
            "bytes).");
  // Under a larger limit the spaces still expand far more than a backup's
  // Base64 ever does; a payload of that kind is read.
  EXPECT_EQ(inspectError(bomb, 9u << 20),
            "The selected file is not a valid hearthkit backup (the compressed data expand more than 4-fold).");
  header["payload"] = base64Encode(randomBytes(6u << 20));
  EXPECT_EQ(inspectError(gzipJson(header), 9u << 20), "<accepted>");

  test::ScopedEnv unset("NIGHTDIAL_BACKUP_MAX_BYTES", "");
  EXPECT_EQ(backupMaxUncompressedBytes(), std::size_t{1} << 30);
  test::ScopedEnv set("NIGHTDIAL_BACKUP_MAX_BYTES", "4096");
  EXPECT_EQ(backupMaxUncompressedBytes(), 4096u);
  test::ScopedEnv junk("NIGHTDIAL_BACKUP_MAX_BYTES", "lots");
  EXPECT_EQ(backupMaxUncompressedBytes(), std::size_t{1} << 30);
}

/// A GZip stream of `size` zero bytes, made piecewise so that the test
/// itself never holds the expanded data.
Bytes gzipOfZeros(std::size_t size) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  const std::vector<Bytef> zeros(1u << 20, 0);
  std::vector<Bytef> out(64u << 10);
  Bytes gzip;
  std::size_t left = size;
  int code = Z_OK;
  do {
    const std::size_t piece = std::min(left, zeros.size());
    stream.next_in = const_cast<Bytef*>(zeros.data());
    stream.avail_in = static_cast<uInt>(piece);
    left -= piece;
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      code = deflate(&stream, flush);
      gzip.insert(gzip.end(), out.data(), out.data() + (out.size() - stream.avail_out));
    } while (stream.avail_out == 0);
  } while (left > 0);
  deflateEnd(&stream);
  if (code != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  return gzip;
}

/// The peak resident size in KiB since the last resetPeakResident().
long peakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

/// Lets the peak resident size start again from the current size.
bool resetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

TEST(BackupFormat, ABombOfHundredsOfMegabytesStopsAtTheLimitWithoutGrowingThePeakMemory) {
  // 512 MiB of zeros fit in about half a megabyte; decoding it whole
  // before checking the limit would raise the peak by 512 MiB.
  const Bytes bomb = gzipOfZeros(std::size_t{512} << 20);
  ASSERT_LT(bomb.size(), 1u << 20);
  if (!resetPeakResident()) GTEST_SKIP() << "/proc/self/clear_refs is not writable here";
  const long before = peakResidentKiB();
  ASSERT_GT(before, 0);

  std::string error;
  try {
    gzipDecompress(bomb, 1u << 20);
  } catch (const GzipError& e) {
    error = e.what();
  }
  const long growth = peakResidentKiB() - before;
  EXPECT_EQ(error, "the decompressed data exceed the limit of 1048576 bytes");
  EXPECT_LT(growth, 32 * 1024) << "peak resident size grew by " << growth << " KiB";
  EXPECT_EQ(inspectError(bomb, 1u << 20),
            "The selected file is not a valid hearthkit backup (the decompressed data exceed the limit of 1048576 "
            "bytes).");
}

TEST(BackupFormat, GzipRoundTripsAndRefusesTrailingBytes) {
  const std::string text(300000, 'x');
  Bytes packed = gzipCompress(text);
  EXPECT_EQ(gzipDecompress(packed, text.size()), text);
  EXPECT_THROW(gzipDecompress(packed, text.size() - 1), GzipError);
  packed.push_back(0);
  EXPECT_THROW(gzipDecompress(packed, text.size()), GzipError);
}

TEST(BackupFormat, PayloadEntriesWithoutPathOrContentAreMarkedAndFlagsDefault) {
  const Bytes salt(16, 7), iv(16, 9);
  const SecureBuffer key = backupEncryptionKey("k", salt);
  const Json payload = {{"files", Json::array({Json{{"path", "a.ttl"}, {"content", "x"}},
                                               Json{{"content", "x"}}, Json{{"path", "b.ttl"}}, Json(5),
                                               Json{{"path", "c.ttl"}, {"content", "y"}, {"encrypted", false},
                                                    {"large", true}}})}};
  const std::string text = payload.dump();
  SolidBackupHeader header;
  header.salt = base64Encode(salt);
  header.iv = base64Encode(iv);
  header.payload = base64Encode(aes256Encrypt(AesMode::cbc, key, iv, asBytes(text)));
  const auto entries = decryptBackupPayload(header, "k");
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].problem, "");
  EXPECT_TRUE(entries[0].entry.encrypted);  // missing reads as true
  EXPECT_FALSE(entries[0].entry.large);     // missing reads as false
  EXPECT_EQ(entries[1].problem, "The backup entry has no path.");
  EXPECT_EQ(entries[2].problem, "The backup entry has no content.");
  EXPECT_EQ(entries[3].problem, "The backup entry is not an object.");
  EXPECT_FALSE(entries[4].entry.encrypted);
  EXPECT_TRUE(entries[4].entry.large);

  // A payload without "files" has no entries.
  const std::string empty = "{}";
  header.payload = base64Encode(aes256Encrypt(AesMode::cbc, key, iv, asBytes(empty)));
  EXPECT_TRUE(decryptBackupPayload(header, "k").empty());
}

TEST(BackupFormat, AHeaderThisAppCannotHaveWrittenIsNotSupported) {
  const std::string notSupported = "This backup file is not supported: it names ";
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    std::string message;
  };
  const std::string kdfTail = ", and this application makes and reads backups with PBKDF2-HMAC-SHA256 only.";
  const std::string iterationsTail =
      ", and this application makes and reads backups with 150000 key-derivation iterations only.";
  const std::string cipherTail = ", and this application makes and reads backups with AES-256-CBC only.";
  const std::vector<Case> cases = {
      {"another key derivation", [](Json& h) { h["kdf"]["algorithm"] = "scrypt"; },
       notSupported + "the key derivation \"scrypt\"" + kdfTail},
      {"another hash", [](Json& h) { h["kdf"]["algorithm"] = "PBKDF2-HMAC-SHA1"; },
       notSupported + "the key derivation \"PBKDF2-HMAC-SHA1\"" + kdfTail},
      {"no key derivation", [](Json& h) { h["kdf"].erase("algorithm"); }, notSupported + "no key derivation" + kdfTail},
      {"fewer iterations", [](Json& h) { h["kdf"]["iterations"] = 1000; },
       notSupported + "1000 key-derivation iterations" + iterationsTail},
      {"a cost of its own choosing", [](Json& h) { h["kdf"]["iterations"] = 4000000000u; },
       notSupported + "4000000000 key-derivation iterations" + iterationsTail},
      {"iterations as text", [](Json& h) { h["kdf"]["iterations"] = "150000"; },
       notSupported + "\"150000\" key-derivation iterations" + iterationsTail},
      {"no iterations", [](Json& h) { h["kdf"].erase("iterations"); },
       notSupported + "no key-derivation iteration count" + iterationsTail},
      {"another cipher", [](Json& h) { h["cipher"]["algorithm"] = "AES-256-GCM"; },
       notSupported + "the cipher \"AES-256-GCM\"" + cipherTail},
      {"no cipher", [](Json& h) { h["cipher"].erase("algorithm"); }, notSupported + "no cipher" + cipherTail},
      {"a long name, cut short", [](Json& h) { h["cipher"]["algorithm"] = std::string(5000, 'Z'); },
       notSupported + "the cipher \"" + std::string(40, 'Z') + "...\"" + cipherTail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json header = validHeader();
    c.change(header);
    EXPECT_EQ(inspectError(gzipJson(header)), c.message);
  }
}

/// `open` `depth` times, then `middle`, then `close` `depth` times.
std::string nested(std::size_t depth, const std::string& open, const std::string& middle, const std::string& close) {
  std::string text;
  text.reserve(depth * (open.size() + close.size()) + middle.size());
  for (std::size_t i = 0; i < depth; ++i) text += open;
  text += middle;
  for (std::size_t i = 0; i < depth; ++i) text += close;
  return text;
}

TEST(BackupFormat, JsonNestedDeeperThanABackupsIsRefusedWithoutRecursion) {
  const std::string prefix = "The selected file is not a valid hearthkit backup (";
  // Two million levels fit in a few kilobytes; taking them for a version
  // and showing it in the message recursed once a level.
  const std::string deepVersion = "{\"magic\":\"hearthkit-backup\",\"formatVersion\":" +
                                  nested(2000000, "[", "2", "]") + ",\"kdf\":{},\"cipher\":{}}";
  const Bytes bomb = gzipCompress(deepVersion);
  ASSERT_LT(bomb.size(), 64u << 10);
  const std::string refused = inspectError(bomb, 64u << 20);
  EXPECT_TRUE(refused.starts_with(prefix)) << refused;

  // Within a small file the depth itself is what is refused, wherever it lies.
  const std::string tooDeep = prefix + "the contents nest deeper than 8 levels).";
  for (const std::string& text :
       {"{\"magic\":\"hearthkit-backup\",\"formatVersion\":" + nested(100, "[", "1", "]") + "}",
        "{\"magic\":\"hearthkit-backup\",\"extra\":" + nested(100, "{\"a\":", "1", "}") + "}",
        "{\"kdf\":{\"salt\":" + nested(100, "[", "", "]") + "}}"}) {
    SCOPED_TRACE(text.substr(0, 60));
    EXPECT_EQ(inspectError(gzipCompress(text)), tooDeep);
  }
  // As deep as a header may be is read.
  Json header = validHeader();
  header["extra"] = Json::parse(nested(6, "[", "", "]"));
  EXPECT_EQ(inspectError(gzipJson(header)), "<accepted>");

  // The payload, once decrypted, is held to the same depth.
  const Bytes salt(16, 7), iv(16, 9);
  const SecureBuffer key = backupEncryptionKey("k", salt);
  SolidBackupHeader sealed;
  sealed.salt = base64Encode(salt);
  sealed.iv = base64Encode(iv);
  for (const std::string& text : {"{\"files\":[" + nested(1000000, "[", "", "]") + "]}",
                                  "{\"files\":[{\"path\":\"a.ttl\",\"content\":" + nested(50, "{\"x\":", "1", "}") +
                                      "}]}"}) {
    SCOPED_TRACE(text.substr(0, 60));
    sealed.payload = base64Encode(aes256Encrypt(AesMode::cbc, key, iv, asBytes(text)));
    try {
      decryptBackupPayload(sealed, "k");
      ADD_FAILURE() << "a payload nested past any backup's was read";
    } catch (const InvalidBackupFileException& e) {
      EXPECT_EQ(e.message(), "Failed to decrypt the backup payload (the contents nest deeper than 8 levels).");
    }
  }
}

/// The GZip form of `head`, `count` times `fill`, then `tail`, made
/// piecewise so that the test never holds the expanded text.
Bytes gzipOfRun(const std::string& head, const std::string& fill, std::size_t count, const std::string& tail) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  std::vector<Bytef> out(64u << 10);
  Bytes gzip;
  const auto feed = [&](const std::string& piece, int flush) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    stream.avail_in = static_cast<uInt>(piece.size());
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      deflate(&stream, flush);
      gzip.insert(gzip.end(), out.data(), out.data() + (out.size() - stream.avail_out));
    } while (stream.avail_out == 0 || stream.avail_in > 0);
  };
  feed(head, Z_NO_FLUSH);
  std::string block;
  while (block.size() < (1u << 20)) block += fill;
  const std::size_t perBlock = block.size() / fill.size();
  for (std::size_t done = 0; done < count; done += perBlock) {
    const std::size_t n = std::min(perBlock, count - done);
    feed(n == perBlock ? block : block.substr(0, n * fill.size()), Z_NO_FLUSH);
  }
  feed(tail, Z_FINISH);
  deflateEnd(&stream);
  return gzip;
}

TEST(BackupFormat, ABombInsideTheBoundIsRefusedWithinASmallMultipleOfTheFile) {
  // Inside the real 1 GiB bound: a 512 MiB payload, and an array of tens
  // of millions of numbers, each in a file of well under a megabyte.
  const std::string head = "{\"magic\":\"hearthkit-backup\",\"formatVersion\":1,\"kdf\":{},\"cipher\":{},";
  const std::vector<std::pair<const char*, Bytes>> bombs = {
      {"a huge payload", gzipOfRun(head + "\"payload\":\"", "A", std::size_t{512} << 20, "\"}")},
      {"millions of values", gzipOfRun(head + "\"extra\":[0", ",0", std::size_t{40} << 20, "]}")},
  };
  for (const auto& [name, bomb] : bombs) {
    SCOPED_TRACE(name);
    ASSERT_LT(bomb.size(), 1u << 20);
    if (!resetPeakResident()) GTEST_SKIP() << "/proc/self/clear_refs is not writable here";
    const long before = peakResidentKiB();
    const std::string error = inspectError(bomb, std::size_t{1} << 30);
    const long growth = peakResidentKiB() - before;
    EXPECT_EQ(error,
              "The selected file is not a valid hearthkit backup (the compressed data expand more than 4-fold).");
    EXPECT_LT(growth, 16 * 1024) << "peak resident size grew by " << growth << " KiB";
  }
}

TEST(BackupFormat, TimestampsAndFileNames) {
  using namespace std::chrono;
  const sys_time<microseconds> base = sys_days{year{2026} / 1 / 5} + hours{9} + minutes{30};
  EXPECT_EQ(backupTimestamp(base), "2026-01-05T09:30:00.000Z");
  EXPECT_EQ(backupTimestamp(base + milliseconds{120}), "2026-01-05T09:30:00.120Z");
  EXPECT_EQ(backupTimestamp(base + microseconds{120005}), "2026-01-05T09:30:00.120005Z");

  std::tm local{};
  local.tm_year = 126;
  local.tm_mon = 0;
  local.tm_mday = 5;
  local.tm_hour = 9;
  local.tm_min = 3;
  EXPECT_EQ(backupFileName("nightdial", local), "nightdial_backup_20260105_0903.solidbak");
}

}  // namespace
}  // namespace nightdial
