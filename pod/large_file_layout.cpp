/*
 * Defines how a large file is laid out in the Pod: a Turtle metadata resource next to a
 * dot-prefixed folder of numbered chunks. The writer and the parser mirror each other. The writer
 * uses the metadata URL as the subject, and the parser looks up exactly the URL it is given, so
 * both must be called with the same one. Key and IV travel as a Base64 pair, and the parser
 * returns both or neither.
 */
#include "pod/large_file_layout.h"

#include <charconv>
#include <stdexcept>

#include "platform/crypto/base64.h"
#include "pod/paths.h"
#include "pod/turtle_reader.h"
#include "pod/turtle_writer.h"
#include "pod/vocabulary.h"

namespace nightdial {

LargeFileLocation largeFileLocation(std::string_view path) {
  const std::string p(path);
  // For "a/b.mp4" the folder is "a/" and the name "b.mp4", which gives the metadata path
  // "a/b.mp4.ttl" and the chunk folder "a/.b.mp4.chunks" below the data directory. Without a slash
  // the folder is empty. An empty path or one ending in a slash leaves no name and is refused.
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
  // Nothing is inserted between the parts, so `chunkDirUrl` must end in a slash. Numbers are not
  // padded: sorted by name, "10.bin" comes before "2.bin".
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
  // Written as a pair or not at all, because the parser rejects a key without an IV.
  if (metadata.key && metadata.iv) {
    fields[qelPredicateUrl(QELPredicate::encryptionKey)] = base64Encode(*metadata.key);
    fields[qelPredicateUrl(QELPredicate::ivB64)] = base64Encode(*metadata.iv);
  }
  TripleMap map;
  map[location.metadataUrl] = std::move(fields);
  return tripleMapToTurtle(map, {vocab::qel(), Namespace{location.chunkDirUrl, "c"}});
}

namespace {

// Answers the first value and ignores further ones. The pointer refers into `fields` and is valid
// only as long as that map is.
const std::string* single(const OrderedMap<std::string, std::vector<std::string>>& fields, QELPredicate predicate) {
  const std::string url = qelPredicateUrl(predicate);
  if (!fields.contains(url) || fields.at(url).empty()) return nullptr;
  return &fields.at(url).front();
}

// The error messages name the field and the URL but leave out the secret's text, since they may
// end up in a log.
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

}  // namespace

LargeFileMetadata parseLargeFileMetadata(std::string_view turtle, const std::string& metadataUrl) {
  const ParsedMap parsed = turtleToTripleMap(turtle, metadataUrl);
  if (!parsed.contains(metadataUrl)) throw std::runtime_error("No large file metadata in " + metadataUrl);
  const auto& fields = parsed.at(metadataUrl);

  LargeFileMetadata metadata;
  const std::string* size = single(fields, QELPredicate::dataSize);
  if (!size) throw std::runtime_error("No dataSize in " + metadataUrl);
  const auto [end, error] = std::from_chars(size->data(), size->data() + size->size(), metadata.dataSize);
  // from_chars stops at the first character it can't use without reporting an error: "12a" yields
  // 12 with `end` at the "a". The second test catches that; the first catches empty text and
  // numbers too large for the field.
  if (error != std::errc() || end != size->data() + size->size())
    throw std::runtime_error("The dataSize in " + metadataUrl + " is not a decimal integer: " + *size);

  const std::string chunkPredicate = qelPredicateUrl(QELPredicate::dataChunk);
  // A missing predicate is valid, as an empty file is written without one; the chunk list then
  // stays empty.
  if (fields.contains(chunkPredicate)) metadata.chunkUrls = fields.at(chunkPredicate);

  if (const std::string* key = single(fields, QELPredicate::encryptionKey)) {
    const std::string* iv = single(fields, QELPredicate::ivB64);
    if (!iv) throw std::runtime_error("The large file " + metadataUrl + " has a key but no IV");
    metadata.key = decodeSecret(*key, 32, "key", metadataUrl);
    metadata.iv = decodeSecret(*iv, 16, "IV", metadataUrl);
  }
  return metadata;
}

}  // namespace nightdial
