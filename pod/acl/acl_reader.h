#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pod/base/ordered_map.h"

namespace nightdial {

/// Authorization (its part after "#", e.g. "Read") → predicate local name
/// → values. "agent" and "agentClass" values are full IRIs; every other
/// value is its part after "#" ("mode" gives "Read", …).
using ParsedAcl = OrderedMap<std::string, OrderedMap<std::string, std::vector<std::string>>>;

/// What one agent holds in a list.
struct AclPermission {
  /// The mode names of every authorization that names the agent, in the
  /// order met.
  std::vector<std::string> permissions;
  /// "agent", "agentClass" or "agentGroup"; the one seen last.
  std::string agentType;

  friend bool operator==(const AclPermission&, const AclPermission&) = default;
};

/// Agent (WebID, class IRI or group fragment) → what it holds.
using PermissionMap = OrderedMap<std::string, AclPermission>;

/// Fetches the body of a resource (a GET); throws the REST layer's errors
/// for a missing or forbidden resource.
using ResourceFetcher = std::function<std::vector<std::uint8_t>(const std::string& url)>;

/// Reads an access control list. Throws TurtleParseError on invalid Turtle.
ParsedAcl parseACL(std::string_view text);

/// Who holds which modes in a parsed list.
PermissionMap extractAclPerm(const ParsedAcl& acl);

/// Fetches and parses the list of the resource at `url`. Throws what the
/// fetcher throws, std::runtime_error for a body that is not UTF-8, and
/// TurtleParseError for one that is not Turtle.
ParsedAcl readAcl(const std::string& url, bool isFile, const ResourceFetcher& fetch);

/// The permission map of the resource named `name` (see
/// filenameToResourceUrl).
PermissionMap readPermission(std::string_view name, bool isFile, bool isFileUrl, const ResourceFetcher& fetch);

/// The same two, fetching with the Pod REST client (`getResource`).
ParsedAcl readAcl(const std::string& url, bool isFile);
PermissionMap readPermission(std::string_view name, bool isFile, bool isFileUrl);

}  // namespace nightdial
