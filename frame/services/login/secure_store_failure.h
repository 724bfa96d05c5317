#pragma once

#include <exception>

#include "frame/services/login/login_backend_access.h"
#include "platform/secure_store_error.h"

namespace nightdial {

/// Whether an error the login side gave is the secure store's own: the
/// keyring is locked, gone or refused the call. A call to the login side
/// that did not answer within its time limit counts too: the stored login
/// could not be read.
inline bool isSecureStoreFailure(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const SecureStoreError&) {
    return true;
  } catch (const LoginBackendTimeout&) {
    return true;
  } catch (...) {
  }
  return false;
}

}  // namespace nightdial
