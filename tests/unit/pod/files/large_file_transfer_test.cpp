// Storing, fetching and deleting large files on a loopback Pod.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "platform/crypto/base64.h"
#include "platform/fake/memory_secure_store.h"
#include "pod/files/chunking.h"
#include "pod/keys/key_manager.h"
#include "pod/files/large_files.h"
#include "pod/base/pod_exceptions.h"
#include "pod/http/rest_client.h"
#include "pod/rdf/vocabulary.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"
#include "pod/acl/acl.h"
#include "tests/unit/pod/memory_pod.h"
#include "tests/unit/pod/scoped_key_store.h"

namespace nightdial {
namespace {

constexpr std::size_t KiB = 1024;
constexpr std::size_t MiB = 1024 * KiB;

Bytes pattern(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xff);
  return bytes;
}

// Hands out `bytes` in blocks of `block`; throws once `failAt` bytes are out.
ByteBlockSource blocksOf(const Bytes& bytes, std::size_t block, std::size_t failAt = SIZE_MAX) {
  auto offset = std::make_shared<std::size_t>(0);
  return [&bytes, block, failAt, offset]() -> std::optional<Bytes> {
    if (*offset >= failAt) throw std::runtime_error("the disk went away");
    if (*offset >= bytes.size()) return std::nullopt;
    const std::size_t n = std::min(block, bytes.size() - *offset);
    Bytes out(bytes.begin() + static_cast<std::ptrdiff_t>(*offset),
              bytes.begin() + static_cast<std::ptrdiff_t>(*offset + n));
    *offset += n;
    return out;
  };
}

class LargeFileTransferTest : public ::testing::Test {
 protected:
  testing::MemoryPod pod;
  const std::string dir = "nightdial/data/media/.clip.bin.chunks/";
  const std::string meta = "nightdial/data/media/clip.bin.ttl";
};

TEST_F(LargeFileTransferTest, APlainFileGoesUpChunkByChunkAndComesBackWhole) {
  const Bytes input = pattern(5 * MiB);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
  send(blocksOf(input, 64 * KiB), false, [&](std::uint64_t s, std::uint64_t t) { progress.emplace_back(s, t); },
       "media/clip.bin", input.size());

  using P = std::pair<std::uint64_t, std::uint64_t>;
  EXPECT_EQ(progress, (std::vector<P>{{2 * MiB, 5 * MiB}, {4 * MiB, 5 * MiB}, {5 * MiB, 5 * MiB}}));
  // Folder, marker and folder list first; each chunk then its list; the
  // metadata last.
  const std::vector<std::string> writes = pod.writes();
  const std::vector<std::string> expected = {
      dir + ".init.ttl", dir + ".acl",     dir + "0.bin", dir + "0.bin.acl", dir + "1.bin",
      dir + "1.bin.acl", dir + "2.bin",    dir + "2.bin.acl", meta};
  ASSERT_GE(writes.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(writes.begin(), writes.begin() + static_cast<std::ptrdiff_t>(expected.size())),
            expected);
  EXPECT_EQ(pod.document(dir + "0.bin")->size(), 2 * MiB);
  EXPECT_EQ(pod.document(dir + "2.bin")->size(), 1 * MiB);
  EXPECT_EQ(*pod.document(dir + ".init.ttl"), "");
  EXPECT_NE(pod.document(dir + ".acl")->find("default"), std::string::npos);

  EXPECT_EQ(readLargeFileAsBytes("media/clip.bin"), input);
  LargeFileChunks chunks = fetch("media/clip.bin");
  EXPECT_EQ(chunks.chunkCount(), 3u);
  EXPECT_EQ(chunks.next()->size(), 2 * MiB);
}

TEST_F(LargeFileTransferTest, ALocalFileIsStoredAndAnExistingOneIsRefused) {
  test::TempDir tmp;
  const Bytes input = pattern(3 * MiB + 5);
  const auto local = tmp.path() / "clip.bin";
  std::ofstream(local, std::ios::binary).write(reinterpret_cast<const char*>(input.data()),
                                               static_cast<std::streamsize>(input.size()));
  writeLargeFile(false, local, "media/clip.bin");
  EXPECT_EQ(readLargeFileAsBytes("media/clip.bin"), input);

  pod.forgetRequests();
  try {
    writeLargeFile(false, local, "media/clip.bin");
    FAIL() << "stored twice";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "ERROR: media/clip.bin already exists.");
  }
  EXPECT_TRUE(pod.writes().empty());
}

TEST_F(LargeFileTransferTest, AFailedUploadKeepsWhatWasWrittenAndDeleteClearsIt) {
  const Bytes input = pattern(5 * MiB);
  EXPECT_THROW(send(blocksOf(input, 64 * KiB, 3 * MiB), false, {}, "media/clip.bin", input.size()),
               std::runtime_error);
  EXPECT_TRUE(pod.document(dir + "0.bin"));
  EXPECT_FALSE(pod.document(dir + "1.bin"));
  EXPECT_FALSE(pod.document(meta));
  EXPECT_THROW(send(blocksOf(input, 64 * KiB), false, {}, "media/clip.bin", input.size()), std::runtime_error);

  // Without metadata the chunks are found in the folder.
  deleteLargeFile("media/clip.bin");
  EXPECT_FALSE(pod.document(dir + "0.bin"));
  EXPECT_FALSE(pod.document(dir + ".init.ttl"));
  EXPECT_FALSE(pod.document(dir + ".acl"));
}

TEST_F(LargeFileTransferTest, DeleteRemovesChunksMarkerFolderAndMetadata) {
  const Bytes input = pattern(4 * MiB + 1);
  send(blocksOf(input, 1 * MiB), false, {}, "media/clip.bin", input.size());
  deleteLargeFile("media/clip.bin");
  for (const std::string& gone : {dir + "0.bin", dir + "1.bin", dir + ".init.ttl", dir + ".acl", meta})
    EXPECT_FALSE(pod.document(gone)) << gone;
  // The metadata file names every chunk: each one was deleted.
  const std::vector<std::string> requests = pod.requests();
  for (const std::string& chunk : {dir + "0.bin", dir + "1.bin", dir + "2.bin"})
    EXPECT_NE(std::find(requests.begin(), requests.end(), "DELETE /alice/" + chunk), requests.end()) << chunk;
}

TEST_F(LargeFileTransferTest, FetchNeedsTheChunkFolderAndEveryChunk) {
  const Bytes input = pattern(3 * MiB);
  send(blocksOf(input, 1 * MiB), false, {}, "media/clip.bin", input.size());

  // A chunk missing from the middle is an error, never a shorter file.
  const std::string second = *pod.document(dir + "1.bin");
  pod.remove(dir + "1.bin");
  EXPECT_THROW(readLargeFileAsBytes("media/clip.bin"), ResourceNotExistException);
  pod.put(dir + "1.bin", second.substr(0, 10));
  EXPECT_THROW(readLargeFileAsBytes("media/clip.bin"), std::runtime_error);

  for (const std::string name : {"0.bin", "1.bin", "0.bin.acl", "1.bin.acl", ".init.ttl", ".acl"})
    pod.remove(dir + name);
  podRestClient().deleteResource(pod.url(dir), ResourceContentType::directory);
  try {
    fetch("media/clip.bin");
    FAIL() << "fetched without its chunk folder";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Failed to get the requested file \"media/clip.bin");
  }
}

// The metadata document of `chunks` chunks holding `size` bytes as
// N-Triples, one a line, in the order given by `arrange`.
std::string metadataNTriples(const std::string& metadataUrl, std::uint64_t size,
                             const std::vector<std::string>& chunks,
                             const std::function<void(std::vector<std::string>&)>& arrange = {}) {
  std::vector<std::string> lines = {"<" + metadataUrl + "> <" + qelPredicateUrl(QELPredicate::dataSize) + "> \"" +
                                    std::to_string(size) + "\"^^<http://www.w3.org/2001/XMLSchema#integer> ."};
  for (const auto& chunk : chunks)
    lines.push_back("<" + metadataUrl + "> <" + qelPredicateUrl(QELPredicate::dataChunk) + "> <" + chunk + "> .");
  if (arrange) arrange(lines);
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

TEST_F(LargeFileTransferTest, AMetadataDocumentInAnotherTripleOrderReadsBackByteEqual) {
  // Twelve chunks: sorted as strings, chunk 10 comes before chunk 2.
  const Bytes input = pattern(11 * 2 * MiB + 300 * KiB);
  send(blocksOf(input, 64 * KiB), false, {}, "media/clip.bin", input.size());
  std::vector<std::string> chunks;
  for (std::size_t i = 0; i < 12; ++i) chunks.push_back(pod.url(dir + std::to_string(i) + ".bin"));
  ASSERT_TRUE(pod.document(dir + "11.bin"));

  const std::vector<std::pair<const char*, std::function<void(std::vector<std::string>&)>>> orders = {
      {"reversed", [](std::vector<std::string>& lines) { std::reverse(lines.begin(), lines.end()); }},
      {"sorted as strings", [](std::vector<std::string>& lines) { std::sort(lines.begin(), lines.end()); }},
  };
  for (const auto& [name, arrange] : orders) {
    SCOPED_TRACE(name);
    pod.put(meta, metadataNTriples(pod.url(meta), input.size(), chunks, arrange));
    EXPECT_TRUE(readLargeFileAsBytes("media/clip.bin") == input);
  }
}

TEST_F(LargeFileTransferTest, ResourcesAMetadataDocumentNamesBesideItsChunksAreNeverRequested) {
  // Another origin that would answer anything.
  test::LoopbackServer elsewhere;
  elsewhere.server().Get(".*", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(2 * MiB, 'x'), "application/octet-stream");
  });
  elsewhere.server().Delete(".*", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });

  const Bytes input = pattern(3 * MiB);
  send(blocksOf(input, 64 * KiB), false, {}, "media/clip.bin", input.size());
  const std::string keyFile = "nightdial/encryption/enc-keys.ttl";
  const std::string card = "profile/card";
  const std::string notes = "nightdial/data/notes.ttl";
  struct Case {
    const char* name;
    std::string url;
    std::string podPath;  ///< what must stay untouched in the Pod; empty for another origin
  };
  const std::vector<Case> cases = {
      {"the key file", pod.url(keyFile), keyFile},
      {"the WebID card", pod.url(card), card},
      {"a data file", pod.url(notes), notes},
      {"another origin", elsewhere.url("/alice/nightdial/data/media/.clip.bin.chunks/1.bin"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& path : {keyFile, card, notes}) pod.put(path, "<#it> <#is> \"" + path + "\" .");
    pod.put(meta, metadataNTriples(pod.url(meta), input.size(), {pod.url(dir + "0.bin"), c.url}));
    pod.forgetRequests();

    EXPECT_THROW(readLargeFileAsBytes("media/clip.bin"), std::runtime_error);
    EXPECT_THROW(deleteLargeFile("media/clip.bin"), std::runtime_error);

    for (const auto& request : pod.requests()) {
      EXPECT_FALSE(request.starts_with("DELETE")) << request;
      if (!c.podPath.empty()) {
        EXPECT_NE(request, "GET /alice/" + c.podPath);
      }
    }
    for (const auto& path : {keyFile, card, notes}) EXPECT_TRUE(pod.document(path)) << path;
    EXPECT_TRUE(pod.document(dir + "0.bin"));
    EXPECT_EQ(elsewhere.requests(), 0u);
  }
}

TEST_F(LargeFileTransferTest, AShortChunkStopsTheReadBeforeTheNextIsFetched) {
  const Bytes input = pattern(5 * MiB);
  send(blocksOf(input, 64 * KiB), false, {}, "media/clip.bin", input.size());
  pod.put(dir + "0.bin", "ten bytes!");
  pod.forgetRequests();
  EXPECT_THROW(readLargeFileAsBytes("media/clip.bin"), std::runtime_error);
  for (const auto& request : pod.requests())
    EXPECT_FALSE(request.ends_with("1.bin") || request.ends_with("2.bin")) << request;
}

TEST_F(LargeFileTransferTest, EveryOperationNeedsALogin) {
  pod.logOut();
  const Bytes input = pattern(10);
  try {
    send(blocksOf(input, 4), false, {}, "media/clip.bin", input.size());
    FAIL() << "sent without a login";
  } catch (const NotLoggedInException& e) {
    EXPECT_EQ(e.message(), "User must be logged in to write to a POD.");
  }
  EXPECT_TRUE(pod.requests().empty());
}

class LargeFileEncryptedTest : public LargeFileTransferTest {
 protected:
  void SetUp() override { KeyManager::instance().initPodKeys("night key"); }
  test::ScopedKeyStore keyState;
};

TEST_F(LargeFileEncryptedTest, ChunksAndMetadataHoldNoPlaintextAndReadBack) {
  // Text that is easy to find again, repeated past two chunks.
  const std::string line = "the lighthouse keeper's log, entry ";
  std::string text;
  while (text.size() < 4 * MiB + 100) text += line + std::to_string(text.size()) + "\n";
  const Bytes input(text.begin(), text.end());
  send(blocksOf(input, 64 * KiB), true, {}, "media/clip.bin", input.size());

  const auto first = pod.document(dir + "0.bin");
  const auto last = pod.document(dir + "2.bin");
  ASSERT_TRUE(first && last);
  EXPECT_EQ(first->find("lighthouse"), std::string::npos);
  EXPECT_EQ(first->size(), encryptedChunkSize(2 * MiB));
  EXPECT_EQ(last->size(), encryptedChunkSize(input.size() - 4 * MiB));
  // The metadata, and with it the file key, is stored encrypted too.
  const auto metadata = pod.document(meta);
  ASSERT_TRUE(metadata);
  EXPECT_EQ(metadata->find("encryptionKey"), std::string::npos) << *metadata;
  EXPECT_EQ(metadata->find("dataChunk"), std::string::npos) << *metadata;

  EXPECT_EQ(readLargeFileAsBytes("media/clip.bin"), input);
  // A new start holds only the security key: the key file gives the
  // metadata's key back, and the metadata the chunks' key.
  KeyManager::instance().clear(true);
  EXPECT_EQ(readLargeFileAsBytes("media/clip.bin"), input);
}

TEST_F(LargeFileEncryptedTest, DeleteTakesTheMetadataKeyAlong) {
  const Bytes input = pattern(3 * MiB);
  send(blocksOf(input, 64 * KiB), true, {}, "media/clip.bin", input.size());
  ASSERT_TRUE(KeyManager::instance().getIndividualKey(pod.url(meta)));

  deleteLargeFile("media/clip.bin");
  EXPECT_FALSE(KeyManager::instance().getIndividualKey(pod.url(meta)));
  // Also in the key file, as a new start reads it.
  KeyManager::instance().clear(true);
  EXPECT_FALSE(KeyManager::instance().getIndividualKey(pod.url(meta)));
  EXPECT_EQ(pod.document("nightdial/encryption/ind-keys.ttl")->find("clip.bin"), std::string::npos);
}

TEST_F(LargeFileEncryptedTest, DeleteOfAnUploadThatFailedAtItsMetadataTakesTheKeyEnteredForIt) {
  // The metadata's key goes into the key file before the metadata itself
  // is written; the write fails, as when the server dies in between.
  const Bytes input = pattern(3 * MiB);
  pod.failRequests("PUT", "clip.bin.ttl");
  EXPECT_THROW(send(blocksOf(input, 64 * KiB), true, {}, "media/clip.bin", input.size()), std::runtime_error);
  pod.answerNormally();
  ASSERT_FALSE(pod.document(meta));
  ASSERT_TRUE(KeyManager::instance().getIndividualKey(pod.url(meta)));

  deleteLargeFile("media/clip.bin");
  EXPECT_FALSE(pod.document(dir + "0.bin"));
  KeyManager::instance().clear(true);
  EXPECT_FALSE(KeyManager::instance().getIndividualKey(pod.url(meta)));
  EXPECT_EQ(pod.document("nightdial/encryption/ind-keys.ttl")->find("clip.bin"), std::string::npos);
}

TEST_F(LargeFileEncryptedTest, DeleteWithdrawsASharedReadBeforeTheFileGoes) {
  const Bytes input = pattern(1 * MiB);
  send(blocksOf(input, 64 * KiB), false, {}, "media/clip.bin", input.size());
  // Bob was given Read on the metadata document, as a share would.
  const std::string bob = pod.origin() + "/bob/profile/card#me";
  AclGrants grants;
  grants.thirdPartyAccess.insertOrAssign(bob, AccessModes{AccessMode::read});
  pod.put(meta + ".acl", genAclTurtle(pod.url(meta), grants));
  pod.forgetRequests();

  deleteLargeFile("media/clip.bin");
  const std::vector<std::string> requests = pod.requests();
  const auto rewrite = std::find(requests.begin(), requests.end(), "PUT /alice/" + meta + ".acl");
  const auto gone = std::find(requests.begin(), requests.end(), "DELETE /alice/" + meta);
  ASSERT_NE(rewrite, requests.end()) << "the share was not withdrawn";
  EXPECT_LT(rewrite, gone);
  EXPECT_FALSE(pod.document(meta));
}

}  // namespace
}  // namespace nightdial
