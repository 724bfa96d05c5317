// Two devices, really: two processes of this program, each with a session
// of its own (its own token and DPoP key) and a key store of its own, logged
// in as alice on the same Pod, add and remove encrypted files at the same
// time. Afterwards a third device, with nothing but the security key,
// reads every file of both, and ind-keys.ttl holds exactly the live files.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "pod/keys/ind_key_file.h"
#include "pod/keys/key_manager.h"
#include "pod/base/paths.h"
#include "pod/base/pod_exceptions.h"
#include "pod/files/pod_files.h"
#include "pod/http/pod_http_client.h"
#include "pod/base/web_id_source.h"
#include "tests/e2e/pod_sync/pod_sync_fixture.h"

extern char** environ;

namespace nightdial::e2e {
namespace {

namespace fs = std::filesystem;

/// Files each device writes; NIGHTDIAL_E2E_SYNC_FILES asks for more.
int filesPerDevice() {
  const char* count = std::getenv("NIGHTDIAL_E2E_SYNC_FILES");
  const int n = count ? std::atoi(count) : 0;
  return n > 0 ? n : 50;
}

std::string fileName(int device, int i) { return "sync/d" + std::to_string(device) + "-" + std::to_string(i) + ".ttl"; }
std::string content(int device, int i) {
  return "device " + std::to_string(device) + " file " + std::to_string(i);
}
/// Every third step a device deletes the file it wrote the step before.
bool deleted(int i, int count) { return i + 1 < count && (i + 1) % 3 == 2; }

bool waitFor(const fs::path& file, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!fs::exists(file)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// One device's run, in a process of its own (see below): a fresh session,
// the security key, then its writes and deletions as fast as it can.
TEST(PodSyncDevice, Run) {
  const char* device = std::getenv("NIGHTDIAL_SYNC_DEVICE");
  if (!device) GTEST_SKIP() << "run as a device by the two-device test only";
  const int id = std::atoi(device);
  const fs::path rendezvous = std::getenv("NIGHTDIAL_SYNC_RENDEZVOUS");
  setAppDirName(std::getenv("NIGHTDIAL_SYNC_FOLDER"));
  const std::string securityKey = std::getenv("NIGHTDIAL_SYNC_KEY");

  const SolidTestServer server = SolidTestServer::fromEnvironment();
  CurlHttpClient http;
  auto dpopKey = std::make_shared<TestDpopKey>();
  auto tokens = std::make_shared<TestTokenSource>(fetchAccessToken(http, server, server.alice, *dpopKey), dpopKey);
  const std::string webId = server.alice.webId;
  setWebIdProvider([webId] { return std::optional<std::string>(webId); });
  setPodTokenSource(tokens);
  setPodHttpTransport(std::make_shared<CurlHttpClient>());
  KeyManager::instance().setSecureStore(std::make_shared<MemorySecureStore>());
  KeyManager::instance().setSecurityKey(securityKey);
  // Both devices hold a table before either writes.
  (void)KeyManager::instance().getIndividualKey(getFileUrl(getDataDirPath() + "/none.ttl"));

  std::ofstream(rendezvous / ("ready-" + std::to_string(id))).put('1');
  ASSERT_TRUE(waitFor(rendezvous / "go", std::chrono::seconds(120)));

  const int count = filesPerDevice();
  for (int i = 0; i < count; ++i) {
    ASSERT_NO_THROW(writePod(fileName(id, i), content(id, i), {.encrypted = true})) << i;
    if (i > 0 && deleted(i - 1, count)) {
      ASSERT_NO_THROW(deleteFile(getFileUrl(getDataDirPath() + "/" + fileName(id, i - 1)))) << i - 1;
    }
  }
  KeyManager::instance().clear();
  closePodHttpClient();
  setPodHttpTransport(nullptr);
  setPodTokenSource(nullptr);
  setWebIdProvider({});
}

pid_t spawnDevice(int id, const std::string& folder, const fs::path& rendezvous, const std::string& securityKey) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back("NIGHTDIAL_SYNC_DEVICE=" + std::to_string(id));
  env.push_back("NIGHTDIAL_SYNC_FOLDER=" + folder);
  env.push_back("NIGHTDIAL_SYNC_RENDEZVOUS=" + rendezvous.string());
  env.push_back("NIGHTDIAL_SYNC_KEY=" + securityKey);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=PodSyncDevice.Run";
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  return pid;
}

/// Whether the process ended with status 0, waiting for it at most `limit`.
bool endedWell(pid_t pid, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (done < 0) return false;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TEST_F(PodSyncE2e, TwoDevicesAddingAndRemovingFilesAtOnceLoseNoKey) {
  useAppFolder("two-devices");
  setUpPod(key);
  const char* work = std::getenv("NIGHTDIAL_E2E_SYNC_WORK");
  ASSERT_TRUE(work) << "run by tests/e2e/pod_sync.sh";
  const fs::path rendezvous = fs::path(work) / ("devices-" + std::to_string(getpid()));
  fs::create_directories(rendezvous);

  const pid_t first = spawnDevice(1, appDirName(), rendezvous, key);
  const pid_t second = spawnDevice(2, appDirName(), rendezvous, key);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  const bool ready = waitFor(rendezvous / "ready-1", std::chrono::seconds(120)) &&
                     waitFor(rendezvous / "ready-2", std::chrono::seconds(120));
  std::ofstream(rendezvous / "go").put('1');
  EXPECT_TRUE(ready) << "both devices logged in";
  EXPECT_TRUE(endedWell(first, std::chrono::seconds(280))) << "device 1";
  EXPECT_TRUE(endedWell(second, std::chrono::seconds(280))) << "device 2";

  // A third device, with only the security key.
  restart();
  store = std::make_shared<MemorySecureStore>();
  KeyManager::instance().setSecureStore(store);
  KeyManager::instance().setSecurityKey(key);
  const int count = filesPerDevice();
  std::set<std::string> live;
  for (int device : {1, 2}) {
    for (int i = 0; i < count; ++i) {
      const std::string name = fileName(device, i);
      if (deleted(i, count)) {
        EXPECT_EQ(podRestClient().checkResourceStatus(getFileUrl(getDataDirPath() + "/" + name)), ResourceStatus::notExist) << name;
        continue;
      }
      live.insert(getDataDirPath() + "/" + name);
      std::string text;
      EXPECT_NO_THROW(text = readPod(name)) << name;
      EXPECT_EQ(text, content(device, i)) << name;
    }
  }
  std::set<std::string> entries;
  for (const auto& [url, record] : readIndKeyFile()) entries.insert(record.path);
  EXPECT_EQ(entries, live) << "ind-keys.ttl holds exactly the live files";
}

}  // namespace
}  // namespace nightdial::e2e
