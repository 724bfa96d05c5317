// Reads bytes as a backup file and as a backup entry's path. The first byte
// picks how the rest is used:
//  * 0: the bytes as the file, for SolidBackupService::inspect;
//  * 1: the bytes GZip-compressed first, so that the header's JSON is read
//    (the first of them adds trailing white space to reach the bound);
//  * 2: the bytes as an entry's path for the import's path check;
//  * 3: the bytes grown by repetition (two of their parts repeated up to
//    half a million times, so that a few bytes nest a document millions of
//    levels deep or fill it with millions of values), then compressed and
//    inspected under a bound of 16 MiB;
//  * 4: the same grown text as a decrypted payload for its reader.
// inspect may refuse only with InvalidBackupFileException, and must refuse a
// file that expands beyond the decompression bound (set small here). A path
// the check accepts must stay inside the data folder wherever the import
// uses it: the file's URL, a large file's metadata and chunk folder URLs
// (once normalised and with each name decoded as a server decodes it), and
// the temporary file named after its last segment.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"
#include "platform/url.h"
#include "pod/backup/backup_entry_path.h"
#include "pod/backup/backup_exceptions.h"
#include "pod/backup/backup_payload_reader.h"
#include "pod/backup/gzip.h"
#include "pod/backup/solid_backup_service.h"
#include "pod/files/large_file_layout.h"
#include "pod/base/paths.h"
#include "pod/base/web_id_source.h"

namespace {

// The bound of the raw and padded files: small, so that padding passes it.
constexpr std::size_t kMaxUncompressed = 4096;
// The bound of the grown files: large enough for a document millions of
// levels deep, small enough for a run to stay fast.
constexpr std::size_t kMaxGrown = 16u << 20;
constexpr const char* kWebId = "http://localhost:3000/alice/profile/card#me";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A path segment as a server reads it: every %XX escape decoded once.
std::string decoded(std::string_view segment) {
  std::string out;
  for (std::size_t i = 0; i < segment.size(); ++i) {
    if (segment[i] == '%' && i + 2 < segment.size() && hexValue(segment[i + 1]) >= 0 &&
        hexValue(segment[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hexValue(segment[i + 1]) * 16 + hexValue(segment[i + 2])));
      i += 2;
    } else {
      out.push_back(segment[i]);
    }
  }
  return out;
}

// The URL lies below the data folder, and no name below it leads elsewhere
// once a server decodes it. A URL the import could not use at all names
// nothing, which is no escape either.
void checkInsideData(const std::string& urlText, const std::string& dataUrl) {
  const auto url = nightdial::Url::parse(urlText);
  if (!url) return;
  const std::string normal = url->withoutQueryAndFragment();
  if (url->query() || url->fragment()) std::abort();
  if (!normal.starts_with(dataUrl) || normal.size() == dataUrl.size()) std::abort();
  std::string_view below = std::string_view(normal).substr(dataUrl.size());
  if (below.ends_with('/')) below.remove_suffix(1);
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = below.find('/', start);
    const std::string name = decoded(below.substr(start, end == std::string_view::npos ? end : end - start));
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) std::abort();
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

void checkPath(const std::string& path) {
  if (nightdial::backupPathProblem(path)) return;
  const std::string dataUrl = nightdial::getDirUrl(nightdial::getDataDirPath());

  checkInsideData(nightdial::generateResourceUrlFromPath(nightdial::PathType::relativeToData, path), dataUrl);
  const auto large = nightdial::largeFileLocation(path);
  checkInsideData(large.metadataUrl, dataUrl);
  checkInsideData(large.chunkDirUrl, dataUrl);

  const std::string name = nightdial::lastPathSegment(path);
  if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
    std::abort();
  const std::filesystem::path folder = "/tmp/nightdial_backup_XXXXXX";
  if ((folder / name).lexically_normal().parent_path() != folder) std::abort();
}

void checkInspect(nightdial::ByteView file, std::size_t expanded, std::size_t bound = kMaxUncompressed) {
  // The service reads its bound from the setting at every call.
  setenv("NIGHTDIAL_BACKUP_MAX_BYTES", std::to_string(bound).c_str(), 1);
  try {
    nightdial::SolidBackupService::inspect(file);
  } catch (const nightdial::InvalidBackupFileException&) {
    return;
  }
  if (expanded > bound) std::abort();
}

// The text after five leading bytes: a count, then four cuts that split the
// rest into parts p0 p1 p2 p3 p4; p1 and p3 are repeated (count + 1) * 2048
// times each: p0 p1...p1 p2 p3...p3 p4.
std::string grown(const std::string& rest) {
  if (rest.size() < 5) return rest;
  const std::size_t times = (static_cast<unsigned char>(rest[0]) + 1u) * 2048u;
  const std::string text = rest.substr(5);
  std::size_t cuts[4];
  for (int i = 0; i < 4; ++i) cuts[i] = static_cast<unsigned char>(rest[1 + i]) % (text.size() + 1);
  std::sort(cuts, cuts + 4);
  const std::string p0 = text.substr(0, cuts[0]), p1 = text.substr(cuts[0], cuts[1] - cuts[0]),
                    p2 = text.substr(cuts[1], cuts[2] - cuts[1]), p3 = text.substr(cuts[2], cuts[3] - cuts[2]),
                    p4 = text.substr(cuts[3]);
  if ((p1.size() + p3.size()) * times > kMaxGrown + (kMaxGrown / 8)) return text;
  std::string out;
  out.reserve(p0.size() + p2.size() + p4.size() + (p1.size() + p3.size()) * times);
  out += p0;
  for (std::size_t i = 0; i < times; ++i) out += p1;
  out += p2;
  for (std::size_t i = 0; i < times; ++i) out += p3;
  out += p4;
  return out;
}

void checkPayload(const std::string& text) {
  try {
    nightdial::readBackupPayload(text);
  } catch (const std::runtime_error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("NIGHTDIAL_BACKUP_MAX_BYTES", std::to_string(kMaxUncompressed).c_str(), 1);
  nightdial::setWebIdProvider([] { return std::optional<std::string>(kWebId); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 5) {
    case 0:
      checkInspect(nightdial::ByteView(data + 1, size - 1), 0);
      break;
    case 1: {
      // The next byte asks for trailing white space, which JSON allows, so
      // that a valid header can be pushed past the bound.
      if (rest.empty()) break;
      const std::string text = rest.substr(1) + std::string(static_cast<unsigned char>(rest[0]) * 32u, ' ');
      const nightdial::Bytes file = nightdial::gzipCompress(text);
      checkInspect(nightdial::ByteView(file.data(), file.size()), text.size());
      break;
    }
    case 2:
      checkPath(rest);
      break;
    case 3: {
      const std::string text = grown(rest);
      const nightdial::Bytes file = nightdial::gzipCompress(text);
      checkInspect(nightdial::ByteView(file.data(), file.size()), text.size(), kMaxGrown);
      break;
    }
    default:
      checkPayload(grown(rest));
      break;
  }
  return 0;
}
