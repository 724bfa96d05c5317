// A large upload to the real Community Solid Server while the server is
// killed with SIGKILL part way, played with the wrapper
// tests/e2e/faults_server_upload.sh, which owns the server. They talk
// through marker files in NIGHTDIAL_E2E_FAULT_DIR:
//   progress   a line per chunk stored (the driver appends)
//   killed     the server is gone (the wrapper makes it after the kill)
//   failed     the upload has failed (the driver); the wrapper then starts
//              the server again on the same data folder and port
//   restarted  the server answers again (the wrapper)
// What must hold: the upload fails with an error within the request time
// limit, no crash; after the restart the same upload is refused with
// "ERROR: <path> already exists.", deleteLargeFile removes the partial
// upload (nothing left in the folder's listing, no key left), and then the
// upload goes through and reads back byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/crypto/random.h"
#include "platform/keyring/libsecret_secure_store.h"
#include "platform/net/http_clients.h"
#include "pod/key_manager.h"
#include "pod/large_file_layout.h"
#include "pod/large_files.h"
#include "pod/paths.h"
#include "pod/pod_http_client.h"
#include "pod/pod_init.h"
#include "pod/pod_structure.h"
#include "pod/rest_client.h"
#include "pod/web_id_source.h"
#include "tests/e2e/common/solid_test_server.h"
#include "tests/e2e/common/test_dpop.h"
#include "tests/e2e/pod_files/seeded_file.h"

namespace nightdial::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// 48 MiB: 24 chunks of 2 MiB, so that the kill after a few chunks lands
// well before the end.
constexpr std::uint64_t fileLength = 48ull * 1024 * 1024;
constexpr std::uint64_t seed = 20261221;
// The chunk after which the driver waits for the kill, should the wrapper
// not have been quick enough: the kill lands before chunk 9 at the latest.
constexpr std::size_t lastChunkBeforeKill = 8;

fs::path faultDir() {
  const char* dir = std::getenv("NIGHTDIAL_E2E_FAULT_DIR");
  if (!dir || !*dir) throw std::runtime_error("NIGHTDIAL_E2E_FAULT_DIR is not set: run faults_server_upload.sh");
  return dir;
}

void mark(const std::string& name) { std::ofstream(faultDir() / name) << "\n"; }

bool waitForMark(const std::string& name, std::chrono::seconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (fs::exists(faultDir() / name)) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

std::chrono::seconds requestTimeLimit() {
  return std::chrono::duration_cast<std::chrono::seconds>(httpOptionsFromSettings().requestTimeout);
}

bool listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The whole stored file, compared with the local one block by block.
bool sameAsLocal(const std::string& path, const fs::path& local, std::uint64_t& length) {
  LargeFileChunks stored = fetch(path);
  std::ifstream in(local, std::ios::binary);
  length = 0;
  while (std::optional<Bytes> chunk = stored.next()) {
    Bytes expected(chunk->size());
    in.read(reinterpret_cast<char*>(expected.data()), static_cast<std::streamsize>(expected.size()));
    if (static_cast<std::size_t>(in.gcount()) != expected.size() || !(expected == *chunk)) return false;
    length += chunk->size();
  }
  return in.peek() == std::char_traits<char>::eof();
}

TEST(ServerKilledDuringUpload, FailsClearlyThenTheRetryIsRefusedUntilThePartIsDeleted) {
  const SolidTestServer server = SolidTestServer::fromEnvironment();
  const std::chrono::seconds limit = requestTimeLimit();

  // alice's session: a client-credentials token bound to a DPoP key of
  // this process, the app's own HTTP client with its time limit, the real
  // keyring for the security key.
  CurlHttpClient http;
  auto dpopKey = std::make_shared<TestDpopKey>();
  auto tokens = std::make_shared<TestTokenSource>(fetchAccessToken(http, server, server.alice, *dpopKey), dpopKey);
  setPodHttpTransport(std::make_shared<CurlHttpClient>(httpOptionsFromSettings()));
  setPodTokenSource(tokens);
  const std::string webId = server.alice.webId;
  setWebIdProvider([webId] { return std::optional<std::string>(webId); });
  auto keyring = std::make_shared<LibsecretSecureStore>();
  KeyManager::instance().setSecureStore(keyring);
  const std::string securityKey = "security key " + randomUuidV4();
  recordSecret(securityKey);
  setAppDirName("nd-serverkill");
  {
    const PodStructureCheck fresh = initialStructureTest(generateDefaultFolders(), generateDefaultFiles());
    initPod(securityKey, fresh.folders, fresh.files, *keyring);
    ASSERT_TRUE(initialStructureTest(generateDefaultFolders(), generateDefaultFiles()).allPresent);
  }
  KeyManager::instance().clear();
  KeyManager::instance().setSecurityKey(securityKey);

  const fs::path local = faultDir() / "upload.bin";
  writeSeededFile(local, fileLength, seed);
  const std::string path = "big/upload.bin";
  const LargeFileLocation location = largeFileLocation(path);
  const std::string folderUrl = getDirUrl(getDataDirPath() + "/big");

  // 1. The upload, with the server killed after a few chunks.
  std::atomic<Clock::rep> killSeen = 0;  // the kill as the driver saw it, 0 before
  std::atomic<bool> uploading = true;
  std::thread watcher([&] {
    while (uploading && !fs::exists(faultDir() / "killed")) std::this_thread::sleep_for(5ms);
    if (uploading) killSeen = Clock::now().time_since_epoch().count();
  });
  std::size_t chunksStored = 0;
  const LargeFileProgress progress = [&](std::uint64_t sent, std::uint64_t) {
    ++chunksStored;
    std::ofstream(faultDir() / "progress", std::ios::app) << chunksStored << " " << sent << "\n";
    if (chunksStored == lastChunkBeforeKill && !waitForMark("killed", 60s))
      throw std::runtime_error("the wrapper did not kill the server");
  };
  std::ifstream file(local, std::ios::binary);
  const ByteBlockSource input = [&]() -> std::optional<Bytes> {
    Bytes block(64 * 1024);
    file.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()));
    block.resize(static_cast<std::size_t>(file.gcount()));
    if (block.empty()) return std::nullopt;
    return block;
  };
  std::string failure;
  try {
    send(input, true, progress, path, fileLength);
  } catch (const std::exception& error) {
    failure = error.what();
  }
  const Clock::time_point failedAt = Clock::now();
  uploading = false;
  watcher.join();
  // The wrapper marks the kill once the process is gone; the upload may
  // have seen the closed port first.
  if (killSeen.load() == 0 && waitForMark("killed", 10s)) killSeen = failedAt.time_since_epoch().count();
  mark("failed");
  ASSERT_FALSE(failure.empty()) << "the upload went through although the server was killed";
  ASSERT_NE(killSeen.load(), 0) << "the upload failed before the kill: " << failure;
  EXPECT_LT(failedAt - Clock::time_point(Clock::duration(killSeen.load())), limit + 5s)
      << "the upload hung beyond the request time limit";
  EXPECT_LE(chunksStored, lastChunkBeforeKill);
  std::cout << "Upload failed after " << chunksStored << " chunks: " << failure << "\n";

  // 2. The server is back on the same data: the same upload is refused.
  ASSERT_TRUE(waitForMark("restarted", 120s)) << "the wrapper did not start the server again";
  try {
    writeLargeFile(true, local, path);
    ADD_FAILURE() << "the upload over a partial one was not refused";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "ERROR: " + path + " already exists.");
  }
  const ContainerListing partial = getResourcesInContainer(folderUrl);
  EXPECT_TRUE(listed(partial.subDirs, ".upload.bin.chunks")) << "the partial upload's chunk folder is gone";
  EXPECT_FALSE(listed(partial.files, "upload.bin.ttl"));
  EXPECT_THROW(fetch(path), std::runtime_error);

  // 3. deleteLargeFile removes the partial upload without a trace.
  deleteLargeFile(path);
  const ContainerListing after = getResourcesInContainer(folderUrl);
  EXPECT_TRUE(after.files.empty()) << after.files.front();
  EXPECT_TRUE(after.subDirs.empty()) << after.subDirs.front();
  for (const std::string& url : {location.metadataUrl, location.metadataUrl + ".acl", location.chunkDirUrl,
                                 location.chunkDirUrl + ".acl", location.chunkDirUrl + ".init.ttl",
                                 chunkUrl(location.chunkDirUrl, 0), chunkUrl(location.chunkDirUrl, 0) + ".acl"})
    EXPECT_EQ(checkResourceStatus(url, !url.ends_with("/")), ResourceStatus::notExist) << url;
  // No key for the file, also when the key file is read afresh.
  KeyManager::instance().clear();
  KeyManager::instance().setSecurityKey(securityKey);
  EXPECT_FALSE(KeyManager::instance().getIndividualKey(location.metadataUrl));

  // 4. The upload now goes through and comes back byte for byte.
  writeLargeFile(true, local, path);
  std::uint64_t length = 0;
  EXPECT_TRUE(sameAsLocal(path, local, length));
  EXPECT_EQ(length, fileLength);
  EXPECT_TRUE(KeyManager::instance().getIndividualKey(location.metadataUrl));
  deleteLargeFile(path);
  EXPECT_TRUE(getResourcesInContainer(folderUrl).subDirs.empty());

  fs::remove(local);
  KeyManager::instance().clear();
  KeyManager::instance().setSecureStore(nullptr);
  setPodTokenSource(nullptr);
  closePodHttpClient();
  setPodHttpTransport(nullptr);
  setWebIdProvider({});
}

}  // namespace
}  // namespace nightdial::e2e
