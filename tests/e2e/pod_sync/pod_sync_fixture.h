#pragma once

// Pod documents that more than one device changes, against a real Community
// Solid Server on loopback: alice's client-credentials token, the real key
// layer, and a security key that each "device" keeps in a store of its own.
// Each test sets up an app folder of its own in alice's Pod.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/fake/memory_secure_store.h"
#include "platform/net/curl_http_client.h"
#include "pod/http/rest_client.h"
#include "tests/e2e/common/solid_test_server.h"

namespace nightdial::e2e {

/// The Pod requests of the process on their way to the server. A test may
/// run something of its own just before a request goes out (another device
/// writing in between), or answer it with a status instead of the server.
class HookedTransport : public HttpClient {
 public:
  /// Answers zero to let the request go, or the status to answer with.
  using Hook = std::function<int(const HttpRequest&)>;

  HttpResponse send(const HttpRequest& request) override {
    Hook hook;
    {
      std::lock_guard lock(_mutex);
      _sent.push_back(request.method + " " + request.url);
      hook = _hook;
    }
    if (hook) {
      if (const int status = hook(request)) {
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

  void hook(Hook hook) {
    std::lock_guard lock(_mutex);
    _hook = std::move(hook);
  }
  std::vector<std::string> sent() {
    std::lock_guard lock(_mutex);
    return _sent;
  }

 private:
  CurlHttpClient _http;
  std::mutex _mutex;
  std::vector<std::string> _sent;
  Hook _hook;
};

class PodSyncE2e : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  /// Makes `name` plus a run-unique suffix the app folder.
  void useAppFolder(const std::string& name);
  /// Sets the app folder up completely with `securityKey`.
  void setUpPod(const std::string& securityKey);
  /// A fresh key state, as a new start of the program on this device.
  void restart();
  /// The URL of a path below the app folder, and its Pod-relative path.
  std::string app(const std::string& rest) const;
  std::string path(const std::string& rest) const { return _appFolder + "/" + rest; }
  /// The body of a GET as alice, past the key layer.
  std::string read(const std::string& url);
  /// A client of another session of alice's (another device), with its own
  /// token and DPoP key, on a connection of its own.
  PodRestClient otherDevice();

  static std::string key;
  static SolidTestServer* server;
  static std::shared_ptr<TestTokenSource> alice;
  static std::shared_ptr<TestTokenSource> aliceElsewhere;
  static std::shared_ptr<HookedTransport> transport;
  std::shared_ptr<MemorySecureStore> store;
  std::string _appFolder;
};

}  // namespace nightdial::e2e
