#pragma once

#include <stdexcept>
#include <string>

namespace nightdial {

/// A failure of the Solid-OIDC login. It carries one message; `what` is its
/// text form, "SolidAuthException: " + message.
class SolidAuthException : public std::runtime_error {
 public:
  explicit SolidAuthException(const std::string& message)
      : SolidAuthException("SolidAuthException: " + message, message) {}

  const std::string& message() const { return _message; }

 protected:
  SolidAuthException(const std::string& text, const std::string& message)
      : std::runtime_error(text), _message(message) {}

 private:
  std::string _message;
};

/// The issuer of a WebID or server could not be found; the text form names
/// the address: "SolidAuthDiscoveryException(" + webId + "): " + message.
class SolidAuthDiscoveryException : public SolidAuthException {
 public:
  SolidAuthDiscoveryException(const std::string& message, const std::string& webId)
      : SolidAuthException("SolidAuthDiscoveryException(" + webId + "): " + message, message), _webId(webId) {}

  const std::string& webId() const { return _webId; }

 private:
  std::string _webId;
};

/// The login produced no tokens (cancelled or failed in the browser). Its
/// text form is that of every SolidAuthException.
class SolidAuthTokenException : public SolidAuthException {
 public:
  using SolidAuthException::SolidAuthException;
};

/// The manager is used before it was initialised for an issuer.
class SolidAuthStateError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace nightdial
