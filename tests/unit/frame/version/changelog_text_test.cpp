// The changelog's address, its dates in the label's short form, and the
// HTTP answers the fetch reads.
#include <gtest/gtest.h>

#include <cstdlib>

#include "frame/services/version/changelog_address.h"
#include "frame/services/version/changelog_date.h"
#include "frame/services/version/http_answer.h"

namespace nightdial {
namespace {

TEST(ConvertToRawUrl, TurnsTheChangelogPageIntoItsPlainText) {
  struct Case {
    const char* address;
    const char* expected;
  } cases[] = {
      {"https://github.com/fenwright/nightdial/blob/main/CHANGELOG.md",
       "https://raw.githubusercontent.com/fenwright/nightdial/main/CHANGELOG.md"},
      // Only the first of each is replaced.
      {"https://github.com/a/blob/x/blob/github.com/C.md",
       "https://raw.githubusercontent.com/a/x/blob/github.com/C.md"},
      // Without "/blob/" or without the host: unchanged.
      {"https://github.com/fenwright/nightdial/raw/main/CHANGELOG.md",
       "https://github.com/fenwright/nightdial/raw/main/CHANGELOG.md"},
      {"https://example.org/blob/main/CHANGELOG.md", "https://example.org/blob/main/CHANGELOG.md"},
      {"http://127.0.0.1:8080/CHANGELOG.md", "http://127.0.0.1:8080/CHANGELOG.md"},
      {"", ""},
  };
  for (const auto& c : cases) {
    // The hosts are passed in, so these rows do not depend on the environment.
    EXPECT_EQ(convertToRawUrl(c.address, "github.com", "raw.githubusercontent.com"), c.expected) << c.address;
  }
}

TEST(ConvertToRawUrl, TakesItsHostsFromTheSettings) {
  ::setenv("NIGHTDIAL_CHANGELOG_WEB_HOST", "localhost:7001", 1);
  ::setenv("NIGHTDIAL_CHANGELOG_RAW_HOST", "localhost:7002", 1);
  // The port is part of the host setting and is replaced with it, while the scheme in front stays
  // as it was.
  EXPECT_EQ(convertToRawUrl("http://localhost:7001/me/app/blob/main/CHANGELOG.md"),
            "http://localhost:7002/me/app/main/CHANGELOG.md");
  ::unsetenv("NIGHTDIAL_CHANGELOG_WEB_HOST");
  ::unsetenv("NIGHTDIAL_CHANGELOG_RAW_HOST");
  // With the variables gone the defaults apply again, so the settings are read at each call.
  // Removing them also keeps this test from affecting later ones in the same process.
  EXPECT_EQ(changelogWebHost(), "github.com");
  EXPECT_EQ(changelogRawHost(), "raw.githubusercontent.com");
}

// The text is cut by position into year, month and day and is not checked as a calendar date, so
// "20270230" gives 30 Feb. A month without a name is shown as its two characters: "20271301"
// becomes "1 13 2027".
TEST(FormatChangelogDate, GivesDayMonthAndYear) {
  struct Case {
    const char* date;
    const char* expected;
  } cases[] = {
      {"20260305", "5 Mar 2026"},   {"20261220", "20 Dec 2026"}, {"20270110", "10 Jan 2027"},
      {"20270101", "1 Jan 2027"},   {"20270230", "30 Feb 2027"}, {"20271301", "1 13 2027"},
      {"20270001", "1 00 2027"},    {"2027ab0c", "c ab 2027"},  {"20270100", "0 Jan 2027"},
      {"202701", "202701"},         {"", ""},                    {"202701011", "1 Jan 2027"},
  };
  // One leading zero is dropped from the day, so "05" becomes "5" and "00" becomes "0". Texts
  // shorter than eight characters come back unchanged, and of longer ones the first eight count:
  // "202701011" reads as 2027, 01, 01.
  for (const auto& c : cases) EXPECT_EQ(formatChangelogDate(c.date), c.expected) << c.date;
}

TEST(ParseHttpAnswer, ReadsStatusAndBody) {
  struct Case {
    const char* name;
    std::string bytes;
    int status;
    std::string body;
  } cases[] = {
      {"plain", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nhello", 200, "hello"},
      {"length cuts", "HTTP/1.1 200 OK\r\ncontent-length: 3\r\n\r\nhello", 200, "hel"},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n1;x=y\r\n!\r\n0\r\n\r\n", 200,
       "hello!"},
      {"not found", "HTTP/1.0 404 Not Found\r\n\r\nmissing", 404, "missing"},
      {"no reason", "HTTP/1.1 204\r\n\r\n", 204, ""},
      {"redirect is an answer", "HTTP/1.1 301 Moved\r\nLocation: http://elsewhere/\r\n\r\n", 301, ""},
  };
  for (const auto& c : cases) {
    // In the chunked row, size 5 takes "hello", size 1 takes "!" with the part after the semicolon
    // ignored, and size 0 ends the body. With neither a length nor chunks, the body runs to the
    // end of the bytes.
    const auto answer = parseHttpAnswer(c.bytes);
    // Error and redirect codes are returned like any other answer and do not throw, so a caller
    // has to look at the status before using the body.
    EXPECT_EQ(answer.status, c.status) << c.name;
    EXPECT_EQ(answer.body, c.body) << c.name;
  }
}

// A damaged answer must throw rather than give a partial body, which a caller could not tell from
// a complete one.
TEST(ParseHttpAnswer, RefusesBrokenAnswers) {
  const std::string broken[] = {
      "",
      "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n",                      // the header never ends
      "SSH-2.0-OpenSSH\r\n\r\n",                                         // not HTTP
      "HTTP/1.1 2x0 OK\r\n\r\n",                                         // no code
      "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort",              // shorter than announced
      "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n",                   // not a length
      "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab",
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",     // not hexadecimal
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\nab\r\n",  // beyond the end
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello",  // ended inside
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhello\r\n0\r\n\r\n",  // chunk longer than said
  };
  // The chunk size ffffffffffffffff is the largest 64-bit number. Added to a 64-bit position it
  // would wrap round to a small one, so it has to be compared with the bytes that remain.
  for (const auto& bytes : broken) EXPECT_THROW(parseHttpAnswer(bytes), std::runtime_error) << bytes;
}

}  // namespace
}  // namespace nightdial
