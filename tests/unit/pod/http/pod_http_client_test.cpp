// The Pod layer's shared HTTP client over the transport handed in.

#include <gtest/gtest.h>

#include <atomic>

#include "pod/http/pod_http_client.h"

namespace nightdial {
namespace {

class CountingClient : public HttpClient {
 public:
  HttpResponse send(const HttpRequest& request) override {
    ++sent;
    HttpResponse r;
    r.status = 204;
    r.url = request.url;
    return r;
  }
  void close() override { ++closes; }
  std::atomic<int> sent{0}, closes{0};
};

TEST(PodHttpClient, IsSharedUntilClosedAndGoesOutOnTheTransportHandedIn) {
  setPodHttpTransport(nullptr);
  EXPECT_THROW(podHttpClient(), std::runtime_error) << "no transport, no client of its own";

  auto transport = std::make_shared<CountingClient>();
  setPodHttpTransport(transport);
  auto first = podHttpClient();
  EXPECT_EQ(podHttpClient(), first);
  HttpRequest request;
  request.url = "http://127.0.0.1:1/r";
  EXPECT_EQ(first->send(request).status, 204);
  EXPECT_EQ(transport->sent.load(), 1);

  closePodHttpClient();
  EXPECT_EQ(transport->closes.load(), 1);
  auto second = podHttpClient();
  EXPECT_NE(second, first);
  EXPECT_EQ(podHttpClient(), second);
  closePodHttpClient();
  setPodHttpTransport(nullptr);
}

}  // namespace
}  // namespace nightdial
