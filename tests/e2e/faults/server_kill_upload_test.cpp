// A large upload to the real Community Solid Server while the server is
// killed with SIGKILL part way, played with the wrapper
// tests/e2e/faults_server_upload.sh, which owns the server. They talk
// through marker files in NIGHTDIAL_E2E_FAULT_DIR, one set per round N:
//   kill-N       the driver asks for the kill
//   killed-N     the server is gone (the wrapper, after the kill)
//   failed-N     the upload has failed (the driver); the wrapper then
//                starts the server again on the same data folder and port
//   restarted-N  the server answers again (the wrapper)
// Round 1 asks for the kill after three chunks and goes on uploading, so
// that the kill lands among the next chunks' requests; round 2 holds the
// metadata document's PUT until the server is gone, after the file's key
// was entered in the key file. What must hold: the upload fails with an
// error within the request time limit, no crash; after the restart the
// same upload is refused with "ERROR: <path> already exists.",
// deleteLargeFile removes the partial upload (nothing left in the folder's
// listing, no key left), and then the upload goes through and reads back
// byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/crypto/random.h"
#include "platform/keyring/libsecret_secure_store.h"
#include "platform/net/curl_http_client.h"
#include "platform/net/http_clients.h"
#include "pod/keys/key_manager.h"
#include "pod/files/large_file_layout.h"
#include "pod/files/large_files.h"
#include "pod/base/paths.h"
#include "pod/http/pod_http_client.h"
#include "pod/setup/pod_init.h"
#include "pod/setup/pod_structure.h"
#include "pod/http/rest_client.h"
#include "pod/base/web_id_source.h"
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

/// The app's HTTP client, with a hook that sees each request before it
/// goes out.
class HookedTransport : public HttpClient {
 public:
  HookedTransport() : _http(httpOptionsFromSettings()) {}
  HttpResponse send(const HttpRequest& request) override {
    std::function<void(const HttpRequest&)> hook;
    {
      std::lock_guard lock(_mutex);
      hook = _hook;
    }
    if (hook) hook(request);
    try {
      return _http.send(request);
    } catch (...) {
      std::lock_guard lock(_mutex);
      if (_firstFailed.empty()) _firstFailed = request.method + " " + request.url;
      throw;
    }
  }
  void close() override { _http.close(); }
  void setHook(std::function<void(const HttpRequest&)> hook) {
    std::lock_guard lock(_mutex);
    _hook = std::move(hook);
  }
  /// "METHOD URL" of the first request that failed since the last call.
  std::string takeFirstFailed() {
    std::lock_guard lock(_mutex);
    return std::exchange(_firstFailed, std::string());
  }

 private:
  CurlHttpClient _http;
  std::mutex _mutex;
  std::function<void(const HttpRequest&)> _hook;
  std::string _firstFailed;
};

class ServerKilledDuringUpload : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const SolidTestServer server = SolidTestServer::fromEnvironment();
    // alice's session: a client-credentials token bound to a DPoP key of
    // this process, the app's own HTTP client with its time limit, the
    // real keyring for the security key.
    CurlHttpClient http;
    auto dpopKey = std::make_shared<TestDpopKey>();
    setPodTokenSource(
        std::make_shared<TestTokenSource>(fetchAccessToken(http, server, server.alice, *dpopKey), dpopKey));
    transport = std::make_shared<HookedTransport>();
    setPodHttpTransport(transport);
    const std::string webId = server.alice.webId;
    setWebIdProvider([webId] { return std::optional<std::string>(webId); });
    keyring = std::make_shared<LibsecretSecureStore>();
    KeyManager::instance().setSecureStore(keyring);
    securityKey = new std::string("security key " + randomUuidV4());
    recordSecret(*securityKey);
    setAppDirName("nd-serverkill");
    const PodStructureCheck fresh = initialStructureTest(generateDefaultFolders(), generateDefaultFiles());
    initPod(*securityKey, fresh.folders, fresh.files, *keyring);
    if (!initialStructureTest(generateDefaultFolders(), generateDefaultFiles()).allPresent)
      throw std::runtime_error("the app folder is not complete after the set-up");
    local = new fs::path(faultDir() / "upload.bin");
    writeSeededFile(*local, fileLength, seed);
  }
  static void TearDownTestSuite() {
    fs::remove(*local);
    delete local;
    delete securityKey;
    KeyManager::instance().clear();
    KeyManager::instance().setSecureStore(nullptr);
    setPodTokenSource(nullptr);
    closePodHttpClient();
    setPodHttpTransport(nullptr);
    setWebIdProvider({});
    transport.reset();
    keyring.reset();
  }
  void SetUp() override { freshKeyState(); }

  /// The key state of a fresh start: the key file is read again.
  static void freshKeyState() {
    KeyManager::instance().clear();
    KeyManager::instance().setSecurityKey(*securityKey);
  }

  /// Uploads `path` encrypted with the server killed in round `round` at
  /// the moment `progress` or the transport's hook asks for it; then checks
  /// the failure, the refused retry, the removal and the good retry.
  static void interruptedUploadIsRecovered(int round, const std::string& path, const LargeFileProgress& progress) {
    const std::string n = std::to_string(round);
    const LargeFileLocation location = largeFileLocation(path);
    const std::string folderUrl = getDirUrl(getDataDirPath() + "/" + path.substr(0, path.rfind('/')));
    const std::string name = path.substr(path.rfind('/') + 1);

    std::ifstream file(*local, std::ios::binary);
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
    transport->setHook({});
    mark("failed-" + n);
    ASSERT_FALSE(failure.empty()) << "the upload went through although the server was killed";
    // The wrapper marks the kill once the process is gone; the upload may
    // have met the closed port first.
    ASSERT_TRUE(waitForMark("killed-" + n, 10s)) << "the upload failed before the kill: " << failure;
    const auto killedAt = fs::last_write_time(faultDir() / ("killed-" + n));
    // A hang shows as a failure long after the mark.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(fs::file_time_type::clock::now() - killedAt),
              requestTimeLimit() + 5s)
        << "the upload hung beyond the request time limit";
    std::cout << "Round " << n << ": " << transport->takeFirstFailed() << " failed; the upload with: " << failure
              << "\n";

    // The server is back on the same data: the same upload is refused.
    ASSERT_TRUE(waitForMark("restarted-" + n, 120s)) << "the wrapper did not start the server again";
    freshKeyState();
    try {
      writeLargeFile(true, *local, path);
      ADD_FAILURE() << "the upload over a partial one was not refused";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), "ERROR: " + path + " already exists.");
    }
    const ContainerListing partial = podRestClient().getResourcesInContainer(folderUrl);
    EXPECT_TRUE(listed(partial.subDirs, "." + name + ".chunks")) << "the partial upload's chunk folder is gone";
    EXPECT_THROW(fetch(path), std::runtime_error);

    // deleteLargeFile removes the partial upload without a trace.
    deleteLargeFile(path);
    const ContainerListing after = podRestClient().getResourcesInContainer(folderUrl);
    EXPECT_TRUE(after.files.empty()) << after.files.front();
    EXPECT_TRUE(after.subDirs.empty()) << after.subDirs.front();
    for (const std::string& url : {location.metadataUrl, location.metadataUrl + ".acl", location.chunkDirUrl,
                                   location.chunkDirUrl + ".acl", location.chunkDirUrl + ".init.ttl",
                                   chunkUrl(location.chunkDirUrl, 0), chunkUrl(location.chunkDirUrl, 0) + ".acl"})
      EXPECT_EQ(podRestClient().checkResourceStatus(url,
                                                    {.isFile = !url.ends_with("/")}), ResourceStatus::notExist) << url;
    // No key for the file, also when the key file is read afresh.
    freshKeyState();
    EXPECT_FALSE(KeyManager::instance().getIndividualKey(location.metadataUrl)) << "the file's key was left";

    // The upload now goes through and comes back byte for byte.
    writeLargeFile(true, *local, path);
    std::uint64_t length = 0;
    EXPECT_TRUE(sameAsLocal(path, *local, length));
    EXPECT_EQ(length, fileLength);
    deleteLargeFile(path);
    EXPECT_TRUE(podRestClient().getResourcesInContainer(folderUrl).subDirs.empty());
  }

  static std::shared_ptr<HookedTransport> transport;
  static std::shared_ptr<SecureStore> keyring;
  static std::string* securityKey;
  static fs::path* local;
};

std::shared_ptr<HookedTransport> ServerKilledDuringUpload::transport;
std::shared_ptr<SecureStore> ServerKilledDuringUpload::keyring;
std::string* ServerKilledDuringUpload::securityKey = nullptr;
fs::path* ServerKilledDuringUpload::local = nullptr;

// The kill lands among the chunks' requests, wherever the wrapper's kill
// meets the running upload.
TEST_F(ServerKilledDuringUpload, AmongTheChunks) {
  std::size_t chunks = 0;
  interruptedUploadIsRecovered(1, "big/upload.bin", [&](std::uint64_t, std::uint64_t) {
    if (++chunks == 3) mark("kill-1");
    if (chunks == lastChunkBeforeKill && !waitForMark("killed-1", 60s))
      throw std::runtime_error("the wrapper did not kill the server");
  });
}

// The file's key is in the key file, its metadata not yet in the Pod.
TEST_F(ServerKilledDuringUpload, BeforeTheMetadata) {
  const std::string path = "big/upload.bin";
  const std::string metadataUrl = largeFileLocation(path).metadataUrl;
  transport->setHook([metadataUrl](const HttpRequest& request) {
    if (request.method != "PUT" || request.url != metadataUrl) return;
    mark("kill-2");
    if (!waitForMark("killed-2", 60s)) throw std::runtime_error("the wrapper did not kill the server");
  });
  interruptedUploadIsRecovered(2, path, {});
}

}  // namespace
}  // namespace nightdial::e2e
