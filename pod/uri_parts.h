#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nightdial {

/// The parts of an absolute URL that Pod paths are built from.
struct UriParts {
  /// Scheme, "://", host and, when it is not the scheme's default, ":" and
  /// the port.
  std::string origin;
  /// The path split at "/" without its leading "/", still percent-encoded;
  /// a path of "/" or "" has no segments, and a trailing "/" gives a final
  /// empty segment.
  std::vector<std::string> segments;
};

/// Parses an absolute URL with a host (GLib's RFC 3986 parser); nothing when
/// it is not one.
std::optional<UriParts> parseUriParts(std::string_view url);

/// A path segment with its percent-escapes decoded; the segment unchanged
/// when it cannot be decoded.
std::string decodeSegment(const std::string& segment);

}  // namespace nightdial
