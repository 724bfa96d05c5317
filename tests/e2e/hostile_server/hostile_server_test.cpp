// The Pod REST client and the HTTP client under it against loopback servers
// that misbehave: server errors, resets part-way through a body, bodies
// trickled or far too large, stalls, and redirects to the same or another
// origin. Limits are set through the settings, as in the app.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/net/http_clients.h"
#include "pod/base/pod_exceptions.h"
#include "platform/net/retry_idle_connection_client.h"
#include "pod/http/rest_client.h"
#include "tests/support/loopback_server.h"

namespace nightdial {
namespace {

using Clock = std::chrono::steady_clock;
using test::LoopbackServer;

/// Hands out the token "tok" and a proof naming the method and URL it was
/// made for.
class NamingTokens : public PodTokenSource {
 public:
  // The proof repeats the exact method and URL passed in, so a test that reads it back from the
  // DPoP field can tell which request it was made for; one reused after a redirect would still
  // name the old URL.
  RequestTokens tokensFor(const std::string& url, const std::string& method) override {
    return {"tok", "proof-for-" + method + "-" + url};
  }
};

/// The Pod's client as the app builds it: the process's shared client
/// (limits from the settings) under the Pod's retry. Each test has its own,
/// which goes with the test's local variables (and closes its connections
/// before the servers stop).
std::shared_ptr<HttpClient> podClient(const char* timeoutSeconds = "2") {
  // The environment belongs to the whole process and outlives a test, so every call sets the time
  // limit anew and drops any body cap override. The tests that expect the cap of 67108864 bytes
  // depend on that.
  setenv("NIGHTDIAL_HTTP_TIMEOUT", timeoutSeconds, 1);
  unsetenv("NIGHTDIAL_HTTP_MAX_BODY");
  // The transport is made once, when the lambda is created, and the same pointer is returned at
  // every call, so it lives as long as the client that holds the lambda.
  return std::make_shared<RetryIdleConnectionClient>([transport = makeHttpClients().shared] { return transport; });
}

// Takes a share of the client, so a test that also sends plain requests can keep its own pointer
// and use the same client for both.
PodRestClient restClient(std::shared_ptr<HttpClient> http) {
  return PodRestClient(std::make_shared<NamingTokens>(), std::move(http));
}

/// Records the credential fields of every request it gets.
struct RecordingServer {
  RecordingServer() {
    // Runs on the server's threads while the test's thread may be reading the list, hence the lock
    // here and in requests().
    auto record = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      // Both field names are written even when the request lacks them: a missing field reads as
      // empty text, so a request without credentials is recorded as "GET /target auth= dpop=".
      seen.push_back(req.method + " " + req.path + " auth=" + req.get_header_value("Authorization") +
                     " dpop=" + req.get_header_value("DPoP"));
      res.set_content("other host's body", "text/plain");
    };
    server.server().Get(".*", record);
    server.server().Put(".*", record);
  }
  // Returns a copy made under the lock, so the caller can compare or index it while the server may
  // still be adding entries.
  std::vector<std::string> requests() {
    std::lock_guard lock(mutex);
    return seen;
  }
  LoopbackServer server;
  std::mutex mutex;
  std::vector<std::string> seen;
};

TEST(HostileServer, AServerErrorIsReportedAndNotRetried) {
  LoopbackServer server;
  server.server().Get("/a.ttl", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("boom", "text/plain");
  });
  auto rest = restClient(podClient());
  try {
    rest.getResource(server.url("/a.ttl"));
    FAIL() << "a 500 was taken as the resource";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "Failed to get resource " + server.url("/a.ttl") + " (HTTP 500)");
  }
  // The count is what shows that neither the REST client nor the retry client under it sent the
  // request again; the error text alone would be the same after a second 500.
  EXPECT_EQ(server.requests(), 1u);
}

TEST(HostileServer, AResetPartWayThroughTheBodyFailsOnceAndKeepsNothing) {
  LoopbackServer server;
  server.server().Get("/a.ttl", [&](const httplib::Request& req, httplib::Response& res) {
    // Announces 100000 bytes but hands over only the first 1000 before the reset, so the client is
    // left with a good status and a hundredth of the body.
    res.set_content_provider(100000, "text/turtle", [&server, &req](size_t, size_t, httplib::DataSink& sink) {
      const std::string part(1000, 'x');
      sink.write(part.data(), part.size());
      // Gives the first part time to reach the client. Without the pause the reset could overtake
      // it and look like a connection that failed before any answer, which is a different case for
      // a retry.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      server.resetConnection(req);
      return false;
    });
  });
  auto rest = restClient(podClient());
  EXPECT_THROW(rest.getResource(server.url("/a.ttl")), HttpConnectionError);
  EXPECT_EQ(server.requests(), 1u) << "the server had answered part of it: not sent again";
}

/// Serves `total` bytes four at a time, one piece every 250 ms, until the
/// client goes or the server stops; with `announce` the Content-Length says
/// `total`, else the body is chunked.
void trickle(LoopbackServer& server, const std::string& path, size_t total, bool announce,
             std::atomic<bool>& stop) {
  // The flag is captured by reference, so setting it in the test also ends a response that is
  // already being sent.
  server.server().Get(path, [total, announce, &stop](const httplib::Request&, httplib::Response& res) {
    auto piece = [&stop](httplib::DataSink& sink) {
      // Five naps of 50 ms make up the 250 ms, so that a stop is noticed within one nap. At 16
      // bytes a second the connection is never silent for long, so only a limit on the whole
      // request can end it.
      for (int i = 0; i < 5 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      // Returning false ends the response: on a stop, when the client has gone, or when the write
      // fails.
      return !stop && sink.is_writable() && sink.write("abcd", 4);
    };
    if (announce)
      res.set_content_provider(total, "application/octet-stream",
                               [piece](size_t, size_t, httplib::DataSink& sink) { return piece(sink); });
    else
      res.set_chunked_content_provider("application/octet-stream",
                                       [piece](size_t, httplib::DataSink& sink) { return piece(sink); });
  });
}

TEST(HostileServer, ATrickledBodyEndsAtTheLimits) {
  LoopbackServer server;
  std::atomic<bool> stop{false};
  trickle(server, "/huge", 2'000'000'000, true, stop);
  trickle(server, "/endless", 0, false, stop);
  auto rest = restClient(podClient("2"));

  auto start = Clock::now();
  try {
    rest.getResource(server.url("/huge"));
    FAIL() << "a 2 GB body was accepted";
  } catch (const HttpLimitError& error) {
    // 67108864 is 64 * 1024 * 1024, the cap in force when the settings name no other.
    EXPECT_STREQ(error.what(), "response body exceeds the limit of 67108864 bytes");
  }
  // In one second the server sends about 16 bytes, so a refusal this early cannot come from
  // counting what arrived.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1)) << "refused from its Content-Length, before the body";

  start = Clock::now();
  try {
    rest.getResource(server.url("/endless"));
    FAIL() << "an endless body was accepted";
  } catch (const HttpLimitError& error) {
    EXPECT_STREQ(error.what(), "request took longer than 2 s");
  }
  const auto took = Clock::now() - start;
  // The lower bound shows that the limit itself ended the request. The upper one rules out a
  // second try, which would run into its own 2 s and end near 4 s.
  EXPECT_GE(took, std::chrono::milliseconds(1900));
  EXPECT_LT(took, std::chrono::milliseconds(3500)) << "ends at the first limit, not retried";
  // One request for each of the two paths.
  EXPECT_EQ(server.requests(), 2u);
  stop = true;
}

TEST(HostileServer, AStalledGetEndsAtTheFirstLimitAndIsNotRetried) {
  LoopbackServer server;
  std::atomic<bool> stop{false};
  server.server().Get("/stall", [&stop](const httplib::Request&, httplib::Response& res) {
    // Promises 1000 bytes and writes none. The loop would hold the connection for up to 10 s (200
    // naps of 50 ms), far beyond the client's limit of 1 s.
    res.set_content_provider(1000, "text/turtle", [&stop](size_t, size_t, httplib::DataSink&) {
      for (int i = 0; i < 200 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      return false;
    });
  });
  auto rest = restClient(podClient("1"));
  const auto start = Clock::now();
  EXPECT_THROW(rest.getResource(server.url("/stall")), HttpLimitError);
  // A second try would also end after about 2 s, inside this bound, so it is the request count
  // below that shows there was none.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2500));
  EXPECT_EQ(server.requests(), 1u);
  stop = true;
}

// The memory of the process that reads: a child process makes the request,
// so that its peak resident size is its own.
TEST(HostileServer, AHundredMegabyteBodyIsRefusedAtTheCapWithoutBeingHeld) {
  // About half as much again as the cap of 67108864 bytes, so a client that enforces the cap stops
  // well before the end.
  constexpr size_t total = 100'000'000;
  LoopbackServer server;
  std::atomic<size_t> served{0};
  server.server().Get("/big.bin", [&served](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(total, "application/octet-stream",
                             [&served](size_t offset, size_t length, httplib::DataSink& sink) {
                               // One block serves every piece, so the server does not build the
                               // whole body in memory either.
                               static const std::string block(64 * 1024, 'b');
                               // The length is what remains of the body, so the last piece is
                               // shorter: after 1525 full blocks of 65536 bytes, 57600 are left.
                               const size_t n = std::min(length, block.size());
                               served += n;
                               (void)offset;
                               return sink.write(block.data(), n);
                             });
  });
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  // The child has a copy of the memory but only the thread that called fork, so the server keeps
  // running in the parent and the child reaches it over loopback.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(pipeFds[0]);
    std::string outcome;
    try {
      // Long enough that the size cap, not the time limit, ends the request. Set in the child, it
      // leaves the parent's environment as it was.
      setenv("NIGHTDIAL_HTTP_TIMEOUT", "20", 1);
      auto rest = restClient(makeHttpClients().shared);
      outcome = "got " + std::to_string(rest.getResource(server.url("/big.bin")).size()) + " bytes";
    } catch (const std::exception& error) {
      outcome = error.what();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // The number goes first because the outcome text has blanks of its own; the parent splits at
    // the first one. On Linux ru_maxrss is in KiB.
    outcome = std::to_string(usage.ru_maxrss) + " " + outcome;
    (void)!write(pipeFds[1], outcome.data(), outcome.size());
    close(pipeFds[1]);
    // Leaves without running destructors or exit handlers. The child holds copies of the server
    // and of the test framework's state, and a normal exit could wait for server threads that do
    // not exist here.
    _exit(0);
  }
  // The parent's own copy of the write end must be closed, or the read loop below would never see
  // the end of the pipe.
  close(pipeFds[1]);
  std::string report;
  char buffer[512];
  // Reads until the child closes its end, and only then waits for it, so the child cannot block on
  // a full pipe while the parent waits.
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof(buffer))) > 0;) report.append(buffer, n);
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << report;
  const auto space = report.find(' ');
  ASSERT_NE(space, std::string::npos) << report;
  const long peakKiB = std::stol(report.substr(0, space));
  EXPECT_EQ(report.substr(space + 1), "response body exceeds the limit of 67108864 bytes");
  // The whole body is 97656 KiB on its own, so a process that held all of it would have little
  // over 2 MiB left under this bound for everything else.
  EXPECT_LT(peakKiB, 100 * 1000) << "peak resident size of the reading process in KiB";
  std::cout << "peak resident size of the reading process: " << peakKiB / 1024 << " MiB\n";
}

TEST(HostileServer, ARedirectToAnotherPortCarriesNoCredential) {
  LoopbackServer home;
  RecordingServer other;
  std::atomic<int> resets{0};
  home.server().Get("/moved", [&](const httplib::Request&, httplib::Response& res) {
    res.set_redirect(other.server.url("/target"), 301);
  });
  // The first request's connection is reset; a client that retried it
  // would meet the redirect on its second try.
  home.server().Get("/flaky", [&](const httplib::Request& req, httplib::Response& res) {
    // The counter is raised by every request, so only the first one is reset and any later one
    // gets the redirect.
    if (resets++ == 0) return home.resetConnection(req);
    res.set_redirect(other.server.url("/target"), 301);
  });
  // Kept apart from the REST client so that the requests further down can go through the same HTTP
  // client without its tokens.
  auto http = podClient();
  auto rest = restClient(http);

  // An authenticated read stops at the redirect and reports it.
  try {
    rest.getResource(home.url("/moved"));
    FAIL() << "another host's body was taken as the resource";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "Failed to get resource " + home.url("/moved") + " (HTTP 301)");
  }
  // Either failure will do here: the reset reported as it is, or a retry that stops at the 301.
  // What must not happen is that a body comes back.
  EXPECT_ANY_THROW(rest.getResource(home.url("/flaky")));
  HttpRequest withToken;
  withToken.url = home.url("/moved");
  withToken.headers.set("Authorization", "Bearer secret");
  EXPECT_EQ(http->send(withToken).status, 301) << "a credential field alone keeps the request at home";
  // The message is built only if the expectation fails, and then the list has a first entry to
  // show.
  EXPECT_TRUE(other.requests().empty()) << other.requests()[0];

  // An unauthenticated read (a WebID profile, a discovery document)
  // follows it.
  HttpRequest anonymous;
  anonymous.url = home.url("/moved");
  anonymous.headers.set("Accept", "text/turtle");
  // Same client and same URL as the request before; only the missing credential field makes the
  // difference between stopping and following.
  const HttpResponse response = http->send(anonymous);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.text(), "other host's body");
  // The response carries the URL it finally came from, not the one that was asked for.
  EXPECT_EQ(response.url, other.server.url("/target"));
  // The exact list also proves that none of the earlier reads arrived here late.
  EXPECT_EQ(other.requests(), (std::vector<std::string>{"GET /target auth= dpop="}));
}

TEST(HostileServer, ARedirectedWriteIsAFailureAndSendsNothingElsewhere) {
  LoopbackServer home;
  RecordingServer other;
  std::atomic<int> resets{0};
  std::atomic<int> sameOriginTargets{0};
  home.server().Put("/away.ttl", [&](const httplib::Request&, httplib::Response& res) {
    // By the HTTP standard 307 and 308 keep the method and body, so a client that followed them
    // would repeat the whole PUT at the new address.
    res.set_redirect(other.server.url("/away.ttl"), 307);
  });
  home.server().Put("/here.ttl", [&](const httplib::Request&, httplib::Response& res) {
    // A relative target stays within the origin: a write is not to follow even that, although a
    // read does.
    res.set_redirect("/there.ttl", 308);
  });
  home.server().Put("/there.ttl", [&](const httplib::Request&, httplib::Response& res) {
    ++sameOriginTargets;
    res.status = 201;
  });
  home.server().Put("/flaky.ttl", [&](const httplib::Request& req, httplib::Response& res) {
    if (resets++ == 0) return home.resetConnection(req);
    res.set_redirect(other.server.url("/flaky.ttl"), 301);
  });
  auto rest = restClient(podClient());
  // First, so that it goes out on a fresh connection.
  EXPECT_THROW(rest.createResource(home.url("/flaky.ttl"), "<#a> <#b> <#c>."), HttpConnectionError)
      << "a reset of a fresh connection may come after the server acted: not sent again";
  for (const std::string path : {"/away.ttl", "/here.ttl"}) {
    try {
      rest.createResource(home.url(path), "<#a> <#b> <#c>.");
      FAIL() << "a redirected PUT was reported as written: " << path;
    } catch (const std::runtime_error& error) {
      // Only the start of the text is fixed, up to the URL that was asked for; it must name that
      // one and not the redirect's target.
      EXPECT_TRUE(std::string(error.what()).starts_with("Failed to create resource!\nURL: " + home.url(path)))
          << error.what();
    }
  }
  EXPECT_EQ(sameOriginTargets.load(), 0);
  EXPECT_TRUE(other.requests().empty()) << other.requests()[0];
}

TEST(HostileServer, AGetRedirectedWithinTheOriginCarriesAFreshProofForItsOwnUrl) {
  LoopbackServer server;
  std::mutex mutex;
  std::vector<std::string> proofs;
  server.server().Get("/old.ttl", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("/step.ttl", 302);
  });
  server.server().Get("/step.ttl", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("/new.ttl", 307);
  });
  server.server().Get("/new.ttl", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<#a> <#b> <#c>.", "text/turtle");
  });
  // Runs before any route, so one handler records all three hops; returning Unhandled lets the
  // request go on to its own route.
  server.server().set_pre_routing_handler([&](const httplib::Request& req, httplib::Response&) {
    std::lock_guard lock(mutex);
    proofs.push_back(req.path + " " + req.get_header_value("Authorization") + " " + req.get_header_value("DPoP"));
    return httplib::Server::HandlerResponse::Unhandled;
  });
  auto rest = restClient(podClient());
  const HttpBody body = rest.getResource(server.url("/old.ttl"));
  EXPECT_EQ(std::string(body.begin(), body.end()), "<#a> <#b> <#c>.");
  // The token stays the same over the hops while the proof changes with each URL. Comparing the
  // whole list also fixes the order and rules out an extra request.
  EXPECT_EQ(proofs, (std::vector<std::string>{
                        "/old.ttl DPoP tok proof-for-GET-" + server.url("/old.ttl"),
                        "/step.ttl DPoP tok proof-for-GET-" + server.url("/step.ttl"),
                        "/new.ttl DPoP tok proof-for-GET-" + server.url("/new.ttl"),
                    }));
}

}  // namespace
}  // namespace nightdial
