// The redirect policy's decisions, hop by hop, without a network.

#include <gtest/gtest.h>

#include "platform/net/redirect_policy.h"

namespace nightdial {
namespace {

// Checks which redirects may be followed by handing made-up messages to nextRedirectHop. This
// helper builds the server's answer and request() the message that led to it; the result is either
// the next request to send or nothing, in which case the redirect is not followed. Method, origin
// and credentials decide together, so the two builders let a case vary them separately.
HttpResponse redirect(int status, std::string location, std::string from = "http://localhost:3000/alice/a.ttl") {
  HttpResponse response;
  response.status = status;
  response.url = std::move(from);
  // An empty location leaves the field out, which is how the "no Location" case is made.
  if (!location.empty()) response.headers.set("Location", location);
  return response;
}

// The two flags are independent: authorized puts credential fields on the request, and canResign
// gives it the callback that can make new ones. Having either counts as authenticated when a
// redirect leaves the origin.
HttpRequest request(std::string method, bool authorized, bool canResign) {
  HttpRequest r;
  r.method = std::move(method);
  r.url = "http://localhost:3000/alice/a.ttl";
  r.headers.set("Accept", "*/*");
  if (authorized) {
    r.headers.set("Authorization", "DPoP tok");
    r.headers.set("DPoP", "proof-for-first");
  }
  if (canResign)
    r.reauthorize = [](const std::string& url, const std::string& method) {
      // The proof spells out the method and URL it was made for, so a test can read from the field
      // what was signed.
      return HttpHeaders{{"Authorization", "DPoP tok"}, {"DPoP", "proof-" + method + "-" + url}};
    };
  return r;
}

TEST(RedirectPolicy, DecidesEachHop) {
  struct Case {
    std::string name;
    HttpRequest sent;
    HttpResponse answer;
    std::optional<std::string> nextUrl;
  };
  const std::string same = "http://localhost:3000/alice/b.ttl";
  const std::vector<Case> cases = {
      {"GET, relative Location", request("GET", true, true), redirect(301, "b.ttl"), same},
      {"HEAD, absolute path", request("HEAD", true, true), redirect(302, "/alice/b.ttl"), same},
      {"303 and 307 and 308", request("GET", true, true), redirect(308, same), same},
      {"fragment dropped", request("GET", false, false), redirect(307, "b.ttl#me"), same},
      {"not a redirect", request("GET", true, true), redirect(304, "b.ttl"), std::nullopt},
      {"no Location", request("GET", true, true), redirect(301, ""), std::nullopt},
      {"PUT", request("PUT", true, true), redirect(307, "b.ttl"), std::nullopt},
      {"POST", request("POST", false, false), redirect(303, "b.ttl"), std::nullopt},
      {"PATCH", request("PATCH", true, true), redirect(308, "b.ttl"), std::nullopt},
      {"DELETE", request("delete", true, true), redirect(301, "b.ttl"), std::nullopt},
      {"another port, authenticated", request("GET", true, true), redirect(301, "http://localhost:3001/x"),
       std::nullopt},
      {"another host, authenticated", request("GET", true, true), redirect(301, "http://evil.example/x"),
       std::nullopt},
      {"https, authenticated", request("GET", true, true), redirect(301, "https://localhost:3000/alice/b.ttl"),
       std::nullopt},
      {"another origin, credential field only", request("GET", true, false),
       redirect(301, "http://localhost:3001/x"), std::nullopt},
      {"another origin, resigner only", request("GET", false, true), redirect(301, "http://localhost:3001/x"),
       std::nullopt},
      {"same origin, credentials that cannot be remade", request("GET", true, false), redirect(301, "b.ttl"),
       std::nullopt},
      {"another origin, anonymous", request("GET", false, false), redirect(301, "http://localhost:3001/x"),
       "http://localhost:3001/x"},
      {"another scheme", request("GET", false, false), redirect(301, "file:///etc/passwd"), std::nullopt},
      {"default port is the same origin", request("GET", true, true),
       redirect(301, "http://LOCALHOST:80/b", "http://localhost/a"), "http://LOCALHOST:80/b"},
  };
  for (const auto& c : cases) {
    const auto next = nextRedirectHop(c.sent, c.answer);
    // Stops on a mismatch, so that a hop found below implies an expected URL and *c.nextUrl can be
    // read.
    ASSERT_EQ(next.has_value(), c.nextUrl.has_value()) << c.name;
    if (next) {
      EXPECT_EQ(next->url, *c.nextUrl) << c.name;
    }
  }
}

TEST(RedirectPolicy, AHopCarriesFreshCredentialsForItsOwnUrlAndNoBody) {
  HttpRequest sent = request("GET", true, true);
  sent.body = bodyFromText("x");
  const auto next = nextRedirectHop(sent, redirect(302, "b.ttl"));
  ASSERT_TRUE(next);
  EXPECT_EQ(next->method, "GET");
  EXPECT_TRUE(next->body.empty());
  EXPECT_EQ(next->headers.get("Accept"), "*/*");
  // Comparing the full list shows that "proof-for-first" was replaced; a field added beside it
  // would give two entries.
  EXPECT_EQ(next->headers.getAll("DPoP"),
            (std::vector<std::string>{"proof-GET-http://localhost:3000/alice/b.ttl"}));
  EXPECT_EQ(next->headers.getAll("Authorization"), (std::vector<std::string>{"DPoP tok"}));
  EXPECT_TRUE(next->reauthorize) << "the hop after it is signed too";

  HttpRequest anonymous = request("GET", false, false);
  const auto away = nextRedirectHop(anonymous, redirect(301, "http://localhost:3001/x"));
  ASSERT_TRUE(away);
  // An anonymous request may change origin, and the hop must not gain credentials on the way.
  EXPECT_FALSE(carriesCredentials(*away));
}

}  // namespace
}  // namespace nightdial
