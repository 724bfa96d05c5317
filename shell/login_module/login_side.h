#pragma once

#include <memory>

#include "auth/session/login_backend.h"

namespace nightdial {

/// Makes the login side on the real components: the desktop keyring as the
/// secure store, the process's HTTP clients on libcurl, and what the
/// program hands over (the browser, the window to bring to the front).
std::unique_ptr<LoginBackend> makeLoginSide(const LoginBackendServices& services);

}  // namespace nightdial
