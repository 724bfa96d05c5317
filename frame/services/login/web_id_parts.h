#pragma once

#include <optional>
#include <string>

namespace nightdial {

/// A WebID taken apart: scheme, host, port and the user name (its first path
/// segment), with the forms the frame shows and links to.
struct WebIdParts {
  /// The text it was parsed from.
  std::string webId;
  /// "https" when the text names none.
  std::string scheme;
  std::string host;
  /// As the text gives it; 0 when it names none.
  int port = 0;
  /// The first path segment, or empty.
  std::string username;

  /// Nothing for an empty text, a text that is not a URI, or a URI without
  /// a host.
  static std::optional<WebIdParts> tryParse(const std::string& text);

  /// host + "/" + username, or the host alone.
  std::string hostWithUsername() const;
  /// scheme + "://" + host, and ":" + port unless it is 0, 80 or 443.
  std::string serverUri() const;
  /// The profile card of the user (scheme://host/username/profile/card#), or
  /// the WebID itself without a user name.
  std::string profileCardUrl() const;
};

/// The WebID as the frame shows it: `hostWithUsername` when it parses, else
/// the text without a leading "https://" or "http://" and without a trailing
/// "/profile/card#me".
std::string formatWebIdForDisplay(const std::string& webId);

}  // namespace nightdial
