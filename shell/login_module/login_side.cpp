/*
 * Assembles the login backend from a new libsecret store, an HTTP client and the caller's
 * services, and hands its ownership to the caller.
 */
#include "shell/login_module/login_side.h"

#include "auth/session/session_login_backend.h"
#include "platform/keyring/libsecret_secure_store.h"
#include "platform/net/http_clients.h"

namespace nightdial {

std::unique_ptr<LoginBackend> makeLoginSide(const LoginBackendServices& services) {
  return std::make_unique<SessionLoginBackend>(std::make_shared<LibsecretSecureStore>(), makeHttpClients().shared,
                                               services);
}

}  // namespace nightdial
