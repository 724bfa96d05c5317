// A large file's metadata document as the Solid server keeps it: written
// again in another triple order it still gives the file back byte for byte,
// and one that names other resources as chunks makes the app touch none of
// them.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "pod/files/chunking.h"
#include "pod/files/large_file_layout.h"
#include "pod/files/large_files.h"
#include "pod/base/paths.h"
#include "pod/files/pod_files.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/vocabulary.h"
#include "tests/e2e/pod_files/pod_files_fixture.h"

namespace nightdial::e2e {
namespace {

Bytes pattern(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 13 + i / 509) & 0xff);
  return bytes;
}

/// Stores `bytes` as the large file `path` through a local file.
void storeLargeFile(const std::string& path, const Bytes& bytes, bool encrypted) {
  const auto local =
      std::filesystem::temp_directory_path() / ("nightdial-large-metadata-" + std::to_string(getpid()) + ".bin");
  {
    std::ofstream out(local, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  writeLargeFile(encrypted, local, path);
  std::filesystem::remove(local);
}

/// A literal or IRI of the metadata as N-Triples writes it.
std::string term(const std::string& predicate, const std::string& value) {
  if (predicate == qelPredicateUrl(QELPredicate::dataChunk)) return "<" + value + ">";
  if (predicate == qelPredicateUrl(QELPredicate::dataSize))
    return "\"" + value + "\"^^<http://www.w3.org/2001/XMLSchema#integer>";
  return "\"" + value + "\"";
}

/// The metadata document `turtle` of `url` as N-Triples, one triple a line,
/// put in the order `arrange` gives.
std::string reserialised(const std::string& turtle, const std::string& url,
                         const std::function<void(std::vector<std::string>&)>& arrange) {
  const ParsedMap map = turtleToTripleMap(turtle, url);
  std::vector<std::string> lines;
  for (const auto& [predicate, values] : *map.find(url))
    for (const auto& value : values)
      lines.push_back("<" + url + "> <" + predicate + "> " + term(predicate, value) + " .");
  arrange(lines);
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

TEST_F(PodFilesE2e, AnEncryptedLargeFileReadsBackByteEqualWithItsMetadataInAnotherTripleOrder) {
  // Twelve chunks: in string order chunk 10 comes before chunk 2.
  const std::string path = "reordered/clip.bin";
  const Bytes bytes = pattern(11 * largeFileChunkSize + 4321);
  storeLargeFile(path, bytes, true);
  const LargeFileLocation location = largeFileLocation(path);
  const std::string written = readPod(location.metadataUrl, PathType::absoluteUrl);

  const std::vector<std::pair<const char*, std::function<void(std::vector<std::string>&)>>> orders = {
      {"reversed", [](std::vector<std::string>& lines) { std::reverse(lines.begin(), lines.end()); }},
      {"sorted as strings", [](std::vector<std::string>& lines) { std::sort(lines.begin(), lines.end()); }},
  };
  for (const auto& [name, arrange] : orders) {
    SCOPED_TRACE(name);
    const std::string document = reserialised(written, location.metadataUrl, arrange);
    // Written as another app would: encrypted again under its own key.
    writePod(location.metadataPath, document, {.encrypted = true, .overwrite = true});
    actAs(*alice);
    ASSERT_EQ(readPod(location.metadataUrl, PathType::absoluteUrl), document);
    EXPECT_TRUE(readLargeFileAsBytes(path) == bytes);
  }
  deleteLargeFile(path);
}

TEST_F(PodFilesE2e, ALargeFileWhoseMetadataNamesOtherResourcesTouchesNoneOfThem) {
  const std::string path = "forged/clip.bin";
  const Bytes bytes = pattern(1000);
  storeLargeFile(path, bytes, false);
  writePod("forged/keep.txt", "keep me");
  const LargeFileLocation location = largeFileLocation(path);
  const std::string keyFile = getFileUrl(getEncKeyPath());
  const std::string card = alice->account.webId.substr(0, alice->account.webId.find('#'));
  const std::string keep = dataUrl("forged/keep.txt");
  const std::string keysBefore = read(keyFile);

  // The chunk list names the key file, the WebID card and a data file
  // beside the real chunk, with a size four chunks can hold.
  const std::string subject = "<" + location.metadataUrl + "> ";
  const auto chunk = [&](const std::string& url) {
    return subject + "<" + qelPredicateUrl(QELPredicate::dataChunk) + "> <" + url + "> .\n";
  };
  const std::string forged = subject + "<" + qelPredicateUrl(QELPredicate::dataSize) + "> " +
                             std::to_string(3 * largeFileChunkSize + 1) + " .\n" +
                             chunk(chunkUrl(location.chunkDirUrl, 0)) + chunk(card) + chunk(keyFile) + chunk(keep);
  writePod(location.metadataPath, forged, {.overwrite = true});
  transport->forget();

  EXPECT_THROW(readLargeFileAsBytes(path), std::runtime_error);
  EXPECT_THROW(deleteLargeFile(path), std::runtime_error);
  for (const auto& request : transport->sent()) {
    EXPECT_FALSE(request.starts_with("DELETE ")) << request;
    for (const auto& url : {keyFile, card, keep}) EXPECT_NE(request.substr(request.find(' ') + 1), url);
  }
  EXPECT_EQ(read(keyFile), keysBefore);
  EXPECT_EQ(read(keep), "keep me");
  EXPECT_FALSE(read(card).empty());

  // Put right again, the file is whole and goes as it should.
  const std::string repaired =
      subject + "<" + qelPredicateUrl(QELPredicate::dataSize) + "> 1000 .\n" + chunk(chunkUrl(location.chunkDirUrl, 0));
  writePod(location.metadataPath, repaired, {.overwrite = true});
  EXPECT_TRUE(readLargeFileAsBytes(path) == bytes);
  deleteLargeFile(path);
  EXPECT_EQ(read(keyFile), keysBefore);
}

}  // namespace
}  // namespace nightdial::e2e
