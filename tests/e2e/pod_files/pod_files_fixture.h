#pragma once

// The app's Pod files against a real Community Solid Server on loopback:
// alice and bob, each logged in with a client-credentials token, each with
// the app's folder set up by the real set-up and a security key of their
// own kept in the real keyring of the private D-Bus session. One process
// plays both users' apps in turn: `actAs` switches the WebID, the tokens
// and the key state, as a logout and a login would.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/keyring/libsecret_secure_store.h"
#include "platform/net/curl_http_client.h"
#include "pod/http/rest_client.h"
#include "tests/e2e/common/solid_test_server.h"

namespace nightdial::e2e {

/// The Pod requests of the process on their way to the server, noted as
/// "METHOD URL".
class NotingTransport : public HttpClient {
 public:
  HttpResponse send(const HttpRequest& request) override {
    {
      std::lock_guard lock(_mutex);
      _sent.push_back(request.method + " " + request.url);
    }
    return _http.send(request);
  }
  void close() override { _http.close(); }

  /// The requests sent since the last `forget`.
  std::vector<std::string> sent() {
    std::lock_guard lock(_mutex);
    return _sent;
  }
  void forget() {
    std::lock_guard lock(_mutex);
    _sent.clear();
  }

 private:
  CurlHttpClient _http;
  std::mutex _mutex;
  std::vector<std::string> _sent;
};

/// One of the two users: the account, the tokens and the security key.
struct PodUser {
  TestUser account;
  std::shared_ptr<TestTokenSource> tokens;
  std::string securityKey;
};

class PodFilesE2e : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  /// Makes `user` the logged-in user of the process with a fresh key state
  /// that holds the user's security key.
  static void actAs(const PodUser& user);
  /// Makes `name` plus a run-unique suffix the app folder and sets it up in
  /// the Pods of `users` (the others never see it); answers the folder's
  /// name. Each test starts in the suite's main folder again.
  static std::string useAppFolder(const std::string& name, const std::vector<const PodUser*>& users);

  /// The URL of a path below the data folder in the logged-in user's Pod.
  static std::string dataUrl(const std::string& rest);
  /// The body of a GET with `user`'s tokens, or with the logged-in user's.
  static std::string read(const std::string& url);
  static std::string readAs(const PodUser& user, const std::string& url);
  /// The status of a GET without any credentials.
  static int anonymousGet(const std::string& url);

  static SolidTestServer* server;
  static PodUser* alice;
  static PodUser* bob;
  static std::shared_ptr<NotingTransport> transport;
  static std::shared_ptr<SecureStore> keyring;
  static std::string mainAppFolder;
};

}  // namespace nightdial::e2e
