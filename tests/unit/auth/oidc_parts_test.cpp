// The parts of the OpenID Connect client on their own: the discovery
// document's checks, the redirect listener, the login time limit.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "auth/oidc/ipv6_loopback.h"
#include "auth/oidc/oidc_client.h"
#include "auth/oidc/oidc_exception.h"
#include "auth/oidc/provider_metadata.h"
#include "auth/oidc/redirect_listener.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/auth/fake_oidc_provider.h"

namespace nightdial {
namespace {

nlohmann::json document(const std::string& issuer) {
  return {{"issuer", issuer},
          {"authorization_endpoint", issuer + "auth"},
          {"token_endpoint", issuer + "token"},
          {"jwks_uri", issuer + "jwks"},
          {"code_challenge_methods_supported", {"S256"}}};
}

TEST(OidcDiscovery, AcceptsHttpsAndLoopbackProvidersAndRefusesEverythingElse) {
  const std::string local = "http://localhost:3000/";
  const auto metadata = parseProviderMetadata(document(local), local);
  EXPECT_EQ(metadata.tokenEndpoint, "http://localhost:3000/token");
  EXPECT_NO_THROW(parseProviderMetadata(document("https://pod.example/"), "https://pod.example/"));
  EXPECT_NO_THROW(parseProviderMetadata(document("http://127.0.0.1:8/"), "http://127.0.0.1:8/"));
  EXPECT_NO_THROW(parseProviderMetadata(document("http://[::1]:8/"), "http://[::1]:8/"));
  // A provider that takes only pushed authorization requests is used
  // through its endpoint for them.
  nlohmann::json pushed = document(local);
  pushed["require_pushed_authorization_requests"] = true;
  pushed["pushed_authorization_request_endpoint"] = "http://localhost:3000/par";
  const auto par = parseProviderMetadata(pushed, local);
  EXPECT_TRUE(par.requirePushedAuthorizationRequests);
  EXPECT_EQ(par.pushedAuthorizationRequestEndpoint, "http://localhost:3000/par");

  struct Case {
    const char* name;
    std::function<void(nlohmann::json&)> spoil;
    std::string issuer = "http://localhost:3000/";
  };
  const std::vector<Case> refused = {
      {"another issuer", [](nlohmann::json& d) { d["issuer"] = "http://localhost:3001/"; }},
      {"issuer without its slash", [](nlohmann::json& d) { d["issuer"] = "http://localhost:3000"; }},
      {"no token endpoint", [](nlohmann::json& d) { d.erase("token_endpoint"); }},
      {"no authorization endpoint", [](nlohmann::json& d) { d.erase("authorization_endpoint"); }},
      {"no JWKS", [](nlohmann::json& d) { d.erase("jwks_uri"); }},
      {"a plain-http endpoint elsewhere", [](nlohmann::json& d) { d["token_endpoint"] = "http://evil.example/token"; }},
      {"a plain-http end session elsewhere",
       [](nlohmann::json& d) { d["end_session_endpoint"] = "http://evil.example/end"; }},
      {"no S256", [](nlohmann::json& d) { d["code_challenge_methods_supported"] = {"plain"}; }},
      {"pushed requests only, with no endpoint for them",
       [](nlohmann::json& d) { d["require_pushed_authorization_requests"] = true; }},
      {"a plain-http pushed request endpoint elsewhere",
       [](nlohmann::json& d) {
         d["require_pushed_authorization_requests"] = true;
         d["pushed_authorization_request_endpoint"] = "http://evil.example/par";
       }},
      {"a plain-http issuer elsewhere", [](nlohmann::json& d) { d = document("http://pod.example/"); },
       "http://pod.example/"},
      {"not an object", [](nlohmann::json& d) { d = nlohmann::json::array(); }},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    nlohmann::json d = document(c.issuer);
    c.spoil(d);
    try {
      parseProviderMetadata(d, c.issuer);
      ADD_FAILURE() << "accepted";
    } catch (const OidcException& error) {
      EXPECT_EQ(error.kind(), OidcErrorKind::discovery);
    }
  }
  EXPECT_EQ(discoveryUrl("http://localhost:3000/"), "http://localhost:3000/.well-known/openid-configuration");
  EXPECT_EQ(discoveryUrl("https://id.example/realm"), "https://id.example/realm/.well-known/openid-configuration");
}

TEST(OidcDiscovery, LoopbackHostsAreOnlyLoopback) {
  for (const char* host : {"localhost", "127.0.0.1", "127.1.2.3", "[::1]"}) EXPECT_TRUE(isLoopbackHost(host)) << host;
  for (const char* host : {"localhost.example", "127.0.0.1.example", "128.0.0.1", "10.0.0.1", "127.0.0", "[::2]", ""})
    EXPECT_FALSE(isLoopbackHost(host)) << host;
}

class RedirectListenerTest : public ::testing::Test {
 protected:
  RedirectExpectation expectation() const {
    RedirectExpectation e;
    e.state = "the-state";
    e.issuer = "http://localhost:3000/";
    e.issRequired = true;
    return e;
  }
  std::pair<int, std::string> get(const std::string& target) {
    httplib::Client browser("127.0.0.1", port);
    auto answer = browser.Get(target);
    return {answer ? answer->status : 0, answer ? answer->body : ""};
  }
  int port = test::freeLoopbackPort();
  std::string uri() const { return "http://localhost:" + std::to_string(port) + "/redirect.html"; }
};

TEST_F(RedirectListenerTest, TheFirstMatchingRedirectWinsAndASecondOneIsRefused) {
  RedirectListener listener(uri(), expectation());
  EXPECT_EQ(get("/favicon.ico").first, 404);
  EXPECT_FALSE(listener.finished());
  const auto first = get("/redirect.html?code=first&state=the-state&iss=http%3A%2F%2Flocalhost%3A3000%2F");
  EXPECT_EQ(first.first, 200);
  EXPECT_NE(first.second.find("Login complete"), std::string::npos);
  const auto second = get("/redirect.html?code=second&state=the-state&iss=http%3A%2F%2Flocalhost%3A3000%2F");
  EXPECT_EQ(second.first, 409);
  const RedirectOutcome outcome = listener.wait(std::chrono::seconds(5));
  EXPECT_EQ(outcome.kind, RedirectOutcome::Kind::code);
  EXPECT_EQ(outcome.code, "first");
}

TEST_F(RedirectListenerTest, ARedirectWithAWrongStateEndsTheWaitAndCannotBeFollowedByTheRightOne) {
  RedirectListener listener(uri(), expectation());
  EXPECT_EQ(get("/redirect.html?code=c&state=guess&iss=http%3A%2F%2Flocalhost%3A3000%2F").first, 400);
  EXPECT_EQ(get("/redirect.html?code=c&state=the-state&iss=http%3A%2F%2Flocalhost%3A3000%2F").first, 409);
  const RedirectOutcome outcome = listener.wait(std::chrono::seconds(5));
  EXPECT_EQ(outcome.kind, RedirectOutcome::Kind::failed);
  EXPECT_TRUE(outcome.code.empty());
}

TEST_F(RedirectListenerTest, CancelAndTimeOutEndTheWaitAsCancelled) {
  {
    RedirectListener listener(uri(), expectation());
    std::thread canceller([&] { listener.cancel("the user closed the busy dialog"); });
    const auto outcome = listener.wait(std::chrono::seconds(30));
    canceller.join();
    EXPECT_EQ(outcome.kind, RedirectOutcome::Kind::cancelled);
    EXPECT_EQ(outcome.reason, "the user closed the busy dialog");
  }
  RedirectListener listener(uri(), expectation());
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(listener.wait(std::chrono::milliseconds(200)).kind, RedirectOutcome::Kind::cancelled);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
}

TEST_F(RedirectListenerTest, OneListenerPerPortAndOnlyForLoopbackUris) {
  RedirectListener listener(uri(), expectation());
  try {
    RedirectListener second(uri(), expectation());
    FAIL() << "two listeners on one port";
  } catch (const OidcException& error) {
    EXPECT_EQ(error.kind(), OidcErrorKind::transport);
  }
  EXPECT_THROW(RedirectListener("https://app.example/redirect.html", expectation()), OidcException);
  EXPECT_THROW(RedirectListener("http://192.0.2.1:4400/redirect.html", expectation()), OidcException);
}

bool connects(const sockaddr* address, socklen_t length) {
  const int fd = ::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = ::connect(fd, address, length) == 0;
  ::close(fd);
  return ok;
}

bool connectsV4(const std::string& ip, int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
  return connects(reinterpret_cast<sockaddr*>(&a), sizeof(a));
}

sockaddr_in6 v6Loopback(int port) {
  sockaddr_in6 v6{};
  v6.sin6_family = AF_INET6;
  v6.sin6_port = htons(static_cast<uint16_t>(port));
  v6.sin6_addr = in6addr_loopback;
  return v6;
}

TEST_F(RedirectListenerTest, IsReachableOnBothLoopbackAddressesAndNoOther) {
  RedirectListener listener(uri(), expectation());
  EXPECT_TRUE(connectsV4("127.0.0.1", port));
  // "localhost" may resolve to ::1 first: that address is held too, where
  // the machine has it.
  sockaddr_in6 v6 = v6Loopback(port);
  EXPECT_EQ(connects(reinterpret_cast<sockaddr*>(&v6), sizeof(v6)), ipv6LoopbackAvailable());
  if (ipv6LoopbackAvailable()) {
    httplib::Client browser("::1", port);
    auto answer = browser.Get("/redirect.html?code=over-v6&state=the-state&iss=http%3A%2F%2Flocalhost%3A3000%2F");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(listener.wait(std::chrono::seconds(5)).code, "over-v6");
  }
  // Another loopback address reaches a socket bound to any address, but not
  // one bound to 127.0.0.1.
  EXPECT_FALSE(connectsV4("127.0.0.2", port));
  // The machine's own other addresses (the packets stay on this machine).
  ifaddrs* list = nullptr;
  ASSERT_EQ(getifaddrs(&list), 0);
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr) continue;
    if (a->ifa_addr->sa_family == AF_INET) {
      sockaddr_in address = *reinterpret_cast<sockaddr_in*>(a->ifa_addr);
      char text[INET_ADDRSTRLEN] = {};
      inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
      if (std::string(text).rfind("127.", 0) == 0) continue;
      address.sin_port = htons(static_cast<uint16_t>(port));
      EXPECT_FALSE(connects(reinterpret_cast<sockaddr*>(&address), sizeof(address))) << text;
    } else if (a->ifa_addr->sa_family == AF_INET6) {
      sockaddr_in6 address = *reinterpret_cast<sockaddr_in6*>(a->ifa_addr);
      if (IN6_IS_ADDR_LOOPBACK(&address.sin6_addr) || IN6_IS_ADDR_LINKLOCAL(&address.sin6_addr)) continue;
      char text[INET6_ADDRSTRLEN] = {};
      inet_ntop(AF_INET6, &address.sin6_addr, text, sizeof(text));
      address.sin6_port = htons(static_cast<uint16_t>(port));
      EXPECT_FALSE(connects(reinterpret_cast<sockaddr*>(&address), sizeof(address))) << text;
    }
  }
  freeifaddrs(list);
}

TEST_F(RedirectListenerTest, APortTakenOnEitherLoopbackAddressIsNotListenedOnAtAll) {
  if (!ipv6LoopbackAvailable()) GTEST_SKIP() << "this machine has no ::1: 127.0.0.1 alone is listened on";
  // Another program holds [::1]:port (as one that wants the code would).
  const int other = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(other, 0);
  int yes = 1;
  ::setsockopt(other, IPPROTO_IPV6, IPV6_V6ONLY, &yes, sizeof(yes));
  sockaddr_in6 v6 = v6Loopback(port);
  ASSERT_EQ(::bind(other, reinterpret_cast<sockaddr*>(&v6), sizeof(v6)), 0);
  ASSERT_EQ(::listen(other, 4), 0);
  try {
    RedirectListener listener(uri(), expectation());
    FAIL() << "listened with [::1]:" << port << " held by another program";
  } catch (const OidcException& error) {
    EXPECT_EQ(error.kind(), OidcErrorKind::transport);
    EXPECT_NE(std::string(error.what()).find("on ::1"), std::string::npos) << error.what();
  }
  // Nor is 127.0.0.1 kept.
  EXPECT_FALSE(connectsV4("127.0.0.1", port));
  ::close(other);
  RedirectListener listener(uri(), expectation());
  EXPECT_TRUE(connectsV4("127.0.0.1", port));
}

TEST(OidcSettings, TheLoginTimeLimitIsASettingOfFiveMinutes) {
  {
    test::ScopedEnv unset("NIGHTDIAL_LOGIN_TIMEOUT", "");
    EXPECT_EQ(loginTimeoutSetting(), std::chrono::seconds(300));
  }
  {
    test::ScopedEnv set("NIGHTDIAL_LOGIN_TIMEOUT", "42");
    EXPECT_EQ(loginTimeoutSetting(), std::chrono::seconds(42));
  }
  for (const char* bad : {"soon", "-5", "0", "12s"}) {
    test::ScopedEnv set("NIGHTDIAL_LOGIN_TIMEOUT", bad);
    EXPECT_EQ(loginTimeoutSetting(), std::chrono::seconds(300)) << bad;
  }
}

}  // namespace
}  // namespace nightdial
