// A 200 MB file made at run time, stored as a large file plain and
// encrypted, fetched back byte for byte and deleted without a trace.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "pod/files/chunking.h"
#include "pod/keys/key_manager.h"
#include "pod/files/large_file_layout.h"
#include "pod/files/large_files.h"
#include "pod/base/paths.h"
#include "pod/base/pod_exceptions.h"
#include "pod/http/rest_client.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/vocabulary.h"
#include "tests/e2e/pod_files/pod_files_fixture.h"
#include "tests/e2e/pod_files/seeded_file.h"

namespace nightdial::e2e {
namespace {

// Comes to 209,715,200 bytes, a whole number of 2 MiB chunks, so the last chunk is a full one. The
// chunk count of 100, the last index 99 and the folder's 101 files below all follow from this
// length.
constexpr std::uint64_t largeLength = 200ull * 1024 * 1024;
constexpr std::uint64_t seed = 20261220;

// An empty variable counts as unset, and both fall back to the system's temporary folder. The
// folder chosen needs room for the whole 200 MiB.
std::filesystem::path largeFileDir() {
  const char* dir = std::getenv("NIGHTDIAL_E2E_LARGE_FILE_DIR");
  return dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
}

bool listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Making the file is slow, so it is done once for the suite, and the tests share its path and
// digest through static members.
class LargeFileE2e : public PodFilesE2e {
 protected:
  static void SetUpTestSuite() {
    // This static function hides the fixture's own, so googletest runs only this one. Without the
    // explicit call, `server`, `alice` and `bob` would stay null.
    PodFilesE2e::SetUpTestSuite();
    localFile = new std::filesystem::path(largeFileDir() / "large-file-e2e.bin");
    digest = new Bytes(writeSeededFile(*localFile, largeLength, seed));
  }
  static void TearDownTestSuite() {
    // The file is removed while its path still exists; the next line frees the path.
    std::filesystem::remove(*localFile);
    delete localFile;
    delete digest;
    PodFilesE2e::TearDownTestSuite();
  }

  /// Streams the stored file through SHA-256, chunk by chunk.
  static Bytes fetchedDigest(const std::string& path, std::uint64_t& length, std::size_t& chunks) {
    // Only one chunk is held in memory at a time, and an empty optional ends the loop. `chunks` is
    // what the stored file reports, while `length` counts the bytes that really went through the
    // digest.
    LargeFileChunks stored = fetch(path);
    chunks = stored.chunkCount();
    StreamingSha256 sha;
    while (std::optional<Bytes> chunk = stored.next()) sha.add(*chunk);
    length = sha.length();
    return sha.finish();
  }

  static std::filesystem::path* localFile;
  static Bytes* digest;
};

std::filesystem::path* LargeFileE2e::localFile = nullptr;
Bytes* LargeFileE2e::digest = nullptr;

TEST_F(LargeFileE2e, TwoHundredMegabytesGoAndComeBackByteForByteAndLeaveNothingBehind) {
  const std::string folderUrl = getDirUrl(getDataDirPath() + "/big");
  for (const bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted ? "encrypted" : "plain");
    const std::string name = encrypted ? "encrypted.bin" : "plain.bin";
    const std::string path = "big/" + name;
    const LargeFileLocation location = largeFileLocation(path);

    writeLargeFile(encrypted, *localFile, path);

    // 64 KiB blocks of a 200 MiB file: 100 chunks of exactly 2 MiB.
    std::uint64_t length = 0;
    std::size_t chunks = 0;
    EXPECT_EQ(fetchedDigest(path, length, chunks), *digest);
    EXPECT_EQ(length, largeLength);
    EXPECT_EQ(chunks, 100u);

    const HttpBody firstChunk = podRestClient().getResource(chunkUrl(location.chunkDirUrl, 0));
    std::ifstream local(*localFile, std::ios::binary);
    Bytes localStart(largeFileChunkSize);
    local.read(reinterpret_cast<char*>(localStart.data()), static_cast<std::streamsize>(localStart.size()));
    const std::string metadata = read(location.metadataUrl);
    const ParsedMap metadataMap = turtleToTripleMap(metadata, location.metadataUrl);
    const auto* stored = metadataMap.find(location.metadataUrl);
    ASSERT_TRUE(stored) << metadata;
    if (encrypted) {
      EXPECT_EQ(firstChunk.size(), encryptedChunkSize(largeFileChunkSize));
      EXPECT_FALSE(std::equal(localStart.begin(), localStart.begin() + 4096, firstChunk.begin()));
      // The metadata with the file key is itself stored encrypted.
      EXPECT_TRUE(stored->find(vocab::solidTerms()(vocab::term::encData))) << metadata;
      EXPECT_FALSE(stored->find(qelPredicateUrl(QELPredicate::encryptionKey))) << metadata;
      EXPECT_FALSE(stored->find(qelPredicateUrl(QELPredicate::dataChunk))) << metadata;
    } else {
      EXPECT_TRUE(firstChunk == localStart);
      EXPECT_EQ(*stored->find(qelPredicateUrl(QELPredicate::dataSize)),
                std::vector<std::string>{std::to_string(largeLength)})
          << metadata;
    }
    // Every chunk and the chunk folder are the owner's alone.
    EXPECT_THROW(readAs(*bob, chunkUrl(location.chunkDirUrl, 99)), AccessForbiddenException);
    EXPECT_THROW(readAs(*bob, location.chunkDirUrl), AccessForbiddenException);

    ContainerListing before = podRestClient().getResourcesInContainer(folderUrl);
    ASSERT_TRUE(listed(before.files, name + ".ttl"));
    ASSERT_TRUE(listed(before.subDirs, "." + name + ".chunks"));
    EXPECT_EQ(podRestClient().getResourcesInContainer(location.chunkDirUrl).files.size(), 101u);  // the chunks and .init.ttl

    deleteLargeFile(path);

    const ContainerListing after = podRestClient().getResourcesInContainer(folderUrl);
    EXPECT_FALSE(listed(after.files, name + ".ttl"));
    EXPECT_FALSE(listed(after.subDirs, "." + name + ".chunks"));
    for (const std::string& url : {location.metadataUrl, location.metadataUrl + ".acl", location.chunkDirUrl,
                                   location.chunkDirUrl + ".acl", chunkUrl(location.chunkDirUrl, 0)})
      EXPECT_EQ(podRestClient().checkResourceStatus(url,
                                                    {.isFile = !url.ends_with("/")}), ResourceStatus::notExist) << url;
    // No key is kept for a file that is gone, also when read afresh.
    actAs(*alice);
    EXPECT_FALSE(KeyManager::instance().getIndividualKey(location.metadataUrl));
    EXPECT_THROW(fetch(path), std::runtime_error);
  }
  EXPECT_TRUE(podRestClient().getResourcesInContainer(folderUrl).files.empty());
  EXPECT_TRUE(podRestClient().getResourcesInContainer(folderUrl).subDirs.empty());
}

}  // namespace
}  // namespace nightdial::e2e
