// The server clock's real HEAD request against a loopback server whose
// clock runs an hour ahead.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>

#include "auth/http_server_date_fetch.h"
#include "auth/server_clock.h"
#include "platform/net/curl_http_client.h"
#include "tests/support/loopback_server.h"

namespace nightdial {
namespace {

std::string httpDate(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
  return text;
}

TEST(ServerClockHttp, MeasuresTheOffsetWithOneHeadPerInterval) {
  test::LoopbackServer server;
  int heads = 0;
  server.server().Get("/", [&](const httplib::Request& request, httplib::Response& response) {
    if (request.method == "HEAD") ++heads;
    response.set_header("Date", httpDate(std::chrono::system_clock::now() + std::chrono::hours(1)));
    response.set_content("", "text/plain");
  });

  ServerClock clock(std::shared_ptr<HttpClient>(std::make_shared<CurlHttpClient>()));
  clock.syncWith(server.url("/"));
  const auto offset = clock.offset();
  EXPECT_GT(offset, std::chrono::minutes(59));
  EXPECT_LT(offset, std::chrono::minutes(61));
  EXPECT_EQ(heads, 1);
  clock.syncWith(server.url("/"));
  EXPECT_EQ(heads, 1);
}

TEST(ServerClockHttp, NoServerKeepsTheDeviceClock) {
  int port;
  {
    test::LoopbackServer gone;
    port = gone.port();
  }
  ServerClock clock(httpServerDateFetch(std::make_shared<CurlHttpClient>()));
  clock.syncWith("http://127.0.0.1:" + std::to_string(port) + "/");
  EXPECT_EQ(clock.offset(), std::chrono::milliseconds(0));
}

// The process-wide clock builds no HTTP client of its own: it reads a
// server's clock only once it is handed one.
TEST(ServerClockHttp, TheSharedClockUsesTheClientHandedIn) {
  test::LoopbackServer server;
  int heads = 0;
  server.server().Get("/", [&](const httplib::Request& request, httplib::Response& response) {
    if (request.method == "HEAD") ++heads;
    response.set_header("Date", httpDate(std::chrono::system_clock::now() + std::chrono::hours(1)));
    response.set_content("", "text/plain");
  });
  ServerClock& clock = ServerClock::shared();
  clock.syncWith(server.url("/"));
  EXPECT_EQ(heads, 0);
  EXPECT_EQ(clock.offset(), std::chrono::milliseconds(0));
  clock.setHttpClient(std::make_shared<CurlHttpClient>());
  clock.syncWith(server.url("/"));
  EXPECT_EQ(heads, 1);
  EXPECT_GT(clock.offset(), std::chrono::minutes(59));
  clock.setHttpClient(nullptr);
}

}  // namespace
}  // namespace nightdial
