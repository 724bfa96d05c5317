#pragma once

#include <string_view>

#include "pod/rest_client.h"

namespace nightdial {

/// Reads a container's Turtle representation: every member named by
/// `ldp:contains` of the container (`<>` or `containerUrl` itself), in
/// document order, split into folders (typed ldp:Container or
/// ldp:BasicContainer, or named with a trailing "/") and files. Names stay
/// relative to the container as the server wrote them; an absolute name
/// inside the container is made relative to it. Unparsable Turtle lists
/// nothing.
ContainerListing parseContainerListing(std::string_view turtle, std::string_view containerUrl);

}  // namespace nightdial
