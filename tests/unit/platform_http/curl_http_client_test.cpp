// The libcurl client against a cpp-httplib server on loopback.

#include <gtest/gtest.h>

#include <curl/curl.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/net/curl_http_client.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace nightdial {
namespace {

using test::LoopbackServer;

HttpRequest request(std::string method, std::string url) {
  HttpRequest r;
  r.method = std::move(method);
  r.url = std::move(url);
  return r;
}

TEST(CurlHttpClient, ReturnsStatusHeadersAndBinaryBody) {
  LoopbackServer server;
  const std::string binary("a\0b\xff\r\nc", 7);
  server.server().Get("/file", [&](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Multi", "one");
    res.set_header("X-Multi", "two");
    res.set_header("ETag", "\"v1\"");
    res.set_content(binary, "application/octet-stream");
  });
  CurlHttpClient client;
  const HttpResponse response = client.send(request("GET", server.url("/file")));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.text(), binary);
  EXPECT_EQ(response.headers.get("content-type"), "application/octet-stream");
  EXPECT_EQ(response.headers.get("ETAG"), "\"v1\"");
  EXPECT_EQ(response.headers.getAll("x-multi"), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(response.headers.get("X-Missing"), std::nullopt);
  EXPECT_EQ(response.url, server.url("/file"));
}

TEST(CurlHttpClient, ErrorStatusesAreAnswersNotFailures) {
  LoopbackServer server;
  server.server().Get("/forbidden", [](const httplib::Request&, httplib::Response& res) {
    res.status = 403;
    res.set_content("{\"name\":\"ForbiddenHttpError\"}", "application/json");
  });
  CurlHttpClient client;
  for (auto [path, status] : std::vector<std::pair<std::string, int>>{{"/forbidden", 403}, {"/nothing", 404}}) {
    const HttpResponse response = client.send(request("GET", server.url(path)));
    EXPECT_EQ(response.status, status) << path;
  }
  EXPECT_EQ(client.send(request("GET", server.url("/forbidden"))).text(), "{\"name\":\"ForbiddenHttpError\"}");
}

TEST(CurlHttpClient, SendsEveryMethodWithItsHeadersAndBody) {
  LoopbackServer server;
  auto echo = [](const httplib::Request& req, httplib::Response& res) {
    std::string text = req.method + "|" + req.get_header_value("Content-Type") + "|" +
                       req.get_header_value("Content-Length") + "|" + req.get_header_value("X-Token") + "|" +
                       std::to_string(req.has_header("Expect")) + "|" + req.body;
    res.set_content(text, "text/plain");
  };
  server.server().Put("/r", echo);
  server.server().Post("/r", echo);
  server.server().Patch("/r", echo);
  server.server().Delete("/r", echo);
  server.server().Get("/r", echo);
  CurlHttpClient client;

  struct Case {
    std::string method, contentType, body, expected;
  };
  const std::string big(200000, 'x');
  const std::vector<Case> cases = {
      {"PUT", "text/turtle", "<a> <b> <c>.", "PUT|text/turtle|12|t|0|<a> <b> <c>."},
      {"put", "text/turtle", "", "PUT|text/turtle|0|t|0|"},
      {"POST", "", "", "POST||0|t|0|"},
      {"PATCH", "application/sparql-update", "INSERT DATA {}", "PATCH|application/sparql-update|14|t|0|INSERT DATA {}"},
      {"DELETE", "*/*", "", "DELETE|*/*||t|0|"},
      {"GET", "", "", "GET|||t|0|"},
      {"PUT", "application/octet-stream", big, "PUT|application/octet-stream|200000|t|0|" + big},
  };
  for (const auto& c : cases) {
    HttpRequest r = request(c.method, server.url("/r"));
    if (!c.contentType.empty()) r.headers.set("Content-Type", c.contentType);
    r.headers.set("X-Token", "t");
    r.body = bodyFromText(c.body);
    const HttpResponse response = client.send(r);
    EXPECT_EQ(response.status, 200) << c.method;
    EXPECT_EQ(response.text(), c.expected) << c.method << " " << c.contentType;
  }
}

TEST(CurlHttpClient, HeadHasNoBody) {
  LoopbackServer server;
  server.server().Get("/r", [](const httplib::Request&, httplib::Response& res) { res.set_content("body", "text/plain"); });
  CurlHttpClient client;
  const HttpResponse response = client.send(request("HEAD", server.url("/r")));
  EXPECT_EQ(response.status, 200);
  EXPECT_TRUE(response.body.empty());
  EXPECT_EQ(response.headers.get("Content-Length"), "4");
}

TEST(CurlHttpClient, FollowsRedirectsOnlyWhenAsked) {
  LoopbackServer server;
  server.server().Get("/old", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/new"); });
  server.server().Get("/new", [](const httplib::Request&, httplib::Response& res) { res.set_content("new", "text/plain"); });
  server.server().Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
  CurlHttpClient client;

  HttpResponse stay = client.send(request("GET", server.url("/old")));
  EXPECT_EQ(stay.status, 302);
  EXPECT_EQ(stay.headers.get("location"), "/new");

  HttpRequest follow = request("GET", server.url("/old"));
  follow.followRedirects = true;
  HttpResponse moved = client.send(follow);
  EXPECT_EQ(moved.status, 200);
  EXPECT_EQ(moved.text(), "new");
  EXPECT_EQ(moved.url, server.url("/new"));
  EXPECT_FALSE(moved.headers.contains("Location")) << "only the last answer's fields are kept";

  HttpRequest loop = request("GET", server.url("/loop"));
  loop.followRedirects = true;
  loop.maxRedirects = 3;
  try {
    client.send(loop);
    FAIL() << "a redirect loop was followed for ever";
  } catch (const HttpConnectionError& error) {
    EXPECT_EQ(error.code(), CURLE_TOO_MANY_REDIRECTS);
  }
  EXPECT_EQ(server.requests(), 1u + 2u + 4u);
}

TEST(CurlHttpClient, ConnectionFailuresAreConnectionErrors) {
  int freePort = 0;
  {
    LoopbackServer gone;
    freePort = gone.port();
  }
  CurlHttpClient client;
  try {
    client.send(request("GET", "http://127.0.0.1:" + std::to_string(freePort) + "/"));
    FAIL() << "connecting to a closed port succeeded";
  } catch (const HttpConnectionError& error) {
    EXPECT_EQ(error.code(), CURLE_COULDNT_CONNECT);
    EXPECT_NE(std::string(error.what()).find("Couldn't connect to server"), std::string::npos) << error.what();
  }
}

TEST(CurlHttpClient, GivesUpAfterTheRequestTimeout) {
  LoopbackServer server;
  server.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    res.set_content("late", "text/plain");
  });
  CurlHttpClient client;
  HttpRequest slow = request("GET", server.url("/slow"));
  slow.timeout = std::chrono::milliseconds(200);
  try {
    client.send(slow);
    FAIL() << "the timeout did not apply";
  } catch (const HttpConnectionError& error) {
    EXPECT_EQ(error.code(), CURLE_OPERATION_TIMEDOUT);
  }
}

TEST(CurlHttpClient, RefusesRequestsThatCouldInjectOrLeaveHttp) {
  CurlHttpClient client;
  HttpRequest injected = request("GET", "http://127.0.0.1:1/");
  injected.headers.set("DPoP", "proof\r\nX-Evil: 1");
  EXPECT_THROW(client.send(injected), std::invalid_argument);
  HttpRequest badName = request("GET", "http://127.0.0.1:1/");
  badName.headers.set("X-A: b", "c");
  EXPECT_THROW(client.send(badName), std::invalid_argument);
  EXPECT_THROW(client.send(request("GET", "file:///etc/passwd")), std::invalid_argument);
  EXPECT_THROW(client.send(request("GET", "http://127.0.0.1:1/\r\nHost: x")), std::invalid_argument);
  EXPECT_THROW(client.send(request("GE T", "http://127.0.0.1:1/")), std::invalid_argument);
}

TEST(CurlHttpClient, ReusesOneConnectionAndOpensFreshOnesWhenAsked) {
  LoopbackServer server;
  server.server().Get("/r", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  CurlHttpClient client;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(client.send(request("GET", server.url("/r"))).status, 200);
  EXPECT_EQ(server.connections(), 1u) << "five requests in a row share one kept-alive connection";

  for (int i = 0; i < 3; ++i) {
    HttpRequest fresh = request("GET", server.url("/r"));
    fresh.persistentConnection = false;
    EXPECT_EQ(client.send(fresh).status, 200);
  }
  EXPECT_EQ(server.connections(), 4u) << "each non-persistent request opens its own connection";

  client.close();
  EXPECT_EQ(client.send(request("GET", server.url("/r"))).status, 200);
  EXPECT_EQ(server.connections(), 5u) << "close drops the kept connections";
}

TEST(CurlHttpClient, ServesConcurrentRequestsFromSeveralThreads) {
  LoopbackServer server;
  server.server().Get(R"(/n/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    res.set_content(req.matches[1].str(), "text/plain");
  });
  CurlHttpClient client;
  std::atomic<int> right{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(t * 100 + i);
        if (client.send(request("GET", server.url("/n/" + n))).text() == n) ++right;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(right.load(), 80);
  EXPECT_LE(server.connections(), 16u) << "finished connections are taken again";
}

// TLS peers are always verified: a server with a certificate no authority
// signed is refused.
TEST(CurlHttpClient, RefusesAnUnverifiedTlsPeer) {
  test::TempDir dir;
  const std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=localhost -days 1 -keyout " + key +
                           " -out " + cert + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0);
  int port = 0;
  {
    LoopbackServer probe;
    port = probe.port();
  }
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const std::string accept = "127.0.0.1:" + std::to_string(port);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execlp("openssl", "openssl", "s_server", "-quiet", "-accept", accept.c_str(), "-cert", cert.c_str(), "-key",
           key.c_str(), "-www", static_cast<char*>(nullptr));
    _exit(127);
  }
  CurlHttpClient client;
  int code = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    try {
      client.send(request("GET", "https://localhost:" + std::to_string(port) + "/"));
      code = 0;
      break;
    } catch (const HttpConnectionError& error) {
      code = error.code();
      if (code != CURLE_COULDNT_CONNECT) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(code, CURLE_PEER_FAILED_VERIFICATION);
}

}  // namespace
}  // namespace nightdial
