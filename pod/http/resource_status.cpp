#include "pod/http/resource_status.h"

#include "pod/http/media_types.h"

namespace nightdial {

std::string contentTypeValue(ResourceContentType type, std::string_view resourceUrl) {
  switch (type) {
    case ResourceContentType::turtleText: return "text/turtle";
    case ResourceContentType::binary: return "application/octet-stream";
    // A folder is created by POST with the BasicContainer link and no body;
    // Turtle is the type of a container's own representation.
    case ResourceContentType::directory: return "text/turtle";
    case ResourceContentType::any: return "*/*";
    case ResourceContentType::autoDetect: return podMediaType(resourceUrl).value_or("*/*");
  }
  return "*/*";
}

std::string_view toString(ResourceStatus status) {
  switch (status) {
    case ResourceStatus::exist: return "exist";
    case ResourceStatus::notExist: return "notExist";
    case ResourceStatus::unknown: return "unknown";
    case ResourceStatus::forbidden: return "forbidden";
  }
  return "unknown";
}

}  // namespace nightdial
