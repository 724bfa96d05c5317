#pragma once

#include <string>

#include "auth/session/login_backend.h"

namespace nightdial {

/// `prefix`, a space and the sentence that explains `status` for `address`
/// (its host, when it parses as a URL with one, with "https://" added when
/// it names no scheme).
std::string connectionFailureMessage(const std::string& prefix, const std::string& address, NetworkStatus status);

}  // namespace nightdial
