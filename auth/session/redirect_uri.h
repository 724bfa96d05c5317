#pragma once

#include <string>
#include <vector>

namespace nightdial {

/// The redirect URI a login uses: the only one, else the first on
/// "http://localhost" (the loopback listener), else the first. Throws
/// std::invalid_argument "redirectUris must not be empty" for none.
std::string pickRedirectUri(const std::vector<std::string>& redirectUris);

}  // namespace nightdial
