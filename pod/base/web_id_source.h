#pragma once

#include <functional>
#include <optional>
#include <string>

namespace nightdial {

/// Supplies the WebID of the logged-in user, or nothing when no one is
/// logged in. The login (which owns the session store) installs it; the
/// Pod layer only asks.
using WebIdProvider = std::function<std::optional<std::string>()>;

/// Installs the provider for the whole process (an empty function removes
/// it). Thread-safe.
void setWebIdProvider(WebIdProvider provider);

/// The logged-in user's WebID, or nothing when no provider is installed or
/// no one is logged in. Thread-safe.
std::optional<std::string> sessionWebId();

}  // namespace nightdial
