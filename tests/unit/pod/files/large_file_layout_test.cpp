// Where a large file's parts live and what its metadata document says.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/crypto/random.h"
#include "pod/files/large_file_layout.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/vocabulary.h"
#include "tests/unit/pod/pod_test_support.h"

namespace nightdial {
namespace {

using testing::ScopedLogin;
using testing::testOrigin;

TEST(LargeFileLayoutTest, TheChunkFolderIsAHiddenFolderBesideTheMetadata) {
  ScopedLogin login;
  const std::string data = testOrigin + "/alice/nightdial/data/";
  struct Case {
    std::string path, metadataUrl, chunkDirUrl;
  };
  for (const Case& c : std::vector<Case>{
           {"clip.mp4", data + "clip.mp4.ttl", data + ".clip.mp4.chunks/"},
           {"media/2026/clip.mp4", data + "media/2026/clip.mp4.ttl", data + "media/2026/.clip.mp4.chunks/"},
           {"my film", data + "my%20film.ttl", data + ".my%20film.chunks/"},
       }) {
    SCOPED_TRACE(c.path);
    const LargeFileLocation location = largeFileLocation(c.path);
    EXPECT_EQ(location.metadataPath, c.path + ".ttl");
    EXPECT_EQ(location.metadataUrl, c.metadataUrl);
    EXPECT_EQ(location.chunkDirUrl, c.chunkDirUrl);
  }
  EXPECT_EQ(chunkUrl(data + ".clip.mp4.chunks/", 0), data + ".clip.mp4.chunks/0.bin");
  EXPECT_EQ(chunkUrl(data + ".clip.mp4.chunks/", 12), data + ".clip.mp4.chunks/12.bin");
  EXPECT_THROW(largeFileLocation(""), std::invalid_argument);
  EXPECT_THROW(largeFileLocation("media/"), std::invalid_argument);
}

TEST(LargeFileLayoutTest, MetadataReadsBackWithItsChunksInOrderAndItsKey) {
  ScopedLogin login;
  const LargeFileLocation location = largeFileLocation("media/clip.mp4");
  LargeFileMetadata plain;
  // Eleven full chunks and a last one of 1 MiB.
  plain.dataSize = 11 * 2097152 + 1048576;
  // More than ten chunks: "10.bin" must not sort before "2.bin".
  for (std::size_t i = 0; i < 12; ++i) plain.chunkUrls.push_back(chunkUrl(location.chunkDirUrl, i));

  const std::string turtle = largeFileMetadataTurtle(location, plain);
  EXPECT_NE(turtle.find("@prefix qel: <" + vocab::qel().iri + ">"), std::string::npos) << turtle;
  EXPECT_NE(turtle.find("@prefix c: <" + location.chunkDirUrl + ">"), std::string::npos) << turtle;
  EXPECT_EQ(turtle.find("encryptionKey"), std::string::npos);
  const LargeFileMetadata back = parseLargeFileMetadata(turtle, location);
  EXPECT_EQ(back.dataSize, 24117248u);
  EXPECT_EQ(back.chunkUrls, plain.chunkUrls);
  EXPECT_FALSE(back.key);
  EXPECT_FALSE(back.iv);
  // The size is a plain decimal integer.
  const auto parsed = turtleToTripleMap(turtle, location.metadataUrl);
  EXPECT_EQ(parsed.at(location.metadataUrl).at(qelPredicateUrl(QELPredicate::dataSize)).front(), "24117248");

  LargeFileMetadata keyed = plain;
  keyed.key = randomKey(32);
  keyed.iv = SecureBuffer(randomBytes(16));
  const LargeFileMetadata keyedBack =
      parseLargeFileMetadata(largeFileMetadataTurtle(location, keyed), location);
  ASSERT_TRUE(keyedBack.key && keyedBack.iv);
  EXPECT_EQ(*keyedBack.key, *keyed.key);
  EXPECT_EQ(*keyedBack.iv, *keyed.iv);

  // An empty file: no chunks at all.
  LargeFileMetadata empty;
  const LargeFileMetadata emptyBack =
      parseLargeFileMetadata(largeFileMetadataTurtle(location, empty), location);
  EXPECT_EQ(emptyBack.dataSize, 0u);
  EXPECT_TRUE(emptyBack.chunkUrls.empty());
}

TEST(LargeFileLayoutTest, BrokenMetadataIsRefused) {
  ScopedLogin login;
  const LargeFileLocation location = largeFileLocation("clip.mp4");
  const std::string subject = "<" + location.metadataUrl + "> ";
  const std::string qel = "@prefix qel: <" + vocab::qel().iri + "> .\n";
  for (const std::string& doc : {
           std::string("<http://elsewhere.example/x> <http://elsewhere.example/p> 1 ."),  // no such subject
           qel + subject + "qel:dataChunk <" + location.chunkDirUrl + "0.bin> .",        // no size
           qel + subject + "qel:dataSize \"12 bytes\" .",                                  // not a number
           qel + subject + "qel:dataSize -5 .",                                            // negative
           qel + subject + "qel:dataSize 5 ; qel:encryptionKey \"" + std::string(44, 'A') + "\" .",  // no IV
           qel + subject + "qel:dataSize 5 ; qel:encryptionKey \"AAAA\" ; qel:ivB64 \"" + std::string(24, 'A') +
               "\" .",  // short key
       }) {
    SCOPED_TRACE(doc);
    EXPECT_THROW(parseLargeFileMetadata(doc, location), std::runtime_error);
  }
}

// The metadata document as N-Triples, one triple a line, in the order a
// standard serialiser may choose: the app's own order, reversed, or the
// lines sorted as strings (which puts chunk 10 before chunk 2).
std::vector<std::string> metadataTriples(const LargeFileLocation& location, std::uint64_t dataSize,
                                         const std::vector<std::string>& chunks) {
  const std::string subject = "<" + location.metadataUrl + "> ";
  std::vector<std::string> lines = {subject + "<" + qelPredicateUrl(QELPredicate::dataSize) + "> \"" +
                                    std::to_string(dataSize) + "\"^^<http://www.w3.org/2001/XMLSchema#integer> ."};
  for (const auto& chunk : chunks)
    lines.push_back(subject + "<" + qelPredicateUrl(QELPredicate::dataChunk) + "> <" + chunk + "> .");
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

TEST(LargeFileLayoutTest, ChunksComeInTheOrderOfTheIndexesInTheirNamesWhateverTheDocumentsOrder) {
  ScopedLogin login;
  const LargeFileLocation location = largeFileLocation("media/clip.mp4");
  std::vector<std::string> chunks;
  for (std::size_t i = 0; i < 12; ++i) chunks.push_back(chunkUrl(location.chunkDirUrl, i));
  const std::uint64_t size = 11 * 2097152 + 5;

  std::vector<std::string> lines = metadataTriples(location, size, chunks);
  std::vector<std::string> reversed(lines.rbegin(), lines.rend());
  std::vector<std::string> sorted = lines;
  std::sort(sorted.begin(), sorted.end());
  ASSERT_NE(sorted, lines) << "sorting as strings must change the order";
  // The app's own Turtle, with its prefixed names listed from the last.
  std::string prefixed = "@prefix qel: <" + vocab::qel().iri + "> .\n@prefix c: <" + location.chunkDirUrl +
                         "> .\n<" + location.metadataUrl + "> qel:dataSize " + std::to_string(size);
  for (std::size_t i = 12; i-- > 0;) prefixed += " ;\n  qel:dataChunk c:" + std::to_string(i) + ".bin";
  prefixed += " .\n";

  for (const std::string& doc : {joined(lines), joined(reversed), joined(sorted), prefixed}) {
    SCOPED_TRACE(doc);
    const LargeFileMetadata metadata = parseLargeFileMetadata(doc, location);
    EXPECT_EQ(metadata.chunkUrls, chunks);
  }
}

TEST(LargeFileLayoutTest, AChunkListThatIsNotExactlyThisFilesChunksIsRefused) {
  ScopedLogin login;
  const LargeFileLocation location = largeFileLocation("media/clip.mp4");
  const std::string dir = location.chunkDirUrl;
  const std::string data = testOrigin + "/alice/nightdial/data/";
  const auto chunk = [&](std::size_t i) { return chunkUrl(dir, i); };
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
  };
  const std::vector<Case> cases = {
      {"another origin", {chunk(0), "http://elsewhere.example/alice/nightdial/data/media/.clip.mp4.chunks/1.bin"}},
      {"the key file", {chunk(0), testOrigin + "/alice/nightdial/encryption/enc-keys.ttl"}},
      {"the WebID card", {testOrigin + "/alice/profile/card"}},
      {"a data file", {chunk(0), data + "notes.ttl"}},
      {"another file's chunk", {chunk(0), data + "media/.other.mp4.chunks/1.bin"}},
      {"below the chunk folder", {chunk(0), dir + "sub/1.bin"}},
      {"the chunk folder itself", {dir}},
      {"the marker", {chunk(0), dir + ".init.ttl"}},
      {"a chunk's list", {chunk(0), dir + "1.bin.acl"}},
      {"a leading zero", {chunk(0), dir + "01.bin"}},
      {"a sign", {chunk(0), dir + "+1.bin"}},
      {"no index", {chunk(0), dir + ".bin"}},
      {"another extension", {chunk(0), dir + "1.txt"}},
      {"a query", {chunk(0), dir + "1.bin?x=1"}},
      {"a fragment", {chunk(0), chunk(1) + "#x"}},
      {"a dot segment", {chunk(0), dir + "../.clip.mp4.chunks/1.bin"}},
      {"an encoded digit", {chunk(0), dir + "%31.bin"}},
      {"an index past any size", {chunk(0), dir + "99999999999999999999999.bin"}},
      {"a gap", {chunk(0), chunk(2)}},
      {"no chunk 0", {chunk(1), chunk(2)}},
      {"a chunk twice", {chunk(0), chunk(1), chunk(1)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t size = (c.chunks.size() - 1) * 2097152 + 1;
    EXPECT_THROW(parseLargeFileMetadata(joined(metadataTriples(location, size, c.chunks)), location),
                 std::runtime_error);
  }
}

TEST(LargeFileLayoutTest, ASizeTheChunksCannotHoldIsRefused) {
  ScopedLogin login;
  const LargeFileLocation location = largeFileLocation("clip.mp4");
  const auto chunks = [&](std::size_t n) {
    std::vector<std::string> urls;
    for (std::size_t i = 0; i < n; ++i) urls.push_back(chunkUrl(location.chunkDirUrl, i));
    return urls;
  };
  constexpr std::uint64_t chunk = 2097152;
  struct Case {
    std::uint64_t size;
    std::size_t chunks;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {0, 0, true},
      {1, 1, true},
      {chunk + 1, 2, true},
      {12 * largeFileMaxChunkBytes, 12, true},
      {5, 0, false},                                   // bytes without chunks
      {0, 1, false},                                   // a chunk without bytes
      {chunk, 2, false},                               // the first chunk alone would hold them all
      {1000000000000, 12, false},                      // a terabyte in twelve chunks
      {12 * largeFileMaxChunkBytes + 1, 12, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes in " + std::to_string(c.chunks) + " chunks");
    const std::string doc = joined(metadataTriples(location, c.size, chunks(c.chunks)));
    if (c.accepted)
      EXPECT_EQ(parseLargeFileMetadata(doc, location).dataSize, c.size);
    else
      EXPECT_THROW(parseLargeFileMetadata(doc, location), std::runtime_error);
  }
}

}  // namespace
}  // namespace nightdial
