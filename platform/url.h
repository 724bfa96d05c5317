#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nightdial {

/// An absolute http or https URL, split into its parts and held in one
/// normal form, so that two spellings of the same address compare equal and
/// the text handed to the HTTP client is the text a DPoP proof names:
/// - scheme and host in lower case (an international host name in its
///   ASCII "xn--" form, an IPv6 address in brackets);
/// - no port when it is the scheme's default (80 for http, 443 for https);
/// - a path that begins with "/" ("/" for none), with its "." and ".."
///   segments removed, and every byte that a URL may not hold (space,
///   non-ASCII, quote marks, angle brackets, ...) percent-encoded as UTF-8
///   octets; escapes already there stay as they are (an escape of an
///   unreserved character such as "%7E" is the character itself, "~").
///
/// Parsing and resolving go through GLib's RFC 3986 parser (GUri); this
/// type only adds the normal form above.
class Url {
 public:
  /// The URL of an absolute http or https address with a host. Nothing for
  /// anything else: another scheme, a relative reference, no host, a bad
  /// port, a "%" not followed by two hexadecimal digits, a control
  /// character, a host whose escapes decode into a ":" or "%" outside an
  /// IPv6 address, or user information ("user:password@"), which an http
  /// URL must not carry.
  static std::optional<Url> parse(std::string_view text);

  /// "http" or "https".
  const std::string& scheme() const { return _scheme; }
  /// The host in lower case; an IPv6 address in brackets ("[::1]").
  const std::string& host() const { return _host; }
  /// The port: the one the URL names, else the scheme's default.
  int port() const { return _port; }
  /// The percent-encoded path; it begins with "/".
  const std::string& path() const { return _path; }
  /// The query without its "?", when the URL has one (it may be empty).
  const std::optional<std::string>& query() const { return _query; }
  /// The fragment without its "#", when the URL has one.
  const std::optional<std::string>& fragment() const { return _fragment; }

  /// Scheme, "://", host and, when it is not the scheme's default, ":" and
  /// the port: "http://localhost:3000", "https://pod.example".
  std::string origin() const;
  /// Whether both have the same scheme, host and port.
  bool sameOrigin(const Url& other) const;

  /// The path split at "/" without its leading "/", still percent-encoded:
  /// "/" has no segments, "/a/b/" has "a", "b" and a final "".
  std::vector<std::string> pathSegments() const;

  /// Origin and path, without query and fragment.
  std::string withoutQueryAndFragment() const;
  /// The whole URL in its normal form.
  std::string text() const;

  /// The reference resolved against this URL as its base (RFC 3986 section
  /// 5: relative paths, "..", "//host/...", "?query", "#fragment" or an
  /// absolute URL). Nothing when the result is not an http or https URL
  /// that `parse` accepts.
  std::optional<Url> resolve(std::string_view reference) const;

  friend bool operator==(const Url& a, const Url& b) { return a.text() == b.text(); }

 private:
  Url() = default;

  std::string _scheme;
  std::string _host;
  int _port = 0;
  std::string _path;
  std::optional<std::string> _query;
  std::optional<std::string> _fragment;
};

/// One path segment (a file or folder name) percent-encoded for a URL: the
/// unreserved characters (letters, digits, "-", ".", "_", "~") and escapes
/// already present ("%" and two hexadecimal digits) stay; every other byte,
/// "/" included, becomes "%" and two upper-case hexadecimal digits. Encoding
/// twice changes nothing: "my notes.ttl" and "my%20notes.ttl" both give
/// "my%20notes.ttl", "café" gives "caf%C3%A9".
std::string encodePathSegment(std::string_view segment);

/// A path of segments separated by "/", each segment encoded as above; the
/// slashes stay.
std::string encodePath(std::string_view path);

/// A path of decoded names separated by "/" (a "%" in it is a percent sign,
/// never the start of an escape), encoded for a URL: every byte but the
/// unreserved characters and "/" becomes "%" and two upper-case hexadecimal
/// digits, "%" included. percentDecode undoes it exactly: "100%41.ttl"
/// gives "100%2541.ttl", which decodes to "100%41.ttl" again.
std::string encodeDecodedPath(std::string_view path);

/// The text with every "%" and two hexadecimal digits replaced by the byte
/// they name; a "%" without two digits after it stays as it is.
std::string percentDecode(std::string_view text);

}  // namespace nightdial
