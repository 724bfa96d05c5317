#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pod/http/rest_client.h"

namespace nightdial {

/// Reads a container's Turtle representation.
///
/// The body is parsed as Turtle with the container's URL (with its trailing
/// "/") as the base, so every spelling of the container resolves to it:
/// `<>`, `<./>`, the absolute URL, with or without the trailing slash. The
/// members are the objects of `ldp:contains` whose subject is the container,
/// in document order, split into folders (a name with a trailing "/", or
/// typed ldp:Container or ldp:BasicContainer) and files. Only direct
/// children count: a member on another origin, outside the container
/// (`<../../bob/secret.ttl>`), deeper inside it (`<sub/x.ttl>`), or with a
/// query or fragment is left out and logged. Names are relative to the
/// container and percent-encoded as in a URL ("my%20file.txt"); folders
/// lose their trailing "/".
///
/// Throws AccessFailedException when `contentType` is given and is not
/// text/turtle, or when the body is not valid Turtle: a listing that cannot
/// be read is never taken for an empty folder.
ContainerListing parseContainerListing(std::string_view turtle, std::string_view containerUrl,
                                       const std::optional<std::string>& contentType = std::nullopt);

}  // namespace nightdial
