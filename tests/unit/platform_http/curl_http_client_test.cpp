// The libcurl client against a cpp-httplib server on loopback.

#include <gtest/gtest.h>

#include <curl/curl.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/net/curl_http_client.h"
#include "platform/net/http_clients.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace nightdial {
namespace {

using test::LoopbackServer;

// Drives the libcurl client through real exchanges: handlers registered on a LoopbackServer answer
// it, and the tests compare the returned response, or the thrown error, with what those handlers
// did. An HTTP error status comes back as a response, while transport trouble throws
// HttpConnectionError, a broken time or size limit HttpLimitError, and a malformed request
// std::invalid_argument. The server's request and connection counters show what a response cannot,
// such as connection reuse and where a redirect chain stopped. The TLS test talks to a forked
// openssl process instead, and the final test reads limits from environment variables.
HttpRequest request(std::string method, std::string url) {
  HttpRequest r;
  r.method = std::move(method);
  r.url = std::move(url);
  return r;
}

TEST(CurlHttpClient, ReturnsStatusHeadersAndBinaryBody) {
  LoopbackServer server;
  // The explicit length of 7 keeps the NUL at index 1; built from the literal alone, the string
  // would end there and hold just "a".
  const std::string binary("a\0b\xff\r\nc", 7);
  server.server().Get("/file", [&](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Multi", "one");
    // A second set_header with the same name adds a field in httplib instead of replacing the
    // first, so two X-Multi lines go out.
    res.set_header("X-Multi", "two");
    res.set_header("ETag", "\"v1\"");
    res.set_content(binary, "application/octet-stream");
  });
  CurlHttpClient client;
  const HttpResponse response = client.send(request("GET", server.url("/file")));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.text(), binary);
  // The lookups differ in letter case from the names the server set, because header field names
  // are case-insensitive.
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
  // No handler is registered for /nothing, so the 404 is the server library's own answer, while
  // the 403 comes from the handler above.
  for (auto [path, status] : std::vector<std::pair<std::string, int>>{{"/forbidden", 403}, {"/nothing", 404}}) {
    const HttpResponse response = client.send(request("GET", server.url(path)));
    EXPECT_EQ(response.status, status) << path;
  }
  EXPECT_EQ(client.send(request("GET", server.url("/forbidden"))).text(), "{\"name\":\"ForbiddenHttpError\"}");
}

TEST(CurlHttpClient, SendsEveryMethodWithItsHeadersAndBody) {
  LoopbackServer server;
  // Reports what arrived as method|Content-Type|Content-Length|X-Token|Expect present|body. An
  // absent field reads as an empty string, so "GET|||t|0|" means that neither a type nor a length
  // was sent.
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
  // Large enough that the body cannot go out in one small write. By default libcurl may add
  // "Expect: 100-continue" to big uploads, and the 0 in the expected text requires that this field
  // is absent.
  const std::string big(200000, 'x');
  // The lengths tell an empty body from none: an empty PUT or POST states 0, while DELETE and GET
  // send no Content-Length. The "put" row must arrive as "PUT", since method names are
  // case-sensitive on the wire.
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
    // Rows without a type leave the field unset, so the POST row also checks that libcurl's
    // default form type is not sent in its place.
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
  // httplib answers HEAD through the GET handler and drops the body, so the headers still announce
  // the four bytes of "body". The client must not wait for them.
  server.server().Get("/r", [](const httplib::Request&, httplib::Response& res) { res.set_content("body", "text/plain"); });
  CurlHttpClient client;
  const HttpResponse response = client.send(request("HEAD", server.url("/r")));
  EXPECT_EQ(response.status, 200);
  EXPECT_TRUE(response.body.empty());
  EXPECT_EQ(response.headers.get("Content-Length"), "4");
}

TEST(CurlHttpClient, GetFollowsRedirectsItselfUpToFive) {
  LoopbackServer server;
  server.server().Get("/old", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/new"); });
  server.server().Get("/new", [](const httplib::Request&, httplib::Response& res) { res.set_content("new", "text/plain"); });
  // Counts down one redirect at a time: /chain/5 takes five redirects and six requests to reach
  // "end".
  server.server().Get(R"(/chain/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    const int n = std::stoi(req.matches[1].str());
    if (n == 0) return res.set_content("end", "text/plain");
    res.set_redirect("/chain/" + std::to_string(n - 1), 307);
  });
  CurlHttpClient client;

  HttpResponse moved = client.send(request("GET", server.url("/old")));
  EXPECT_EQ(moved.status, 200);
  EXPECT_EQ(moved.text(), "new");
  EXPECT_EQ(moved.url, server.url("/new"));
  EXPECT_FALSE(moved.headers.contains("Location")) << "only the last answer's fields are kept";

  EXPECT_EQ(client.send(request("GET", server.url("/chain/5"))).text(), "end") << "five redirects are followed";
  // The server's counter runs on through the test, so the chain below is measured as a difference.
  const std::size_t before = server.requests();
  try {
    client.send(request("GET", server.url("/chain/6")));
    FAIL() << "a sixth redirect was followed";
  } catch (const HttpConnectionError& error) {
    EXPECT_EQ(error.code(), CURLE_TOO_MANY_REDIRECTS);
    // The server did answer here, so the failure must not look like a request that can be repeated
    // as undelivered.
    EXPECT_FALSE(error.neverReachedServer());
  }
  // The requests for /chain/6 down to /chain/1 are sent. The answer to /chain/1 is the sixth
  // redirect, so /chain/0 is not requested.
  EXPECT_EQ(server.requests() - before, 6u);
}

TEST(CurlHttpClient, ConnectionFailuresAreConnectionErrors) {
  // The server lives just for the inner block, which leaves a port number that was free a moment
  // ago and that nothing should be listening on.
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

// The client's limit, or the request's own, holds for the whole request,
// redirects included.
TEST(CurlHttpClient, GivesUpAtTheTimeLimit) {
  LoopbackServer server;
  server.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    res.set_content("late", "text/plain");
  });
  // A single hop stays well below the 400 ms limit, but the waits add up: the third one ends at
  // about 450 ms. A limit restarted for each hop would let /hop/5 finish after about 900 ms.
  server.server().Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const int n = std::stoi(req.matches[1].str());
    if (n == 0) return res.set_content("end", "text/plain");
    res.set_redirect("/hop/" + std::to_string(n - 1));
  });
  CurlHttpClient::Options options;
  options.requestTimeout = std::chrono::milliseconds(400);
  CurlHttpClient client(options);
  struct Case {
    std::string path;
    std::chrono::milliseconds own;
    std::string message;
  };
  // A timeout of 0 leaves the client's 400 ms in force, and a positive one replaces it, as the
  // number in the message shows.
  const std::vector<Case> cases = {
      {"/slow", std::chrono::milliseconds(0), "request took longer than 400 ms"},
      {"/slow", std::chrono::milliseconds(200), "request took longer than 200 ms"},
      {"/hop/5", std::chrono::milliseconds(0), "request took longer than 400 ms"},
  };
  for (const auto& c : cases) {
    HttpRequest slow = request("GET", server.url(c.path));
    slow.timeout = c.own;
    const auto start = std::chrono::steady_clock::now();
    try {
      client.send(slow);
      FAIL() << c.path << ": the time limit did not apply";
    } catch (const HttpLimitError& error) {
      EXPECT_EQ(error.code(), CURLE_OPERATION_TIMEDOUT);
      EXPECT_EQ(error.what(), c.message);
    }
    // The bound lies below the handler's 1500 ms, so send must have returned while the server was
    // still asleep.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1200)) << c.path;
  }
  // Four handlers of 150 ms need about 600 ms, more than the client's 400. This passes only if the
  // request's own limit replaces the client's, not if the smaller of the two is taken.
  HttpRequest patient = request("GET", server.url("/hop/3"));
  patient.timeout = std::chrono::seconds(5);
  EXPECT_EQ(client.send(patient).text(), "end") << "a caller that asks for longer gets it";
}

TEST(CurlHttpClient, RefusesRequestsThatCouldInjectOrLeaveHttp) {
  CurlHttpClient client;
  // The expected type is std::invalid_argument, not HttpConnectionError, so these requests must be
  // turned down by a check of their text and not by a failed connection to port 1.
  HttpRequest injected = request("GET", "http://127.0.0.1:1/");
  // Sent as it stands, the CR LF would end the DPoP field and start a second one named X-Evil.
  injected.headers.set("DPoP", "proof\r\nX-Evil: 1");
  EXPECT_THROW(client.send(injected), std::invalid_argument);
  HttpRequest badName = request("GET", "http://127.0.0.1:1/");
  // A colon and a space inside the name would move the boundary between name and value.
  badName.headers.set("X-A: b", "c");
  EXPECT_THROW(client.send(badName), std::invalid_argument);
  // libcurl can also read file URLs, so the client has to check the scheme itself.
  EXPECT_THROW(client.send(request("GET", "file:///etc/passwd")), std::invalid_argument);
  EXPECT_THROW(client.send(request("GET", "http://127.0.0.1:1/\r\nHost: x")), std::invalid_argument);
  // The request line is split at spaces, so a method with a space in it would change how the line
  // is read.
  EXPECT_THROW(client.send(request("GE T", "http://127.0.0.1:1/")), std::invalid_argument);
}

TEST(CurlHttpClient, ReusesOneConnectionAndOpensFreshOnesWhenAsked) {
  LoopbackServer server;
  server.server().Get("/r", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  CurlHttpClient client;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(client.send(request("GET", server.url("/r"))).status, 200);
  EXPECT_EQ(server.connections(), 1u) << "five requests in a row share one kept-alive connection";

  // These requests neither take the kept connection nor share one with each other, which brings
  // the count from 1 to 1 + 3 = 4.
  for (int i = 0; i < 3; ++i) {
    HttpRequest fresh = request("GET", server.url("/r"));
    fresh.persistentConnection = false;
    EXPECT_EQ(client.send(fresh).status, 200);
  }
  EXPECT_EQ(server.connections(), 4u) << "each non-persistent request opens its own connection";

  client.close();
  // The client stays usable after close; it merely has to connect again.
  EXPECT_EQ(client.send(request("GET", server.url("/r"))).status, 200);
  EXPECT_EQ(server.connections(), 5u) << "close drops the kept connections";
}

TEST(CurlHttpClient, ServesConcurrentRequestsFromSeveralThreads) {
  LoopbackServer server;
  server.server().Get(R"(/n/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    // The short wait makes requests from different threads overlap.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    res.set_content(req.matches[1].str(), "text/plain");
  });
  CurlHttpClient client;
  std::atomic<int> right{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        // The number is unique to one request: thread 3 asks for 300 to 309. An answer handed to
        // the wrong thread would not match and would leave the count below 80.
        const std::string n = std::to_string(t * 100 + i);
        if (client.send(request("GET", server.url("/n/" + n))).text() == n) ++right;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(right.load(), 80);
  // With eight threads at most eight requests run at once. The bound of 16 leaves room for timing,
  // yet is far below the 80 connections that no reuse would need.
  EXPECT_LE(server.connections(), 16u) << "finished connections are taken again";
}

// TLS peers are always verified: a server with a certificate no authority
// signed is refused.
TEST(CurlHttpClient, RefusesAnUnverifiedTlsPeer) {
  test::TempDir dir;
  const std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
  // With -x509 the certificate is signed by its own key, so no authority in the system's store
  // vouches for it.
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=localhost -days 1 -keyout " + key +
                           " -out " + cert + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0);
  int port = 0;
  {
    // Borrows a free port from a short-lived server, because openssl must be told its port before
    // it starts.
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
    // Reached only if execlp fails. _exit skips the exit handlers and buffered output that the
    // child copied from the test process.
    _exit(127);
  }
  CurlHttpClient client;
  int code = 0;
  // The openssl server needs a moment before it listens, so refused connections are retried, with
  // up to 100 waits of 50 ms, about five seconds. Another connection error ends the loop and is
  // the result under test.
  for (int attempt = 0; attempt < 100; ++attempt) {
    try {
      client.send(request("GET", "https://localhost:" + std::to_string(port) + "/"));
      // A completed request leaves 0 here, which the final comparison then reports as a failure.
      code = 0;
      break;
    } catch (const HttpConnectionError& error) {
      code = error.code();
      if (code != CURLE_COULDNT_CONNECT) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  kill(pid, SIGTERM);
  // Waiting after the signal reaps the child, so it does not remain as a zombie.
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(code, CURLE_PEER_FAILED_VERIFICATION);
}

// The body cap: an announced body over it is refused before a byte of it is
// read; a body of unknown size is cut off as soon as it passes the cap; a
// HEAD's Content-Length is no body; the request's own cap wins.
TEST(CurlHttpClient, RefusesABodyOverTheCapAndStopsReadingIt) {
  LoopbackServer server;
  // Counts the bytes handed to the sink. It is atomic because the handlers run on server threads
  // while the test resets and reads it.
  std::atomic<size_t> served{0};
  auto provide = [&served](httplib::DataSink& sink) {
    static const std::string block(64 * 1024, 'b');
    served += block.size();
    return sink.write(block.data(), block.size());
  };
  server.server().Get("/announced", [&](const httplib::Request&, httplib::Response& res) {
    // The fixed size makes httplib send Content-Length: 50000000, so the headers alone reveal that
    // the cap is exceeded.
    res.set_content_provider(50'000'000, "application/octet-stream",
                             [provide](size_t, size_t, httplib::DataSink& sink) { return provide(sink); });
  });
  server.server().Get("/chunked", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream",
                                     [provide, &served](size_t, httplib::DataSink& sink) {
                                       // Ends the otherwise endless stream after 50 MB, so a
                                       // client that did not stop reading would fail the test
                                       // instead of hanging it.
                                       if (served > 50'000'000) return false;
                                       return provide(sink);
                                     });
  });
  server.server().Get("/small", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(1000, 's'), "text/plain");
  });
  CurlHttpClient::Options options;
  options.maxBodyBytes = 1'000'000;
  CurlHttpClient client(options);

  for (const std::string path : {"/announced", "/chunked"}) {
    served = 0;
    try {
      client.send(request("GET", server.url(path)));
      FAIL() << path << " was accepted";
    } catch (const HttpLimitError& error) {
      EXPECT_STREQ(error.what(), "response body exceeds the limit of 1000000 bytes") << path;
      EXPECT_EQ(error.code(), CURLE_FILESIZE_EXCEEDED);
      EXPECT_FALSE(error.neverReachedServer());
    }
    // The server can fill socket buffers before it notices that the client has gone, so the bound
    // is well above the 1 MB cap but still far below 50 MB.
    EXPECT_LT(served.load(), 20'000'000u) << path << ": the transfer stopped early";
  }
  const HttpResponse head = client.send(request("HEAD", server.url("/announced")));
  EXPECT_EQ(head.status, 200) << "a HEAD's Content-Length announces no body";

  HttpRequest tight = request("GET", server.url("/small"));
  // The client's own cap of 1000000 would accept this 1000-byte body, so the refusal must come
  // from the request's 999.
  tight.maxBodyBytes = 999;
  EXPECT_THROW(client.send(tight), HttpLimitError);
  tight.maxBodyBytes = 1000;
  EXPECT_EQ(client.send(tight).body.size(), 1000u) << "a body of exactly the cap is accepted";
}

TEST(HttpClients, LimitsComeFromTheSettings) {
  struct Case {
    const char* timeout;
    const char* maxBody;
    std::chrono::milliseconds expectedTimeout;
    std::uint64_t expectedMaxBody;
  };
  // Text that is not wholly a positive number in range falls back to the defaults of 60 seconds
  // and 64 * 1024 * 1024 = 67108864 bytes. That covers zero, a negative, an exponent, trailing
  // letters and a number beyond 64 bits.
  const std::vector<Case> cases = {
      {nullptr, nullptr, std::chrono::seconds(60), 67108864},
      {"2", "1000", std::chrono::seconds(2), 1000},
      {"0", "-5", std::chrono::seconds(60), 67108864},
      {"ten", "1e9", std::chrono::seconds(60), 67108864},
      {"99999999999999999999", "2x", std::chrono::seconds(60), 67108864},
  };
  for (const auto& c : cases) {
    // A null entry unsets the variable, since otherwise the value from an earlier row would still
    // be in force.
    if (c.timeout) setenv("NIGHTDIAL_HTTP_TIMEOUT", c.timeout, 1); else unsetenv("NIGHTDIAL_HTTP_TIMEOUT");
    if (c.maxBody) setenv("NIGHTDIAL_HTTP_MAX_BODY", c.maxBody, 1); else unsetenv("NIGHTDIAL_HTTP_MAX_BODY");
    const auto options = httpOptionsFromSettings();
    EXPECT_EQ(options.requestTimeout, c.expectedTimeout) << (c.timeout ? c.timeout : "unset");
    EXPECT_EQ(options.maxBodyBytes, c.expectedMaxBody) << (c.maxBody ? c.maxBody : "unset");
  }
  // The environment belongs to the whole process, so the variables are removed before other code
  // reads them.
  unsetenv("NIGHTDIAL_HTTP_TIMEOUT");
  unsetenv("NIGHTDIAL_HTTP_MAX_BODY");
  EXPECT_TRUE(makeHttpClients().shared);
}

}  // namespace
}  // namespace nightdial
