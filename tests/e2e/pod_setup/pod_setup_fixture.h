#pragma once

// The Pod set-up against a real Community Solid Server on loopback, with
// alice's client-credentials token, the real keyring of the private D-Bus
// session, and the real key layer. Each test sets up an app folder of its
// own in alice's Pod, so each starts from a Pod that has never seen it.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/keyring/libsecret_secure_store.h"
#include "platform/net/curl_http_client.h"
#include "pod/keys/key_manager.h"
#include "pod/base/paths.h"
#include "pod/http/pod_http_client.h"
#include "pod/setup/pod_init.h"
#include "pod/setup/pod_structure.h"
#include "pod/http/rest_client.h"
#include "pod/base/web_id_source.h"
#include "tests/e2e/common/solid_test_server.h"

namespace nightdial::e2e {

/// The Pod requests of the process, on their way to the server: each is
/// noted, and a test may refuse one with a status of its choosing, as a
/// server that fails a write does.
class RecordingTransport : public HttpClient {
 public:
  using Refusal = std::function<int(const HttpRequest&)>;

  HttpResponse send(const HttpRequest& request) override {
    Refusal refusal;
    {
      std::lock_guard lock(_mutex);
      _sent.push_back(request.method + " " + request.url);
      refusal = _refusal;
    }
    if (refusal) {
      if (const int status = refusal(request)) {
        HttpResponse refused;
        refused.status = status;
        refused.url = request.url;
        refused.body = bodyFromText("refused by the test");
        return refused;
      }
    }
    return _http.send(request);
  }
  void close() override { _http.close(); }

  /// A status other than zero answers the request instead of the server.
  void refuse(Refusal refusal) {
    std::lock_guard lock(_mutex);
    _refusal = std::move(refusal);
  }
  /// The requests that write (all but GET and HEAD), as "METHOD URL".
  std::vector<std::string> writes() {
    std::lock_guard lock(_mutex);
    std::vector<std::string> result;
    for (const auto& line : _sent)
      if (line.rfind("GET ", 0) != 0 && line.rfind("HEAD ", 0) != 0) result.push_back(line);
    return result;
  }
  void forget() {
    std::lock_guard lock(_mutex);
    _sent.clear();
  }

 private:
  CurlHttpClient _http;
  std::mutex _mutex;
  std::vector<std::string> _sent;
  Refusal _refusal;
};

class PodSetupE2e : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  /// Makes this test's app folder the app's: `name` plus a run-unique
  /// suffix, so that the folder has never been seen by the Pod.
  void useAppFolder(const std::string& name);
  /// The URL of a path below the app folder ("" is the folder itself).
  std::string app(const std::string& rest) const;
  /// The Pod-relative path of a path below the app folder.
  std::string path(const std::string& rest) const { return _appFolder + "/" + rest; }

  PodStructureCheck structure() { return initialStructureTest(generateDefaultFolders(), generateDefaultFiles()); }
  /// A complete set-up of the app folder with `securityKey`.
  void setUpPod(const std::string& securityKey);

  /// The status of a request as nobody (no credentials at all).
  int anonymous(const std::string& method, const std::string& url, const std::string& body = "",
                const std::string& contentType = "text/turtle");
  /// The status of a request with `tokens` (bob's, or alice's).
  int as(PodTokenSource& tokens, const std::string& method, const std::string& url, const std::string& body = "",
         const std::string& contentType = "text/turtle");
  /// The body of a GET as alice.
  std::string read(const std::string& url);

  /// The security key of the run: random, and recorded as a secret that
  /// no log may hold.
  static std::string key;
  static SolidTestServer* server;
  static std::shared_ptr<TestTokenSource> alice;
  static std::shared_ptr<TestTokenSource> bob;
  static std::shared_ptr<RecordingTransport> transport;
  static std::shared_ptr<SecureStore> keyring;
  std::string _appFolder;
};

}  // namespace nightdial::e2e
