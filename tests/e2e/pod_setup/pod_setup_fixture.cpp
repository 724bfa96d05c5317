#include "tests/e2e/pod_setup/pod_setup_fixture.h"

#include <chrono>

#include "platform/crypto/random.h"
#include "platform/net/http_clients.h"

namespace nightdial::e2e {

std::string PodSetupE2e::key;
SolidTestServer* PodSetupE2e::server = nullptr;
std::shared_ptr<TestTokenSource> PodSetupE2e::alice;
std::shared_ptr<TestTokenSource> PodSetupE2e::bob;
std::shared_ptr<RecordingTransport> PodSetupE2e::transport;
std::shared_ptr<SecureStore> PodSetupE2e::keyring;

void PodSetupE2e::SetUpTestSuite() {
  server = new SolidTestServer(SolidTestServer::fromEnvironment());
  key = "security key " + randomUuidV4();
  recordSecret(key);
  CurlHttpClient http;
  auto aliceKey = std::make_shared<TestDpopKey>();
  // DPoP binds an access token to a key pair, so the source must sign its proofs with the same key
  // the token was fetched with.
  alice = std::make_shared<TestTokenSource>(fetchAccessToken(http, *server, server->alice, *aliceKey), aliceKey);
  auto bobKey = std::make_shared<TestDpopKey>();
  bob = std::make_shared<TestTokenSource>(fetchAccessToken(http, *server, server->bob, *bobKey), bobKey);
  transport = std::make_shared<RecordingTransport>();
  keyring = std::make_shared<LibsecretSecureStore>();
}

void PodSetupE2e::TearDownTestSuite() {
  delete server;
  server = nullptr;
  alice.reset();
  bob.reset();
  transport.reset();
  keyring.reset();
}

void PodSetupE2e::SetUp() {
  // As after a login: alice's WebID and tokens, the Pod client over the
  // recording transport, the key layer on the real keyring.
  const std::string webId = server->alice.webId;
  setWebIdProvider([webId] { return std::optional<std::string>(webId); });
  setPodTokenSource(alice);
  setPodHttpTransport(transport);
  // The transport outlives a single test, so a refusal rule left in place would also hit the next
  // one.
  transport->refuse({});
  KeyManager::instance().setSecureStore(keyring);
  // Comes after the keyring is attached, so that a security key stored there by an earlier run is
  // removed too, not just the state in memory.
  KeyManager::instance().clear();
}

void PodSetupE2e::TearDown() {
  KeyManager::instance().clear();
  KeyManager::instance().setSecureStore(nullptr);
  transport->refuse({});
  setPodTokenSource(nullptr);
  closePodHttpClient();
  setPodHttpTransport(nullptr);
  setWebIdProvider({});
}

void PodSetupE2e::useAppFolder(const std::string& name) {
  // Computed once per process: tests of one run share the suffix and must pass different names.
  // With a suffix of 42, "fresh" becomes "nd-fresh-42".
  static const std::string run =
      std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000007);
  _appFolder = "nd-" + name + "-" + run;
  setAppDirName(_appFolder);
}

std::string PodSetupE2e::app(const std::string& rest) const { return server->alice.podUrl + _appFolder + "/" + rest; }

void PodSetupE2e::setUpPod(const std::string& securityKey) {
  const PodStructureCheck fresh = structure();
  initPod(securityKey, fresh.folders, fresh.files, *keyring);
  // A failed ASSERT returns from this helper only; the calling test goes on.
  ASSERT_TRUE(structure().allPresent);
}

int PodSetupE2e::anonymous(const std::string& method, const std::string& url, const std::string& body,
                           const std::string& contentType) {
  CurlHttpClient http;
  HttpRequest request;
  request.method = method;
  request.url = url;
  // Writing methods carry a Content-Type even with an empty body, while a GET or DELETE without a
  // body carries none.
  if (!body.empty() || method == "PUT" || method == "POST" || method == "PATCH") {
    request.headers.set("Content-Type", contentType);
    request.body = bodyFromText(body);
  }
  return http.send(request).status;
}

int PodSetupE2e::as(PodTokenSource& tokens, const std::string& method, const std::string& url,
                    const std::string& body, const std::string& contentType) {
  CurlHttpClient http;
  HttpRequest request;
  request.method = method;
  request.url = url;
  // A DPoP proof covers one method and URL, so it is requested anew for each call.
  const RequestTokens t = tokens.tokensFor(url, method);
  request.headers.set("Authorization", "DPoP " + t.accessToken);
  request.headers.set("DPoP", t.dpopProof);
  if (!body.empty() || method == "PUT" || method == "POST" || method == "PATCH") {
    request.headers.set("Content-Type", contentType);
    request.body = bodyFromText(body);
  }
  return http.send(request).status;
}

std::string PodSetupE2e::read(const std::string& url) {
  const HttpBody body = podRestClient().getResource(url);
  return std::string(body.begin(), body.end());
}

}  // namespace nightdial::e2e
