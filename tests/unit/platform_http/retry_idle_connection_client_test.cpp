// The retry of requests whose connection died, against a loopback server
// that resets the connection of the first request on purpose.

#include <gtest/gtest.h>

#include <atomic>

#include "platform/net/curl_http_client.h"
#include "platform/net/pod_http_client.h"
#include "platform/net/retry_idle_connection_client.h"
#include "tests/support/loopback_server.h"

namespace nightdial {
namespace {

using test::LoopbackServer;

/// A server whose first request (of any method) on /flaky gets its
/// connection reset; later requests are answered with the attempt number.
class FlakyServer {
 public:
  explicit FlakyServer(int resets = 1) : _resets(resets) {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
      const int attempt = ++_attempts;
      if (attempt <= _resets) {
        _server.resetConnection(req);
        return;
      }
      res.set_content("answer " + std::to_string(attempt), "text/plain");
    };
    _server.server().Get("/flaky", handler);
    _server.server().Put("/flaky", handler);
    _server.server().Delete("/flaky", handler);
    _server.server().Post("/flaky", handler);
    _server.server().Patch("/flaky", handler);
    _server.server().Get("/error", [this](const httplib::Request&, httplib::Response& res) {
      ++_attempts;
      res.status = 500;
    });
  }
  std::string url(const std::string& path) const { return _server.url(path); }
  int attempts() const { return _attempts.load(); }

 private:
  int _resets;
  std::atomic<int> _attempts{0};
  LoopbackServer _server;
};

RetryIdleConnectionClient makeClient() {
  return RetryIdleConnectionClient([] { return std::make_shared<CurlHttpClient>(); });
}

HttpRequest request(const std::string& method, const std::string& url) {
  HttpRequest r;
  r.method = method;
  r.url = url;
  r.body = method == "PUT" || method == "POST" || method == "PATCH" ? bodyFromText("data") : HttpBody{};
  return r;
}

TEST(RetryIdleConnectionClient, RepeatsIdempotentRequestsOnceAfterAReset) {
  for (const std::string method : {"GET", "get", "PUT", "DELETE"}) {
    FlakyServer server;
    auto client = makeClient();
    const HttpResponse response = client.send(request(method, server.url("/flaky")));
    EXPECT_EQ(response.status, 200) << method;
    EXPECT_EQ(response.text(), "answer 2") << method << ": the second answer is returned";
    EXPECT_EQ(server.attempts(), 2) << method;
  }
}

TEST(RetryIdleConnectionClient, NeverRepeatsPostOrPatch) {
  for (const std::string method : {"POST", "PATCH"}) {
    FlakyServer server;
    auto client = makeClient();
    EXPECT_THROW(client.send(request(method, server.url("/flaky"))), HttpConnectionError) << method;
    EXPECT_EQ(server.attempts(), 1) << method << " must reach the server only once";
  }
}

TEST(RetryIdleConnectionClient, TheSecondOutcomeIsFinal) {
  FlakyServer server(2);
  auto client = makeClient();
  EXPECT_THROW(client.send(request("GET", server.url("/flaky"))), HttpConnectionError);
  EXPECT_EQ(server.attempts(), 2) << "one retry, not more";
}

TEST(RetryIdleConnectionClient, AnHttpErrorIsNotRetried) {
  FlakyServer server;
  auto client = makeClient();
  EXPECT_EQ(client.send(request("GET", server.url("/error"))).status, 500);
  EXPECT_EQ(server.attempts(), 1);
}

class CountingClient : public HttpClient {
 public:
  explicit CountingClient(std::atomic<int>& closes) : _closes(closes) {}
  HttpResponse send(const HttpRequest& request) override {
    HttpResponse r;
    r.status = 204;
    r.url = request.url;
    return r;
  }
  void close() override { ++_closes; }

 private:
  std::atomic<int>& _closes;
};

TEST(RetryIdleConnectionClient, MakesTheWrappedClientOnFirstUseAndAgainAfterClose) {
  std::atomic<int> made{0}, closes{0};
  RetryIdleConnectionClient client([&] {
    ++made;
    return std::make_shared<CountingClient>(closes);
  });
  EXPECT_EQ(made.load(), 0);
  client.close();
  EXPECT_EQ(closes.load(), 0) << "nothing to close before first use";
  client.send(request("GET", "http://127.0.0.1:1/"));
  client.send(request("GET", "http://127.0.0.1:1/"));
  EXPECT_EQ(made.load(), 1);
  client.close();
  EXPECT_EQ(closes.load(), 1);
  client.send(request("GET", "http://127.0.0.1:1/"));
  EXPECT_EQ(made.load(), 2);
}

TEST(PodHttpClient, IsSharedUntilClosed) {
  auto first = podHttpClient();
  EXPECT_EQ(podHttpClient(), first);
  closePodHttpClient();
  auto second = podHttpClient();
  EXPECT_NE(second, first);
  EXPECT_EQ(podHttpClient(), second);
  closePodHttpClient();
}

}  // namespace
}  // namespace nightdial
