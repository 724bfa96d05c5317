#pragma once

#include <memory>
#include <string>

#include "platform/net/http_client.h"
#include "pod/http/rest_token_source.h"
#include "tests/e2e/common/test_dpop.h"

namespace nightdial::e2e {

/// A user seeded by tests/e2e/solid-server/start.sh.
struct TestUser {
  std::string email;
  std::string password;
  std::string webId;
  /// The Pod root, "http://localhost:<port>/<name>/".
  std::string podUrl;
};

/// The Solid server that the wrapper script started, read from its
/// NIGHTDIAL_E2E_* environment.
struct SolidTestServer {
  std::string baseUrl;
  TestUser alice;
  TestUser bob;

  static SolidTestServer fromEnvironment();
};

/// A DPoP-bound access token obtained without a browser: a password login
/// to the account API, a client-credentials token made there for the
/// user's WebID, then a client_credentials grant at the token endpoint with
/// a proof of `key`.
std::string fetchAccessToken(HttpClient& http, const SolidTestServer& server, const TestUser& user,
                             const TestDpopKey& key);

/// Tokens for Pod requests: one access token and a fresh proof of `key`
/// for every request.
class TestTokenSource : public PodTokenSource {
 public:
  TestTokenSource(std::string accessToken, std::shared_ptr<const TestDpopKey> key)
      : _accessToken(std::move(accessToken)), _key(std::move(key)) {}
  RequestTokens tokensFor(const std::string& url, const std::string& method) override {
    return {_accessToken, _key->proof(method, url, _accessToken)};
  }

 private:
  std::string _accessToken;
  std::shared_ptr<const TestDpopKey> _key;
};

}  // namespace nightdial::e2e
