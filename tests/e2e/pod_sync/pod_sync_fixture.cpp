#include "tests/e2e/pod_sync/pod_sync_fixture.h"

#include <atomic>
#include <chrono>

#include "platform/crypto/random.h"
#include "pod/keys/key_manager.h"
#include "pod/base/paths.h"
#include "pod/http/pod_http_client.h"
#include "pod/setup/pod_init.h"
#include "pod/setup/pod_structure.h"
#include "pod/base/web_id_source.h"

namespace nightdial::e2e {

std::string PodSyncE2e::key;
SolidTestServer* PodSyncE2e::server = nullptr;
std::shared_ptr<TestTokenSource> PodSyncE2e::alice;
std::shared_ptr<TestTokenSource> PodSyncE2e::aliceElsewhere;
std::shared_ptr<HookedTransport> PodSyncE2e::transport;

void PodSyncE2e::SetUpTestSuite() {
  server = new SolidTestServer(SolidTestServer::fromEnvironment());
  key = "security key " + randomUuidV4();
  recordSecret(key);
  CurlHttpClient http;
  auto here = std::make_shared<TestDpopKey>();
  alice = std::make_shared<TestTokenSource>(fetchAccessToken(http, *server, server->alice, *here), here);
  auto there = std::make_shared<TestDpopKey>();
  aliceElsewhere = std::make_shared<TestTokenSource>(fetchAccessToken(http, *server, server->alice, *there), there);
  transport = std::make_shared<HookedTransport>();
}

void PodSyncE2e::TearDownTestSuite() {
  delete server;
  server = nullptr;
  alice.reset();
  aliceElsewhere.reset();
  transport.reset();
}

void PodSyncE2e::SetUp() {
  const std::string webId = server->alice.webId;
  setWebIdProvider([webId] { return std::optional<std::string>(webId); });
  setPodTokenSource(alice);
  setPodHttpTransport(transport);
  transport->hook({});
  store = std::make_shared<MemorySecureStore>();
  KeyManager::instance().setSecureStore(store);
  KeyManager::instance().clear();
}

void PodSyncE2e::TearDown() {
  transport->hook({});
  KeyManager::instance().clear();
  KeyManager::instance().setSecureStore(nullptr);
  setPodTokenSource(nullptr);
  closePodHttpClient();
  setPodHttpTransport(nullptr);
  setWebIdProvider({});
}

void PodSyncE2e::useAppFolder(const std::string& name) {
  static const std::string run =
      std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000007);
  static std::atomic<int> count{0};
  _appFolder = "nd-" + name + "-" + run + "-" + std::to_string(++count);
  setAppDirName(_appFolder);
}

void PodSyncE2e::setUpPod(const std::string& securityKey) {
  const PodStructureCheck fresh = initialStructureTest(generateDefaultFolders(), generateDefaultFiles());
  initPod(securityKey, fresh.folders, fresh.files, *store);
  ASSERT_TRUE(initialStructureTest(generateDefaultFolders(), generateDefaultFiles()).allPresent);
}

void PodSyncE2e::restart() {
  KeyManager::instance().clear(true);
  closePodHttpClient();
}

std::string PodSyncE2e::app(const std::string& rest) const { return server->alice.podUrl + _appFolder + "/" + rest; }

std::string PodSyncE2e::read(const std::string& url) {
  const HttpBody body = podRestClient().getResource(url);
  return std::string(body.begin(), body.end());
}

PodRestClient PodSyncE2e::otherDevice() { return PodRestClient(aliceElsewhere, std::make_shared<CurlHttpClient>()); }

}  // namespace nightdial::e2e
