/*
 * Checks how Url reads, normalises, compares and resolves http and https addresses, and how single
 * path segments are encoded. Url::parse gives nothing for text it refuses and otherwise an object
 * already in normal form, on which text(), equality, sameOrigin() and resolve() build. The
 * encoding functions work on plain names instead and accept any text. Most tests are tables of
 * input and expected output, so a new rule usually needs just a new row.
 */
#include "platform/url.h"

#include <gtest/gtest.h>

namespace nightdial {
namespace {

TEST(Url, ReadsTheParts) {
  // Scheme and host are lowercased, while path, query and fragment keep their spelling. The query
  // is not split into pairs.
  const auto url = Url::parse("HTTPS://Pod.Example:8443/alice/notes/a.ttl?version=2&x#section");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme(), "https");
  EXPECT_EQ(url->host(), "pod.example");
  EXPECT_EQ(url->port(), 8443);
  EXPECT_EQ(url->path(), "/alice/notes/a.ttl");
  EXPECT_EQ(url->query(), "version=2&x");
  EXPECT_EQ(url->fragment(), "section");
  EXPECT_EQ(url->origin(), "https://pod.example:8443");
  EXPECT_EQ(url->withoutQueryAndFragment(), "https://pod.example:8443/alice/notes/a.ttl");
  EXPECT_EQ(url->pathSegments(), (std::vector<std::string>{"alice", "notes", "a.ttl"}));

  const auto bare = Url::parse("http://localhost");
  ASSERT_TRUE(bare);
  // No port was written, so the scheme supplies it.
  EXPECT_EQ(bare->port(), 80);
  EXPECT_EQ(bare->path(), "/");
  // A missing query or fragment is distinct from an empty one, which a bare "?" produces further
  // down.
  EXPECT_FALSE(bare->query());
  EXPECT_FALSE(bare->fragment());
  EXPECT_TRUE(bare->pathSegments().empty());
  // The slash at the end counts as a last, empty segment, which tells "/a/b/" from "/a/b". The
  // root path alone has no segments.
  EXPECT_EQ(Url::parse("http://h/a/b/")->pathSegments(), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_EQ(Url::parse("http://h/a?")->query(), "") << "an empty query is still a query";
}

TEST(Url, HoldsOneNormalForm) {
  // A port is dropped only when it is the scheme's own, so https keeps :80. Escapes of unreserved
  // characters are decoded, "%41" to "A", but "%2F" stays, because a decoded slash would split the
  // segment in two. Other escapes get uppercase hex digits, and characters not allowed in a URL
  // are escaped. A host outside ASCII takes its "xn--" form.
  const std::pair<std::string, std::string> cases[] = {
      {"http://localhost:80/a", "http://localhost/a"},
      {"https://localhost:443/a", "https://localhost/a"},
      {"https://localhost:80/a", "https://localhost:80/a"},
      {"http://[::1]:3000/alice/", "http://[::1]:3000/alice/"},
      {"http://[fe80::1%25eth0]:3000/", "http://[fe80::1%25eth0]:3000/"},
      {"http://a%2Eb/", "http://a.b/"},
      {"http://h/a/./b/../c", "http://h/a/c"},
      {"http://h/my notes.ttl", "http://h/my%20notes.ttl"},
      {"http://h/my%20notes.ttl", "http://h/my%20notes.ttl"},
      {"http://h/caf\xC3\xA9.ttl", "http://h/caf%C3%A9.ttl"},
      {"http://h/caf%c3%a9.ttl", "http://h/caf%C3%A9.ttl"},
      {"http://h/%7Euser/%41", "http://h/~user/A"},
      {"http://h/a%2Fb", "http://h/a%2Fb"},
      {"http://h/q\"<>{}|^`\\x", "http://h/q%22%3C%3E%7B%7D%7C%5E%60%5Cx"},
      {"http://h/a!$&'()*+,;=:@b", "http://h/a!$&'()*+,;=:@b"},
      {"http://h/a?b c=d/e?f#g h", "http://h/a?b%20c=d/e?f#g%20h"},
      {"http://ex\xC3\xA9.com/x", "http://xn--ex-cja.com/x"},
  };
  for (const auto& [given, normal] : cases) {
    const auto url = Url::parse(given);
    ASSERT_TRUE(url) << given;
    EXPECT_EQ(url->text(), normal) << given;
    EXPECT_EQ(Url::parse(url->text())->text(), normal) << "reading the normal form again changes nothing";
  }
  // Equality works on the normal form: host case, the default port and "%7e" make no difference.
  EXPECT_EQ(*Url::parse("http://LOCALHOST:80/a%7e"), *Url::parse("http://localhost/a~"));
}

TEST(Url, RefusesWhatIsNotAnAbsoluteHttpUrl) {
  for (const char* bad : {"", "not a url", "/relative/path", "localhost:3000/alice/", "ftp://h/a", "mailto:a@b",
                          "file:///etc/passwd", "http:/a", "http:///a", "http://h:99999/a", "http://h/a%zz",
                          "http://h/a%4", "http://user:secret@h/a", "http://h/a\nb", "http://h/a\x7F", " http://h/",
                          "https://not a url", "https://a<b>/", "https://a\"b/", "https://a{b}/", "https://a|b/",
                          "https://a\\b/", "https://a^b/", "https://a`b/",
                          // Escapes in a host name that decode into a ":" or a "%" make no address.
                          "http://a%3Ab/", "http://1.2.3.4%3A80/", "http://s+t&=&&iss=http%3AF", "http://a%25b/",
                          "http://a%2541/"}) {
    EXPECT_FALSE(Url::parse(bad)) << bad;
  }
}

// An origin is scheme, host and port together; path and query play no part.
TEST(Url, ComparesOrigins) {
  const auto a = *Url::parse("http://localhost:3000/alice/");
  EXPECT_TRUE(a.sameOrigin(*Url::parse("HTTP://LocalHost:3000/bob/x?y")));
  EXPECT_FALSE(a.sameOrigin(*Url::parse("http://localhost:3001/alice/")));
  EXPECT_FALSE(a.sameOrigin(*Url::parse("https://localhost:3000/alice/")));
  // Hosts are compared by name, not by the machine they lead to.
  EXPECT_FALSE(a.sameOrigin(*Url::parse("http://127.0.0.1:3000/alice/")));
  EXPECT_TRUE(Url::parse("http://h/")->sameOrigin(*Url::parse("http://h:80/x")));
}

// The examples of RFC 3986 section 5.4, against its base URL.
TEST(Url, ResolvesReferencesAsRfc3986Does) {
  // Both ";p" and "?q" matter: "g" replaces "d;p" and drops the query, "?y" keeps the path, and
  // "#s" keeps path and query.
  const auto base = *Url::parse("http://a/b/c/d;p?q");
  // Surplus ".." steps stop at the root, so "../../../../g" gives "/g". Dot segments are removed
  // from the path only: "g?y/../x" keeps its dots. "//g" takes over just the scheme, and its empty
  // path becomes "/" in the normal form.
  const std::pair<std::string, std::string> cases[] = {
      {"g", "http://a/b/c/g"},           {"./g", "http://a/b/c/g"},          {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},              {"//g", "http://g/"},               {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},       {"#s", "http://a/b/c/d;p?q#s"},     {"g#s", "http://a/b/c/g#s"},
      {"g?y#s", "http://a/b/c/g?y#s"},   {";x", "http://a/b/c/;x"},          {"g;x", "http://a/b/c/g;x"},
      {"g;x?y#s", "http://a/b/c/g;x?y#s"}, {"", "http://a/b/c/d;p?q"},       {".", "http://a/b/c/"},
      {"./", "http://a/b/c/"},           {"..", "http://a/b/"},              {"../", "http://a/b/"},
      {"../g", "http://a/b/g"},          {"../..", "http://a/"},             {"../../", "http://a/"},
      {"../../g", "http://a/g"},         {"../../../g", "http://a/g"},       {"../../../../g", "http://a/g"},
      {"/./g", "http://a/g"},            {"/../g", "http://a/g"},            {"g.", "http://a/b/c/g."},
      {".g", "http://a/b/c/.g"},         {"g..", "http://a/b/c/g.."},        {"..g", "http://a/b/c/..g"},
      {"./../g", "http://a/b/g"},        {"./g/.", "http://a/b/c/g/"},       {"g/./h", "http://a/b/c/g/h"},
      {"g/../h", "http://a/b/c/h"},      {"g;x=1/./y", "http://a/b/c/g;x=1/y"}, {"g;x=1/../y", "http://a/b/c/y"},
      {"g?y/./x", "http://a/b/c/g?y/./x"}, {"g?y/../x", "http://a/b/c/g?y/../x"},
      {"g#s/./x", "http://a/b/c/g#s/./x"}, {"g#s/../x", "http://a/b/c/g#s/../x"},
      // and what a container listing holds
      {"https://evil.example/x", "https://evil.example/x"}, {"my notes.ttl", "http://a/b/c/my%20notes.ttl"},
  };
  for (const auto& [reference, expected] : cases) {
    const auto resolved = base.resolve(reference);
    ASSERT_TRUE(resolved) << reference;
    EXPECT_EQ(resolved->text(), expected) << reference;
  }
  // The RFC resolves "g:h" to itself, but a result must be http or https here. The other two show
  // that a reference has to pass the same checks as a full URL.
  for (const char* bad : {"g:h", "mailto:x@y", "ftp://a/b", "a%zz", "a\nb"}) EXPECT_FALSE(base.resolve(bad)) << bad;
}

TEST(Url, EncodesPathSegmentsOnce) {
  // A "%" followed by two hex digits is taken for an existing escape and kept, with uppercase
  // digits; any other "%" becomes "%25". So "my notes.ttl" and "my%20notes.ttl" give the same
  // result. Only letters, digits and "-._~" stay bare, which makes this stricter than Url's normal
  // form: "!" and "@" are escaped here and "/" cannot act as a separator. The string with a NUL
  // needs its length, 5, or it would end after "nul".
  const std::pair<std::string, std::string> cases[] = {
      {"a.ttl", "a.ttl"},
      {"Az09-._~", "Az09-._~"},
      {"my notes.ttl", "my%20notes.ttl"},
      {"my%20notes.ttl", "my%20notes.ttl"},
      {"caf\xC3\xA9.ttl", "caf%C3%A9.ttl"},
      {"caf%c3%a9.ttl", "caf%C3%A9.ttl"},
      {"100%.txt", "100%25.txt"},
      {"50%zz", "50%25zz"},
      {"%", "%25"},
      {"a/b?c#d", "a%2Fb%3Fc%23d"},
      {"!$&'()*+,;=:@", "%21%24%26%27%28%29%2A%2B%2C%3B%3D%3A%40"},
      {std::string("nul\0x", 5), "nul%00x"},
      {"", ""},
  };
  for (const auto& [segment, encoded] : cases) {
    EXPECT_EQ(encodePathSegment(segment), encoded) << segment;
    // Holds because the output consists only of unreserved characters and complete escapes, and
    // both are left alone.
    EXPECT_EQ(encodePathSegment(encoded), encoded) << "encoding twice changes nothing: " << segment;
  }
  EXPECT_EQ(encodePath("nightdial/data/my notes.ttl"), "nightdial/data/my%20notes.ttl");
  // Slashes separate segments here, and empty segments survive, so neither the double slash nor
  // the one at the end is lost.
  EXPECT_EQ(encodePath("a//b/"), "a//b/");
  // Decodes "%2F" to a real slash, so a path should be split before it is decoded. Incomplete or
  // invalid escapes are copied as they are.
  EXPECT_EQ(percentDecode("my%20notes%2Fx%zz%4"), "my notes/x%zz%4");
  // The round trip works because the "%" in this name does not start an escape; "my%20x" would
  // come back as "my x".
  EXPECT_EQ(percentDecode(encodePathSegment("caf\xC3\xA9 /?%")), "caf\xC3\xA9 /?%");
}

}  // namespace
}  // namespace nightdial
