// The retry of requests that never reached the server: its decisions on a
// scripted client, and libcurl's failures as the real client tells them
// apart against a loopback server.

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <atomic>
#include <deque>
#include <mutex>

#include "platform/net/curl_http_client.h"
#include "platform/net/retry_idle_connection_client.h"
#include "tests/support/loopback_server.h"

namespace nightdial {
namespace {

using test::LoopbackServer;

// Tests when a failed request is sent a second time. RetryIdleConnectionClient gets its inner
// client from a factory; here that is a ScriptedClient, whose queued errors and counters show how
// often a request went through. A repeat needs both an idempotent method and an error whose
// neverReachedServer() is true. The last test checks with real connections that the libcurl client
// sets that flag as the retry decision expects.
HttpRequest request(const std::string& method, const std::string& url) {
  HttpRequest r;
  r.method = method;
  r.url = url;
  r.body = method == "PUT" || method == "POST" || method == "PATCH" ? bodyFromText("data") : HttpBody{};
  return r;
}

/// Fails with the given errors in turn, then answers 200 with the attempt
/// number; counts what it was sent.
class ScriptedClient : public HttpClient {
 public:
  explicit ScriptedClient(std::deque<HttpConnectionError> failures) : _failures(std::move(failures)) {}
  HttpResponse send(const HttpRequest& request) override {
    // The lock covers the counter, the recorded bodies and the error queue, which change together
    // in one send.
    std::lock_guard lock(_mutex);
    ++sent;
    bodies.push_back(std::string(request.body.begin(), request.body.end()));
    if (!_failures.empty()) {
      // Copied before the pop, which destroys the queued element.
      HttpConnectionError error = _failures.front();
      _failures.pop_front();
      throw error;
    }
    HttpResponse response;
    response.status = 200;
    // The number tells which attempt was answered: "answer 2" means that one failure came before
    // it.
    response.body = bodyFromText("answer " + std::to_string(sent));
    return response;
  }
  void close() override { ++closes; }

  int sent = 0;
  int closes = 0;
  std::vector<std::string> bodies;

 private:
  std::mutex _mutex;
  std::deque<HttpConnectionError> _failures;
};

// The third argument is what neverReachedServer() reports. With true, a repeat cannot make the
// server act twice.
HttpConnectionError neverSent() { return HttpConnectionError(CURLE_COULDNT_CONNECT, "refused", true); }
// A reset while receiving leaves open whether the server has already handled the request, hence
// false.
HttpConnectionError maybeActedOn() { return HttpConnectionError(CURLE_RECV_ERROR, "reset", false); }

TEST(RetryIdleConnectionClient, RepeatsOnlyIdempotentRequestsThatNeverReachedTheServer) {
  struct Case {
    std::string method;
    HttpConnectionError first;
    int expectedSends;
    bool succeeds;
  };
  // POST and PATCH are not repeated even when undelivered, and GET and PUT are not repeated once
  // the server may have seen them. The last two rows pass no flag and expect a single send, so an
  // error that says nothing about delivery counts as possibly delivered.
  const std::vector<Case> cases = {
      {"GET", neverSent(), 2, true},
      {"get", neverSent(), 2, true},
      {"HEAD", neverSent(), 2, true},
      {"PUT", neverSent(), 2, true},
      {"DELETE", neverSent(), 2, true},
      {"POST", neverSent(), 1, false},
      {"PATCH", neverSent(), 1, false},
      {"GET", maybeActedOn(), 1, false},
      {"PUT", maybeActedOn(), 1, false},
      {"GET", HttpLimitError(CURLE_OPERATION_TIMEDOUT, "request took longer than 60 s"), 1, false},
      {"GET", HttpConnectionError(CURLE_PEER_FAILED_VERIFICATION, "TLS"), 1, false},
  };
  for (const auto& c : cases) {
    auto inner = std::make_shared<ScriptedClient>(std::deque<HttpConnectionError>{c.first});
    // The factory hands out the same object on every call, so its counters cover both attempts
    // even if the client were made anew between them.
    RetryIdleConnectionClient client([inner] { return inner; });
    const std::string label = c.method + " after " + c.first.what();
    if (c.succeeds) {
      const HttpResponse response = client.send(request(c.method, "http://127.0.0.1:1/r"));
      EXPECT_EQ(std::string(response.body.begin(), response.body.end()), "answer 2") << label;
    } else {
      EXPECT_THROW(client.send(request(c.method, "http://127.0.0.1:1/r")), HttpConnectionError) << label;
    }
    EXPECT_EQ(inner->sent, c.expectedSends) << label;
    if (c.method == "PUT" && c.succeeds) {
      EXPECT_EQ(inner->bodies, (std::vector<std::string>{"data", "data"})) << "the body goes out again";
    }
  }
}

TEST(RetryIdleConnectionClient, TheSecondOutcomeIsFinal) {
  // With two errors queued, a third attempt would succeed with "answer 3". The exception therefore
  // shows that the client stopped after its one retry.
  auto inner = std::make_shared<ScriptedClient>(std::deque<HttpConnectionError>{neverSent(), neverSent()});
  RetryIdleConnectionClient client([inner] { return inner; });
  EXPECT_THROW(client.send(request("GET", "http://127.0.0.1:1/r")), HttpConnectionError);
  EXPECT_EQ(inner->sent, 2) << "one retry, not more";
}

TEST(RetryIdleConnectionClient, MakesTheWrappedClientOnFirstUseAndAgainAfterClose) {
  std::atomic<int> made{0};
  std::shared_ptr<ScriptedClient> last;
  RetryIdleConnectionClient client([&] {
    ++made;
    last = std::make_shared<ScriptedClient>(std::deque<HttpConnectionError>{});
    return last;
  });
  EXPECT_EQ(made.load(), 0);
  client.close();
  EXPECT_EQ(made.load(), 0) << "nothing to close before first use";
  client.send(request("GET", "http://127.0.0.1:1/"));
  client.send(request("GET", "http://127.0.0.1:1/"));
  EXPECT_EQ(made.load(), 1);
  // Keeps the first client reachable, because the factory overwrites last when it is called again.
  auto first = last;
  client.close();
  // Closing is passed on to the inner client before it is given up.
  EXPECT_EQ(first->closes, 1);
  client.send(request("GET", "http://127.0.0.1:1/"));
  EXPECT_EQ(made.load(), 2);
}

// How the libcurl client classifies real failures, and so what the retry
// repeats.
TEST(CurlHttpClientFailures, OnlyARefusedConnectionOrADeadKeptConnectionNeverReachedTheServer) {
  int freePort = 0;
  {
    LoopbackServer gone;
    freePort = gone.port();
  }
  CurlHttpClient client;
  try {
    client.send(request("GET", "http://127.0.0.1:" + std::to_string(freePort) + "/"));
    FAIL() << "a closed port answered";
  } catch (const HttpConnectionError& error) {
    EXPECT_EQ(error.code(), CURLE_COULDNT_CONNECT);
    EXPECT_TRUE(error.neverReachedServer());
  }

  LoopbackServer server;
  std::atomic<int> seen{0};
  server.server().Get("/reset", [&](const httplib::Request& req, httplib::Response&) {
    ++seen;
    // The reset happens inside the handler, so by then the server has read the request.
    server.resetConnection(req);
  });
  server.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    res.set_content("late", "text/plain");
  });
  HttpRequest fresh = request("GET", server.url("/reset"));
  // Forces a new connection, so the reset cannot be taken for a kept connection that had died
  // while idle.
  fresh.persistentConnection = false;
  try {
    client.send(fresh);
    FAIL() << "a reset connection answered";
  } catch (const HttpConnectionError& error) {
    EXPECT_FALSE(error.neverReachedServer()) << "a fresh connection carried the request to the server: " << error.what();
  }
  // One handler call shows that the request was not quietly sent again below the retry layer.
  EXPECT_EQ(seen.load(), 1);

  HttpRequest slow = request("GET", server.url("/slow"));
  slow.timeout = std::chrono::milliseconds(300);
  try {
    client.send(slow);
    FAIL() << "the time limit did not apply";
  } catch (const HttpLimitError& error) {
    // When the limit strikes, the handler is still working on the request, so it was delivered.
    EXPECT_FALSE(error.neverReachedServer());
    EXPECT_STREQ(error.what(), "request took longer than 300 ms");
  }

  EXPECT_THROW(
      {
        try {
          // The bracket opens an IPv6 address and is not closed, so the URL cannot be parsed.
          // Nothing is sent, yet the flag stays false, and a repeat would fail in the same way.
          client.send(request("GET", "http://[127.0.0.1/"));
        } catch (const HttpConnectionError& error) {
          EXPECT_FALSE(error.neverReachedServer()) << error.what();
          // Rethrown so that the enclosing EXPECT_THROW still sees the exception after the flag
          // has been checked.
          throw;
        }
      },
      HttpConnectionError);
}

}  // namespace
}  // namespace nightdial
