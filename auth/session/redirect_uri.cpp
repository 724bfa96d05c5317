/*
 * Picks by list order and a prefix match, without parsing the URIs.
 */
#include "auth/session/redirect_uri.h"

#include <stdexcept>

namespace nightdial {

std::string pickRedirectUri(const std::vector<std::string>& redirectUris) {
  if (redirectUris.empty()) throw std::invalid_argument("redirectUris must not be empty");
  if (redirectUris.size() == 1) return redirectUris.front();
  // rfind from position 0 can match only at the very start.
  for (const auto& uri : redirectUris)
    if (uri.rfind("http://localhost", 0) == 0) return uri;
  return redirectUris.front();
}

}  // namespace nightdial
