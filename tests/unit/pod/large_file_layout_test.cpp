// Where a large file's parts live and what its metadata document says.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/crypto/random.h"
#include "pod/large_file_layout.h"
#include "pod/turtle_reader.h"
#include "pod/vocabulary.h"
#include "tests/unit/pod/pod_test_support.h"

namespace nightdial {
namespace {

using testing::ScopedLogin;
using testing::testOrigin;

// Checks the pure text side of large files, with no chunk data involved: a path is turned into the
// URLs of its parts, and a metadata record is written as Turtle and parsed back. The location
// comes first, since both its chunk folder and its metadata URL go into the document and are
// needed to read it. The last test feeds the parser hand-made documents that each must be refused.
// A login is held throughout, because the URLs lie in the user's Pod.
TEST(LargeFileLayoutTest, TheChunkFolderIsAHiddenFolderBesideTheMetadata) {
  ScopedLogin login;
  const std::string data = testOrigin + "/alice/nightdial/data/";
  struct Case {
    std::string path, metadataUrl, chunkDirUrl;
  };
  // The path keeps its blank in metadataPath, while the URLs carry it as %20. For a nested path
  // the leading dot goes on the last segment, not on the folder above it.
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
  // Neither path ends in a file name, so there is nothing to name the metadata or the chunk folder
  // after.
  EXPECT_THROW(largeFileLocation(""), std::invalid_argument);
  EXPECT_THROW(largeFileLocation("media/"), std::invalid_argument);
}

TEST(LargeFileLayoutTest, MetadataReadsBackWithItsChunksInOrderAndItsKey) {
  ScopedLogin login;
  const LargeFileLocation location = largeFileLocation("media/clip.mp4");
  LargeFileMetadata plain;
  // The size is 5 * 1024 * 1024 and is not matched against the twelve chunks below: the parser
  // hands both back as written.
  plain.dataSize = 5242880;
  // More than ten chunks: "10.bin" must not sort before "2.bin".
  for (std::size_t i = 0; i < 12; ++i) plain.chunkUrls.push_back(chunkUrl(location.chunkDirUrl, i));

  const std::string turtle = largeFileMetadataTurtle(location, plain);
  EXPECT_NE(turtle.find("@prefix qel: <" + vocab::qel().iri + ">"), std::string::npos) << turtle;
  EXPECT_NE(turtle.find("@prefix c: <" + location.chunkDirUrl + ">"), std::string::npos) << turtle;
  // Without a key the predicate is left out altogether, so a reader can tell a plain file by its
  // absence.
  EXPECT_EQ(turtle.find("encryptionKey"), std::string::npos);
  const LargeFileMetadata back = parseLargeFileMetadata(turtle, location.metadataUrl);
  EXPECT_EQ(back.dataSize, 5242880u);
  EXPECT_EQ(back.chunkUrls, plain.chunkUrls);
  EXPECT_FALSE(back.key);
  EXPECT_FALSE(back.iv);
  // The size is a plain decimal integer.
  const auto parsed = turtleToTripleMap(turtle, location.metadataUrl);
  // Goes through the general Turtle reader to see the stored literal itself, which the parsed
  // number above would not show.
  EXPECT_EQ(parsed.at(location.metadataUrl).at(qelPredicateUrl(QELPredicate::dataSize)).front(), "5242880");

  LargeFileMetadata keyed = plain;
  // The key has 32 bytes and the IV 16, and the two belong together: a key without an IV is
  // refused in the next test.
  keyed.key = randomKey(32);
  keyed.iv = SecureBuffer(randomBytes(16));
  const LargeFileMetadata keyedBack =
      parseLargeFileMetadata(largeFileMetadataTurtle(location, keyed), location.metadataUrl);
  // Stops here if either is absent, since both are dereferenced next.
  ASSERT_TRUE(keyedBack.key && keyedBack.iv);
  EXPECT_EQ(*keyedBack.key, *keyed.key);
  EXPECT_EQ(*keyedBack.iv, *keyed.iv);

  // An empty file: no chunks at all.
  LargeFileMetadata empty;
  // The zero size must still be written out, because a document without a size is refused.
  const LargeFileMetadata emptyBack =
      parseLargeFileMetadata(largeFileMetadataTurtle(location, empty), location.metadataUrl);
  EXPECT_EQ(emptyBack.dataSize, 0u);
  EXPECT_TRUE(emptyBack.chunkUrls.empty());
}

TEST(LargeFileLayoutTest, BrokenMetadataIsRefused) {
  ScopedLogin login;
  const LargeFileLocation location = largeFileLocation("clip.mp4");
  const std::string subject = "<" + location.metadataUrl + "> ";
  const std::string qel = "@prefix qel: <" + vocab::qel().iri + "> .\n";
  for (const std::string& doc : {
           // Spelled as std::string so that the braced list has one element type; the other
           // entries are already strings through concatenation.
           std::string("<http://elsewhere.example/x> <http://elsewhere.example/p> 1 ."),  // no such subject
           qel + subject + "qel:dataChunk <" + location.chunkDirUrl + "0.bin> .",        // no size
           qel + subject + "qel:dataSize \"12 bytes\" .",                                  // not a number
           qel + subject + "qel:dataSize -5 .",                                            // negative
           qel + subject + "qel:dataSize 5 ; qel:encryptionKey \"" + std::string(44, 'A') + "\" .",  // no IV
           qel + subject + "qel:dataSize 5 ; qel:encryptionKey \"AAAA\" ; qel:ivB64 \"" + std::string(24, 'A') +
               "\" .",  // short key
       }) {
    SCOPED_TRACE(doc);
    // Bad content is a runtime_error, whereas an unusable path is an invalid_argument, which does
    // not derive from it. A negative size must end here too and not wrap round to a huge unsigned
    // one.
    EXPECT_THROW(parseLargeFileMetadata(doc, location.metadataUrl), std::runtime_error);
  }
}

}  // namespace
}  // namespace nightdial
