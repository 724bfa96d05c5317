// The issuer named in a WebID profile, read by hand in one pass: the same
// answers as the pattern it replaced on the profiles such a pattern can
// read, and any length of hostile text without recursion.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "auth/web_id_utils.h"
#include "platform/net/curl_http_client.h"
#include "platform/net/http_client.h"
#include "tests/support/loopback_server.h"

namespace nightdial {
namespace {

/// The pattern the Turtle reading replaced, for short texts only.
std::string byPattern(const std::string& body) {
  static const std::regex pattern(R"(solid:oidcIssuer\s+<([^>]+)>)", std::regex::icase);
  std::smatch match;
  return std::regex_search(body, match, pattern) ? match[1].str() : "";
}

// The same answers as the pattern on profiles short enough for std::regex,
// and texts of a length the pattern overflowed the stack on, or built to
// make a backtracking reader take quadratic time.
TEST(WebIdIssuerText, TheTurtleReadingAgreesWithItsPatternAndTakesProfilesOfAnyLength) {
  const std::vector<std::string> profiles = {
      "@prefix solid: <http://www.w3.org/ns/solid/terms#>.\n<#me> solid:oidcIssuer <https://idp.example/>.",
      "<#me>\n    SOLID:oidcIssuer   <http://localhost:3000/>;\n    a <http://xmlns.com/foaf/0.1/Person>.\n",
      "<#me> Solid:OidcIssuer\t<https://a.example/> ; solid:oidcIssuer <https://b.example/> .",
      "<#me> solid:oidcIssuer\n\r\v\f <https://spaces.example/>.",
      "<#me> solid:oidcIssuer <> ; solid:oidcIssuer <https://after-empty.example/>.",
      "<#me> solid:oidcIssuer<https://no-space.example/> ; solid:oidcIssuer <https://second.example/>.",
      "<#me> solid:oidcIssuer <https://unclosed.example/",
      "<#me> solid:oidcIssuer \"https://literal.example/\".",
      "<#me> solid:oidcIssuerX <https://longer-name.example/>.",
      "<#me> xsolid:oidcIssuer <https://prefixed.example/>.",
      "<#me> solid:oidc <https://short.example/>.",
      "<#me> solid:oidcIssuer <multi\nline>.",
      "<#me> solid:oidcIssuer <https://caf\xc3\xa9.example/>.",
      "<#me> solid:oidcIssuer \xc2\xa0<https://nbsp.example/>.",
      "<#me> solid:oidcIssuer <<https://double.example/>>.",
      "solid:oidcIssuer solid:oidcIssuer <https://twice.example/>",
      "solid:oidcIssuer",
      "solid:oidcIssuer ",
      "solid:oidcIssuer <",
      "solid:oidcIssuer <x",
      "solid:oidcIssuer <x>",
      "",
      "no issuer here",
  };
  for (const auto& profile : profiles) EXPECT_EQ(WebIdUtils::issuerInProfile(profile), byPattern(profile)) << profile;

  const std::string iri = "https://idp.example/" + std::string(50000, 'a');
  EXPECT_EQ(WebIdUtils::issuerInProfile("<#me> solid:oidcIssuer <" + iri + ">."), iri);
  EXPECT_EQ(WebIdUtils::issuerInProfile("<#me> solid:oidcIssuer <" + std::string(100000, 'a')), "");
  EXPECT_EQ(WebIdUtils::issuerInProfile("solid:oidcIssuer" + std::string(100000, ' ') + "x"), "");
  std::string repeated;
  while (repeated.size() < 1000000) repeated += "solid:oidcIssuer <";
  EXPECT_EQ(WebIdUtils::issuerInProfile(repeated), "");
  EXPECT_EQ(WebIdUtils::issuerInProfile(repeated + "x>"), repeated.substr(18) + "x");
}

TEST(WebIdIssuerText, AJsonLdProfileNestedDeeperThanAnyProfileIsNoIssuerAndNoCrash) {
  const std::string iri = WebIdUtils::kOidcIssuerIri;
  const std::string deep = std::string(500000, '[') + std::string(500000, ']');
  EXPECT_EQ(WebIdUtils::issuerInProfile(deep), "");
  EXPECT_EQ(WebIdUtils::issuerInProfile("[" + deep + R"(,{")" + iri + R"(":[{"@id":"https://idp.example/"}]}])"), "");
  // A shallow one is still read.
  EXPECT_EQ(WebIdUtils::issuerInProfile(R"([[1],{")" + iri + R"(":[{"@id":"https://idp.example/"}]}])"),
            "https://idp.example/");
}

TEST(WebIdIssuerText, AProfileLargerThanOneMebibyteIsRefusedBeforeItIsRead) {
  test::LoopbackServer server;
  server.server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<#me> solid:oidcIssuer <https://idp.example/>.\n" + std::string(2 * 1024 * 1024, '#'),
                    "text/turtle");
  });
  CurlHttpClient http;
  try {
    WebIdUtils::getIssuer(server.url("/big"), http);
    FAIL() << "a 2 MiB profile was read";
  } catch (const HttpLimitError& error) {
    EXPECT_NE(std::string(error.what()).find("exceeds the limit of 1048576 bytes"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace nightdial
