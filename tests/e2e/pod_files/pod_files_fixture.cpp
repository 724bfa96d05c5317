#include "tests/e2e/pod_files/pod_files_fixture.h"

#include <chrono>
#include <stdexcept>

#include "platform/crypto/random.h"
#include "pod/keys/key_manager.h"
#include "pod/base/paths.h"
#include "pod/http/pod_http_client.h"
#include "pod/setup/pod_init.h"
#include "pod/setup/pod_structure.h"
#include "pod/base/web_id_source.h"

namespace nightdial::e2e {

SolidTestServer* PodFilesE2e::server = nullptr;
PodUser* PodFilesE2e::alice = nullptr;
PodUser* PodFilesE2e::bob = nullptr;
std::shared_ptr<NotingTransport> PodFilesE2e::transport;
std::shared_ptr<SecureStore> PodFilesE2e::keyring;
std::string PodFilesE2e::mainAppFolder;

namespace {

PodUser makeUser(HttpClient& http, const SolidTestServer& server, const TestUser& account) {
  // The token is fetched with the same key that the token source then holds: a DPoP-bound token is
  // refused with a proof from another key.
  auto dpopKey = std::make_shared<TestDpopKey>();
  PodUser user{account, std::make_shared<TestTokenSource>(fetchAccessToken(http, server, account, *dpopKey), dpopKey),
               "security key " + randomUuidV4()};
  recordSecret(user.securityKey);
  return user;
}

void logIn(const PodUser& user) {
  // The last user's keys go before the identity changes. The new security key is left to the
  // caller: `actAs` sets it, `useAppFolder` hands it to `initPod`.
  KeyManager::instance().clear();
  const std::string webId = user.account.webId;
  setWebIdProvider([webId] { return std::optional<std::string>(webId); });
  setPodTokenSource(user.tokens);
}

}  // namespace

void PodFilesE2e::SetUpTestSuite() {
  server = new SolidTestServer(SolidTestServer::fromEnvironment());
  CurlHttpClient http;
  alice = new PodUser(makeUser(http, *server, server->alice));
  bob = new PodUser(makeUser(http, *server, server->bob));
  transport = std::make_shared<NotingTransport>();
  keyring = std::make_shared<LibsecretSecureStore>();
  setPodHttpTransport(transport);
  KeyManager::instance().setSecureStore(keyring);
  mainAppFolder = useAppFolder("files", {alice, bob});
}

void PodFilesE2e::TearDownTestSuite() {
  KeyManager::instance().clear();
  KeyManager::instance().setSecureStore(nullptr);
  setPodTokenSource(nullptr);
  closePodHttpClient();
  setPodHttpTransport(nullptr);
  setWebIdProvider({});
  delete alice;
  delete bob;
  delete server;
  alice = bob = nullptr;
  server = nullptr;
  transport.reset();
  keyring.reset();
}

void PodFilesE2e::SetUp() {
  // A test that called `useAppFolder` left another folder name behind.
  setAppDirName(mainAppFolder);
  transport->forget();
  actAs(*alice);
}

void PodFilesE2e::TearDown() { KeyManager::instance().clear(); }

void PodFilesE2e::actAs(const PodUser& user) {
  logIn(user);
  // Has to follow `logIn`, which clears the key state.
  KeyManager::instance().setSecurityKey(user.securityKey);
}

std::string PodFilesE2e::useAppFolder(const std::string& name, const std::vector<const PodUser*>& users) {
  // Fixed once per process, with at most ten digits; the counter tells calls apart, as in
  // nd-files-<run>-1 and nd-files-<run>-2.
  static const std::string run =
      std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000007);
  // Each suite sets up its own users afresh: a folder of its own each time.
  static int count = 0;
  const std::string folder = "nd-" + name + "-" + run + "-" + std::to_string(++count);
  setAppDirName(folder);
  for (const PodUser* user : users) {
    logIn(*user);
    const PodStructureCheck fresh = initialStructureTest(generateDefaultFolders(), generateDefaultFiles());
    initPod(user->securityKey, fresh.folders, fresh.files, *keyring);
    if (!initialStructureTest(generateDefaultFolders(), generateDefaultFiles()).allPresent)
      throw std::runtime_error("The app folder of " + user->account.webId + " is not complete after the set-up");
  }
  // The last user's WebID and tokens stay set but the keys are gone, so `actAs` must come before
  // further work on Pod files.
  KeyManager::instance().clear();
  return folder;
}

std::string PodFilesE2e::dataUrl(const std::string& rest) { return getFileUrl(getDataDirPath() + "/" + rest); }

std::string PodFilesE2e::read(const std::string& url) { return std::string(asText(podRestClient().getResource(url))); }

std::string PodFilesE2e::readAs(const PodUser& user, const std::string& url) {
  // A separate client with this user's tokens leaves the logged-in user and the key state alone,
  // so bob can be tried in the middle of alice's test.
  PodRestClient client(user.tokens, podHttpClient());
  return std::string(asText(client.getResource(url)));
}

int PodFilesE2e::anonymousGet(const std::string& url) {
  // Goes around the noting transport, so `sent` does not show this request.
  CurlHttpClient http;
  HttpRequest request;
  request.method = "GET";
  request.url = url;
  return http.send(request).status;
}

}  // namespace nightdial::e2e
