/*
 * Checks how a WebID is taken apart into scheme, host, port and username, and how other addresses
 * are put together from those parts. The tests run tables of literal texts through tryParse, which
 * gives no value for text that is not a URI with a host, and the derived forms are asked of a
 * parsed value. The form for display starts from the raw text instead, so it has to answer even
 * for texts that do not parse.
 */
#include "frame/services/login/web_id_parts.h"

#include <gtest/gtest.h>

namespace nightdial {
namespace {

struct ParseCase {
  const char* text;
  bool parses;
  const char* scheme;
  const char* host;
  // 0 stands for an address that names no port.
  int port;
  const char* username;
};

TEST(WebIdParts, TryParseTakesTheWebIdApart) {
  const ParseCase cases[] = {
      {"https://pods.example.org/alice/profile/card#me", true, "https", "pods.example.org", 0, "alice"},
      {"http://localhost:3000/bob/profile/card#me", true, "http", "localhost", 3000, "bob"},
      {"https://alice.example.org/profile/card#me", true, "https", "alice.example.org", 0, "profile"},
      {"https://example.org", true, "https", "example.org", 0, ""},
      {"https://example.org:8443/carol/", true, "https", "example.org", 8443, "carol"},
      {"", false, "", "", 0, ""},
      {"not a uri", false, "", "", 0, ""},
      {"example.org/alice/profile/card#me", false, "", "", 0, ""},
      {"urn:isbn:0451450523", false, "", "", 0, ""},
      {"https://example.org/%zz", false, "", "", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parts = WebIdParts::tryParse(c.text);
    ASSERT_EQ(parts.has_value(), c.parses);
    // A refused text has no parts to compare, so the remaining columns of such a row are not
    // looked at.
    if (!parts) continue;
    EXPECT_EQ(parts->webId, c.text);
    EXPECT_EQ(parts->scheme, c.scheme);
    EXPECT_EQ(parts->host, c.host);
    EXPECT_EQ(parts->port, c.port);
    EXPECT_EQ(parts->username, c.username);
  }
}

// Only the server address keeps a port, and only if it is not the scheme's default: 8443 stays,
// while 443 for https and 80 for http go. The other two forms leave the port out in each row, so
// they can't be used to reach a server on an unusual port.
TEST(WebIdParts, DerivedForms) {
  struct Case {
    const char* webId;
    const char* hostWithUsername;
    const char* serverUri;
    const char* profileCardUrl;
  };
  const Case cases[] = {
      {"https://pods.example.org/alice/profile/card#me", "pods.example.org/alice", "https://pods.example.org",
       "https://pods.example.org/alice/profile/card#"},
      {"https://pods.example.org:8443/alice/profile/card#me", "pods.example.org/alice",
       "https://pods.example.org:8443", "https://pods.example.org/alice/profile/card#"},
      {"https://pods.example.org:443/alice/profile/card#me", "pods.example.org/alice", "https://pods.example.org",
       "https://pods.example.org/alice/profile/card#"},
      {"http://pods.example.org:80/alice", "pods.example.org/alice", "http://pods.example.org",
       "http://pods.example.org/alice/profile/card#"},
      {"http://localhost:3000/bob/profile/card#me", "localhost/bob", "http://localhost:3000",
       "http://localhost/bob/profile/card#"},
      {"https://example.org", "example.org", "https://example.org", "https://example.org"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.webId);
    const auto parts = WebIdParts::tryParse(c.webId);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->hostWithUsername(), c.hostWithUsername);
    EXPECT_EQ(parts->serverUri(), c.serverUri);
    EXPECT_EQ(parts->profileCardUrl(), c.profileCardUrl);
  }
}

TEST(WebIdParts, FormatForDisplay) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://pods.example.org/alice/profile/card#me", "pods.example.org/alice"},
      {"https://example.org", "example.org"},
      // Texts that are no URI with a host: the scheme and the profile card
      // ending go.
      {"https://exa mple.org/alice/profile/card#me", "exa mple.org/alice"},
      {"http://bad%zz/profile/card#me", "bad%zz"},
      {"alice.example.org/profile/card#me", "alice.example.org"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& [webId, shown] : cases) {
    SCOPED_TRACE(webId);
    EXPECT_EQ(formatWebIdForDisplay(webId), shown);
  }
}

}  // namespace
}  // namespace nightdial
