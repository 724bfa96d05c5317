#include "pod/files/large_file_layout.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <utility>

#include "pod/files/chunking.h"

#include "platform/crypto/base64.h"
#include "pod/base/paths.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/turtle_writer.h"
#include "pod/rdf/vocabulary.h"

namespace nightdial {

LargeFileLocation largeFileLocation(std::string_view path) {
  const std::string p(path);
  const auto slash = p.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : p.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  if (name.empty()) throw std::invalid_argument("A large file needs a file name: \"" + p + "\"");
  LargeFileLocation location;
  location.metadataPath = p + ".ttl";
  location.metadataUrl = generateResourceUrlFromPath(PathType::relativeToData, location.metadataPath);
  location.chunkDirUrl = getDirUrl(getDataDirPath() + "/" + folder + "." + name + ".chunks");
  return location;
}

std::string chunkUrl(const std::string& chunkDirUrl, std::size_t index) {
  return chunkDirUrl + std::to_string(index) + ".bin";
}

std::string largeFileMetadataTurtle(const LargeFileLocation& location, const LargeFileMetadata& metadata) {
  OrderedMap<std::string, TripleValue> fields;
  fields[qelPredicateUrl(QELPredicate::dataSize)] =
      Literal{std::to_string(metadata.dataSize), vocab::xsd()("integer"), ""};
  // An empty file has no chunks and so no dataChunk triple.
  if (!metadata.chunkUrls.empty()) {
    std::vector<TripleObject> chunks;
    for (const auto& url : metadata.chunkUrls) chunks.emplace_back(Iri{url});
    fields[qelPredicateUrl(QELPredicate::dataChunk)] = TripleValue(std::move(chunks));
  }
  if (metadata.key && metadata.iv) {
    fields[qelPredicateUrl(QELPredicate::encryptionKey)] = base64Encode(*metadata.key);
    fields[qelPredicateUrl(QELPredicate::ivB64)] = base64Encode(*metadata.iv);
  }
  TripleMap map;
  map[location.metadataUrl] = std::move(fields);
  return tripleMapToTurtle(map, {vocab::qel(), Namespace{location.chunkDirUrl, "c"}});
}

namespace {

const std::string* single(const OrderedMap<std::string, std::vector<std::string>>& fields, QELPredicate predicate) {
  const std::string url = qelPredicateUrl(predicate);
  if (!fields.contains(url) || fields.at(url).empty()) return nullptr;
  return &fields.at(url).front();
}

SecureBuffer decodeSecret(const std::string& base64, std::size_t size, const std::string& what,
                          const std::string& metadataUrl) {
  Bytes bytes;
  try {
    bytes = base64Decode(base64);
  } catch (const std::exception&) {
    throw std::runtime_error("The " + what + " in " + metadataUrl + " is not Base64");
  }
  SecureBuffer secret(bytes);
  std::fill(bytes.begin(), bytes.end(), 0);
  if (secret.size() != size)
    throw std::runtime_error("The " + what + " in " + metadataUrl + " is not " + std::to_string(size) + " bytes long");
  return secret;
}

/// A URL from the document as shown in an error: cut short, so that a
/// hostile document cannot fill the log.
std::string shown(const std::string& url) {
  constexpr std::size_t most = 200;
  return url.size() <= most ? url : url.substr(0, most) + "...";
}

/// The index of a chunk named `url`: the chunk folder URL, a decimal index
/// written as the app writes it (no sign, no leading zero) and ".bin".
/// Anything else, in another folder, on another origin or under another
/// name, is not a chunk of this file.
std::optional<std::size_t> chunkIndex(const std::string& url, const std::string& chunkDirUrl) {
  constexpr std::string_view suffix = ".bin";
  if (!url.starts_with(chunkDirUrl) || !url.ends_with(suffix)) return std::nullopt;
  const std::string_view digits =
      std::string_view(url).substr(chunkDirUrl.size(), url.size() - chunkDirUrl.size() - suffix.size());
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::size_t index = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return index;
}

/// The chunk URLs of the document in the order of their indexes.
std::vector<std::string> orderedChunks(const std::vector<std::string>& listed, const LargeFileLocation& location) {
  std::vector<std::pair<std::size_t, const std::string*>> indexed;
  indexed.reserve(listed.size());
  for (const auto& url : listed) {
    const auto index = chunkIndex(url, location.chunkDirUrl);
    if (!index)
      throw std::runtime_error("The large file metadata " + location.metadataUrl +
                               " names a resource that is not one of its chunks: " + shown(url));
    indexed.emplace_back(*index, &url);
  }
  std::sort(indexed.begin(), indexed.end());
  std::vector<std::string> chunks;
  chunks.reserve(indexed.size());
  for (std::size_t i = 0; i < indexed.size(); ++i) {
    if (indexed[i].first != i) {
      const bool twice = i > 0 && indexed[i].first == indexed[i - 1].first;
      throw std::runtime_error("The large file metadata " + location.metadataUrl +
                               (twice ? " names chunk " + std::to_string(indexed[i].first) + " twice"
                                      : " has no chunk " + std::to_string(i)));
    }
    chunks.push_back(*indexed[i].second);
  }
  return chunks;
}

/// Whether `chunks` chunks can hold `dataSize` bytes as the app cuts them.
bool sizeFits(std::uint64_t dataSize, std::size_t chunks) {
  if (chunks == 0) return dataSize == 0;
  const std::uint64_t fullBefore = static_cast<std::uint64_t>(chunks - 1) * largeFileChunkSize;
  if (dataSize <= fullBefore) return false;
  return dataSize <= static_cast<std::uint64_t>(chunks) * largeFileMaxChunkBytes;
}

}  // namespace

LargeFileMetadata parseLargeFileMetadata(std::string_view turtle, const LargeFileLocation& location) {
  const std::string& metadataUrl = location.metadataUrl;
  const ParsedMap parsed = turtleToTripleMap(turtle, metadataUrl);
  if (!parsed.contains(metadataUrl)) throw std::runtime_error("No large file metadata in " + metadataUrl);
  const auto& fields = parsed.at(metadataUrl);

  LargeFileMetadata metadata;
  const std::string* size = single(fields, QELPredicate::dataSize);
  if (!size) throw std::runtime_error("No dataSize in " + metadataUrl);
  const auto [end, error] = std::from_chars(size->data(), size->data() + size->size(), metadata.dataSize);
  if (error != std::errc() || end != size->data() + size->size())
    throw std::runtime_error("The dataSize in " + metadataUrl + " is not a decimal integer: " + *size);

  const std::string chunkPredicate = qelPredicateUrl(QELPredicate::dataChunk);
  if (fields.contains(chunkPredicate)) metadata.chunkUrls = orderedChunks(fields.at(chunkPredicate), location);
  if (!sizeFits(metadata.dataSize, metadata.chunkUrls.size()))
    throw std::runtime_error("The large file metadata " + metadataUrl + " gives " + std::to_string(metadata.dataSize) +
                             " bytes for " + std::to_string(metadata.chunkUrls.size()) +
                             " chunks, which cannot hold them");

  if (const std::string* key = single(fields, QELPredicate::encryptionKey)) {
    const std::string* iv = single(fields, QELPredicate::ivB64);
    if (!iv) throw std::runtime_error("The large file " + metadataUrl + " has a key but no IV");
    metadata.key = decodeSecret(*key, 32, "key", metadataUrl);
    metadata.iv = decodeSecret(*iv, 16, "IV", metadataUrl);
  }
  return metadata;
}

}  // namespace nightdial
