#pragma once

#include <string>
#include <string_view>

namespace nightdial {

/// The result of a status check of a Pod resource.
enum class ResourceStatus {
  exist,      ///< the server answered 200 or 204
  notExist,   ///< the server answered 404
  unknown,    ///< any other answer (401 among them)
  forbidden,  ///< the server answered 403
};

/// The media type sent with a created or deleted resource.
enum class ResourceContentType {
  turtleText,  ///< Turtle documents, "text/turtle"
  binary,      ///< chunks of large files, "application/octet-stream"
  directory,   ///< folders, which carry no body
  any,         ///< deletions where the kind does not matter, "*/*"
  /// Files whose type is looked up from their name's extension ("auto");
  /// "*/*" when the extension is unknown.
  autoDetect,
};

/// The media type text of a content type. For `autoDetect` it is the type
/// looked up from `resourceUrl`'s extension.
std::string contentTypeValue(ResourceContentType type, std::string_view resourceUrl = {});

std::string_view toString(ResourceStatus status);

}  // namespace nightdial
