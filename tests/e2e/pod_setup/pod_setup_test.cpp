// A Pod set up for the app on a real Solid server: what is created, who may
// do what with it, the security key across a restart and on a new device,
// an update, and a set-up that failed half-way and is completed.

#include <algorithm>

#include "auth/session/session_login_backend.h"
#include "platform/crypto/random.h"
#include "platform/crypto/rsa.h"
#include "pod/base/pod_exceptions.h"
#include "pod/setup/pod_init_flag.h"
#include "pod/rdf/turtle_reader.h"
#include "pod/rdf/vocabulary.h"
#include "tests/e2e/pod_setup/pod_setup_fixture.h"

namespace nightdial::e2e {
namespace {

/// An insertion that WAC allows with Append alone.
const std::string kAppendEntry =
    "INSERT DATA { <#entry-1> <http://purl.org/dc/terms/title> \"an appended entry\" . }";

/// The JWK of a public key file's "pubKey" text: a PEM body without its
/// armour, in either of the two forms.
nlohmann::ordered_json publishedKeyJwk(const std::string& oneLine) {
  std::string body;
  for (std::size_t i = 0; i < oneLine.size(); i += 64) body += oneLine.substr(i, 64) + "\n";
  body.pop_back();
  try {
    return rsaPemToJwk("-----BEGIN PUBLIC KEY-----\n" + body + "\n-----END PUBLIC KEY-----\n");
  } catch (const std::exception&) {
    return rsaPemToJwk("-----BEGIN RSA PUBLIC KEY-----\n" + body + "\n-----END RSA PUBLIC KEY-----\n");
  }
}

TEST_F(PodSetupE2e, AFreshPodIsSetUpWithEveryFolderFileAndList) {
  useAppFolder("fresh");
  const PodStructureCheck fresh = structure();
  EXPECT_FALSE(fresh.allPresent);
  EXPECT_EQ(fresh.folders.size(), 8u);
  EXPECT_EQ(fresh.files.size(), 9u);
  EXPECT_EQ(fresh.folders.front(), app(""));
  EXPECT_FALSE(isPodUpdateMode(fresh));

  initPod(key, fresh.folders, fresh.files, *keyring);
  EXPECT_TRUE(structure().allPresent);
  for (const auto& folder : fresh.folders)
    EXPECT_EQ(podRestClient().checkResourceStatus(folder, {.isFile = false}), ResourceStatus::exist) << folder;
  for (const auto& file : fresh.files) EXPECT_EQ(podRestClient().checkResourceStatus(file), ResourceStatus::exist) << file;
  EXPECT_EQ(keyring->read(podInitFlagName()).value_or(""), "true");
  EXPECT_NE(read(app("logs/permissions-log.ttl")).find("Permissions Log"), std::string::npos);

  // The owner reads and writes everything, lists included.
  for (const auto& url : fresh.folders) EXPECT_EQ(as(*alice, "GET", url), 200) << url;
  for (const auto& url : fresh.files) EXPECT_EQ(as(*alice, "GET", url), 200) << url;
  EXPECT_EQ(as(*alice, "PUT", app("data/note.ttl"), "<#n> <http://example.org/p> \"n\"."), 201);
  EXPECT_EQ(as(*alice, "GET", app("data/note.ttl")), 200);

  // Everyone: the public key and the shared folder can be read, the log and
  // the notifications folder appended to; nothing else.
  EXPECT_EQ(anonymous("GET", app("sharing/public-key.ttl")), 200);
  EXPECT_EQ(anonymous("GET", app("shared/")), 200);
  const std::vector<std::string> closed = {
      app(""),           app("sharing/"),          app("data/"),          app("data/note.ttl"),
      app("encryption/"), app("encryption/enc-keys.ttl"), app("encryption/ind-keys.ttl"), app("logs/"),
      app("logs/permissions-log.ttl"), app("notifications/"), app("profile/"), app("sharing/public-key.ttl.acl"),
      app("shared/.acl")};
  for (const auto& url : closed) EXPECT_EQ(anonymous("GET", url), 401) << url;
  EXPECT_EQ(anonymous("PATCH", app("logs/permissions-log.ttl"), kAppendEntry, "application/sparql-update"), 205);
  EXPECT_NE(read(app("logs/permissions-log.ttl")).find("an appended entry"), std::string::npos);
  EXPECT_EQ(anonymous("PUT", app("logs/permissions-log.ttl"), "<#x> <http://example.org/p> \"x\"."), 401)
      << "appending is not replacing";
  EXPECT_EQ(anonymous("POST", app("notifications/"), "<#n> <http://example.org/p> \"hello\"."), 201);
  EXPECT_EQ(anonymous("PUT", app("sharing/public-key.ttl"), "<#x> <http://example.org/p> \"x\"."), 401);
  EXPECT_EQ(anonymous("PUT", app("shared/x.ttl"), "<#x> <http://example.org/p> \"x\"."), 401);

  // Another user: reads and writes the shared folder, reads the public key,
  // appends like everyone; nothing else.
  EXPECT_EQ(as(*bob, "GET", app("shared/")), 200);
  EXPECT_EQ(as(*bob, "PUT", app("shared/from-bob.ttl"), "<#b> <http://example.org/p> \"b\"."), 201);
  EXPECT_EQ(as(*bob, "GET", app("shared/from-bob.ttl")), 200);
  EXPECT_EQ(as(*bob, "GET", app("sharing/public-key.ttl")), 200);
  for (const auto& url : closed) EXPECT_EQ(as(*bob, "GET", url), 403) << url;
  EXPECT_EQ(as(*bob, "PUT", app("shared/.acl"), "<#x> <http://example.org/p> \"x\"."), 403) << "no Control";
  EXPECT_EQ(as(*bob, "PUT", app("data/from-bob.ttl"), "<#b> <http://example.org/p> \"b\"."), 403);
  EXPECT_EQ(as(*bob, "PATCH", app("logs/permissions-log.ttl"),
               "INSERT DATA { <#entry-2> <http://purl.org/dc/terms/title> \"from bob\" . }",
               "application/sparql-update"),
            205);
}

TEST_F(PodSetupE2e, TheKeyVerifiesAfterARestartAndANewDeviceMustTypeIt) {
  useAppFolder("restart");
  setUpPod(key);
  EXPECT_EQ(keyring->read("_solid_security_key").value_or(""), key);

  // The login side as the frame reaches it, on the same keyring and Pod
  // client.
  LoginBackendServices services;
  services.openUrl = [](const std::string&) { return false; };
  services.bringWindowToFront = [] {};
  SessionLoginBackend backend(keyring, transport, services);
  const KeyFileStatus keyFile = backend.keyFileStatus();
  EXPECT_EQ(keyFile.url, app("encryption/enc-keys.ttl"));
  EXPECT_TRUE(keyFile.exists());

  // A restart: the key state is gone from memory, the keyring keeps the
  // key, and it verifies without being asked for.
  KeyManager::instance().clear(true);
  EXPECT_TRUE(backend.hasSecurityKey());

  // A new device: nothing in the keyring; a wrong key is refused and
  // nothing is stored, the right one is taken and stored.
  KeyManager::instance().clear();
  EXPECT_FALSE(keyring->containsKey("_solid_security_key"));
  EXPECT_FALSE(backend.hasSecurityKey());
  EXPECT_EQ(backend.setSecurityKey(key + " "), SecurityKeyCheck::wrongKey);
  EXPECT_FALSE(keyring->containsKey("_solid_security_key"));
  EXPECT_FALSE(backend.hasSecurityKey());
  EXPECT_EQ(backend.setSecurityKey(key), SecurityKeyCheck::accepted);
  EXPECT_EQ(keyring->read("_solid_security_key").value_or(""), key);
  KeyManager::instance().clear(true);
  EXPECT_TRUE(backend.hasSecurityKey());
}

TEST_F(PodSetupE2e, AnUpdateCreatesOnlyTheMissingList) {
  useAppFolder("update");
  setUpPod(key);
  ASSERT_EQ(as(*alice, "DELETE", app("notifications/.acl")), 205);
  EXPECT_EQ(anonymous("POST", app("notifications/"), "<#n> <http://example.org/p> \"n\"."), 401);

  const PodStructureCheck update = structure();
  EXPECT_EQ(update.files, std::vector<std::string>{app("notifications/.acl")});
  EXPECT_TRUE(update.folders.empty());
  ASSERT_TRUE(isPodUpdateMode(update));

  // Another device, which has to be given the key.
  KeyManager::instance().clear();
  EXPECT_THROW(initPod("not the key", update.folders, update.files, *keyring), SecurityKeyVerificationException);
  transport->forget();
  initPod(key, update.folders, update.files, *keyring);
  EXPECT_EQ(transport->writes(), std::vector<std::string>{"PUT " + app("notifications/.acl")});
  EXPECT_TRUE(structure().allPresent);
  EXPECT_EQ(anonymous("POST", app("notifications/"), "<#n> <http://example.org/p> \"n\"."), 201);
  EXPECT_EQ(anonymous("GET", app("notifications/")), 401);
}

TEST_F(PodSetupE2e, ASetUpThatFailedAfterTheKeyFileIsCompletedByAnUpdate) {
  useAppFolder("broken");
  // The server refuses the first PUT of ind-keys.ttl.
  std::atomic<bool> refused{false};
  const std::string individualKeys = app("encryption/ind-keys.ttl");
  transport->refuse([&](const HttpRequest& request) {
    return request.method == "PUT" && request.url == individualKeys && !refused.exchange(true) ? 500 : 0;
  });
  const PodStructureCheck fresh = structure();
  EXPECT_THROW(initPod(key, fresh.folders, fresh.files, *keyring), std::exception);
  EXPECT_TRUE(refused.load());
  EXPECT_EQ(podRestClient().checkResourceStatus(app("encryption/enc-keys.ttl")), ResourceStatus::exist);
  EXPECT_EQ(podRestClient().checkResourceStatus(individualKeys), ResourceStatus::notExist);
  EXPECT_FALSE(keyring->containsKey(podInitFlagName()));

  // The next login finds the key file and asks for the existing key.
  KeyManager::instance().clear();
  const PodStructureCheck broken = structure();
  ASSERT_TRUE(isPodUpdateMode(broken));
  const std::string keyFile = read(app("encryption/enc-keys.ttl"));
  initPod(key, broken.folders, broken.files, *keyring);

  EXPECT_TRUE(structure().allPresent);
  EXPECT_EQ(read(app("encryption/enc-keys.ttl")), keyFile) << "the verified key file is kept";
  EXPECT_EQ(keyring->read(podInitFlagName()).value_or(""), "true");
  EXPECT_EQ(anonymous("GET", app("sharing/public-key.ttl")), 200);
  // The completed files work: the published public key is the private
  // key's, and the individual key file takes keys.
  KeyManager::instance().clear(true);
  ASSERT_TRUE(KeyManager::instance().hasSecurityKey());
  const ParsedMap published = turtleToTripleMap(read(app("sharing/public-key.ttl")));
  const auto* subject = published.find(app("sharing/public-key.ttl"));
  ASSERT_TRUE(subject);
  const auto* body = subject->find(vocab::solidTerms()(vocab::term::pubKey));
  ASSERT_TRUE(body && body->size() == 1);
  EXPECT_EQ(publishedKeyJwk(body->front()), rsaPemToJwk(KeyManager::instance().getPrivateKey().text()));

  const SecureBuffer fileKey = randomKey(32);
  KeyManager::instance().addIndividualKey(fileKey, path("data/a.ttl"));
  KeyManager::instance().clear(true);
  const auto again = KeyManager::instance().getIndividualKey(app("data/a.ttl"));
  ASSERT_TRUE(again);
  EXPECT_TRUE(*again == fileKey);
}

}  // namespace
}  // namespace nightdial::e2e
