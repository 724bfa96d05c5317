// The real Pod REST client and DPoP proofs against a loopback server of the
// test's own that answers container listings the Solid server never would.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <mutex>

#include "platform/crypto/base64.h"
#include "platform/net/http_clients.h"
#include "pod/http/pod_http_client.h"
#include "pod/base/pod_exceptions.h"
#include "pod/http/rest_client.h"
#include "tests/e2e/common/solid_test_server.h"
#include "tests/support/loopback_server.h"

namespace nightdial {
namespace {

// The "htu" claim of a DPoP proof.
std::string htuOf(const std::string& proof) {
  const auto first = proof.find('.');
  const auto second = proof.find('.', first + 1);
  const Bytes claims = base64UrlDecode(proof.substr(first + 1, second - first - 1));
  return nlohmann::json::parse(claims.begin(), claims.end()).at("htu").get<std::string>();
}

// The Pod's shared client, over the process's HTTP client as the app hands
// it in.
std::shared_ptr<HttpClient> installedPodHttpClient() {
  setPodHttpTransport(makeHttpClients().shared);
  return podHttpClient();
}

class HostileListing : public ::testing::Test {
 protected:
  HostileListing() {
    server.server().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      {
        std::lock_guard lock(mutex);
        targets.push_back(request.target);
        htus.push_back(htuOf(request.get_header_value("DPoP")));
      }
      const std::string ldp = "@prefix ldp: <http://www.w3.org/ns/ldp#>.\n";
      if (request.target == "/alice/malformed/") {
        response.set_content(ldp + "<> ldp:contains <a.ttl>.\n<b.ttl> a ldp:Resource; ldp:contains .\n"
                                   "<> ldp:contains <c.ttl>.\n",
                             "text/turtle");
      } else if (request.target == "/alice/outside/") {
        response.set_content(ldp + "<./> ldp:contains <mine.ttl>, <https://evil.example/x>, <../../bob/secret.ttl>,\n"
                                   "  <sub/deeper.ttl>, <http://127.0.0.1:1/alice/outside/other-port.ttl>, <sub/>.\n",
                             "text/turtle");
      } else if (request.target == "/alice/picture/") {
        response.set_content(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "image/png");
      } else if (request.target == "/alice/my%20caf%C3%A9/") {
        response.set_content(ldp + "<> ldp:contains <my%20notes.ttl>.\n", "text/turtle");
      } else {
        response.status = 404;
      }
    });
  }

  // The kept-alive connection is closed first, so the server need not wait
  // for it to time out when it stops.
  void TearDown() override { closePodHttpClient(); }

  test::LoopbackServer server;
  // One key for every test: making an RSA key takes seconds under the
  // sanitizers.
  static std::shared_ptr<e2e::TestDpopKey> sharedKey() {
    static const auto key = std::make_shared<e2e::TestDpopKey>();
    return key;
  }
  PodRestClient client{std::make_shared<e2e::TestTokenSource>("token", sharedKey()), installedPodHttpClient()};
  std::mutex mutex;
  std::vector<std::string> targets, htus;
};

TEST_F(HostileListing, AMalformedListingOrAPictureIsAnErrorNotAnEmptyFolder) {
  for (const char* folder : {"/alice/malformed/", "/alice/picture/"}) {
    try {
      client.getResourcesInContainer(server.url(folder));
      FAIL() << folder << " listed without an error";
    } catch (const AccessFailedException& error) {
      EXPECT_NE(std::string(error.what()).find(server.url(folder)), std::string::npos) << error.what();
    }
  }
}

TEST_F(HostileListing, MembersOutsideTheFolderAreDropped) {
  const ContainerListing listing = client.getResourcesInContainer(server.url("/alice/outside"));
  EXPECT_EQ(listing.files, (std::vector<std::string>{"mine.ttl"}));
  EXPECT_EQ(listing.subDirs, (std::vector<std::string>{"sub"}));
}

TEST_F(HostileListing, TheProofNamesTheEncodedUrlThatWasSent) {
  const ContainerListing listing = client.getResourcesInContainer(server.url("/alice/my caf\xC3\xA9"));
  EXPECT_EQ(listing.files, (std::vector<std::string>{"my%20notes.ttl"}));
  std::lock_guard lock(mutex);
  ASSERT_EQ(targets, (std::vector<std::string>{"/alice/my%20caf%C3%A9/"}));
  EXPECT_EQ(htus, (std::vector<std::string>{server.url("/alice/my%20caf%C3%A9/")}));
}

}  // namespace
}  // namespace nightdial
