// Request latency of the libcurl client on loopback: GET of a small
// resource over a kept-alive connection versus a fresh connection each time.
// The ratio of the two means is what connection reuse saves per request.

#include <benchmark/benchmark.h>

#include <stdexcept>

#include "platform/net/curl_http_client.h"
#include "tests/support/loopback_server.h"

namespace nightdial {
namespace {

/// The server lives for the whole run; it serves a Turtle document of the
/// size of a small key file.
test::LoopbackServer& server() {
  static test::LoopbackServer* s = [] {
    auto* created = new test::LoopbackServer();
    created->server().Get("/alice/nightdial/encryption/enc-keys.ttl",
                          [](const httplib::Request&, httplib::Response& res) {
                            res.set_content(std::string(600, 'k'), "text/turtle");
                          });
    return created;
  }();
  return *s;
}

void getSmallResource(benchmark::State& state, bool persistent) {
  CurlHttpClient client;
  HttpRequest request;
  request.url = server().url("/alice/nightdial/encryption/enc-keys.ttl");
  request.persistentConnection = persistent;
  request.headers.set("Accept", "*/*");
  client.send(request);  // the reused case starts with its connection open
  for (auto _ : state) {
    const HttpResponse response = client.send(request);
    if (response.status != 200) throw std::runtime_error("unexpected status");
    benchmark::DoNotOptimize(response.body.data());
  }
}

void BM_GetReusedConnection(benchmark::State& state) { getSmallResource(state, true); }
void BM_GetFreshConnection(benchmark::State& state) { getSmallResource(state, false); }

BENCHMARK(BM_GetReusedConnection)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_GetFreshConnection)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace nightdial
