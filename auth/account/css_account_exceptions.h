#pragma once

#include <stdexcept>
#include <string>

namespace nightdial {

/// A typed failure of the Solid server's account API. It carries one
/// message and prints (through `what`) as the type name, ": " and the
/// message.
class CssAccountException : public std::runtime_error {
 public:
  CssAccountException(const std::string& typeName, const std::string& message)
      : std::runtime_error(typeName + ": " + message), _message(message) {}
  const std::string& message() const { return _message; }

 private:
  std::string _message;
};

#define NIGHTDIAL_CSS_ACCOUNT_EXCEPTION(Name)                                     \
  class Name : public CssAccountException {                                      \
   public:                                                                       \
    explicit Name(const std::string& message) : CssAccountException(#Name, message) {} \
  }

/// The server has no usable account API.
NIGHTDIAL_CSS_ACCOUNT_EXCEPTION(CssAccountApiNotSupportedException);
/// The email already has a password login on the server.
NIGHTDIAL_CSS_ACCOUNT_EXCEPTION(CssEmailAlreadyRegisteredException);
/// The email or the current password was refused.
NIGHTDIAL_CSS_ACCOUNT_EXCEPTION(CssWrongCredentialsException);

#undef NIGHTDIAL_CSS_ACCOUNT_EXCEPTION

}  // namespace nightdial
