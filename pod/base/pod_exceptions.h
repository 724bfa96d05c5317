#pragma once

#include <stdexcept>
#include <string>

namespace nightdial {

/// A typed failure of a Pod operation. It carries one message and prints
/// (through `what`) as the type name, ": " and the message.
class PodException : public std::runtime_error {
 public:
  PodException(const std::string& typeName, const std::string& message)
      : std::runtime_error(typeName + ": " + message), _typeName(typeName), _message(message) {}

  const std::string& typeName() const { return _typeName; }
  const std::string& message() const { return _message; }

 private:
  std::string _typeName;
  std::string _message;
};

#define NIGHTDIAL_POD_EXCEPTION(Name)                                                    \
  class Name : public PodException {                                                   \
   public:                                                                             \
    explicit Name(const std::string& message) : PodException(#Name, message) {}         \
  }

/// The server answered 403, or a write was refused.
NIGHTDIAL_POD_EXCEPTION(AccessForbiddenException);
/// The server answered 404 to a read, or a resource was found missing.
NIGHTDIAL_POD_EXCEPTION(ResourceNotExistException);
/// A container listing failed with anything but 403.
NIGHTDIAL_POD_EXCEPTION(AccessFailedException);
/// A shared key cannot be decrypted.
NIGHTDIAL_POD_EXCEPTION(ResourceNotDecryptableException);
/// An operation that needs a login was called without one.
NIGHTDIAL_POD_EXCEPTION(NotLoggedInException);
/// A security key does not match the Pod's verification key.
NIGHTDIAL_POD_EXCEPTION(SecurityKeyVerificationException);
/// Another app folder has no usable key file.
NIGHTDIAL_POD_EXCEPTION(AppEncryptionNotSetupException);
/// A conditional write was refused (HTTP 412): the document changed, or
/// came into being, since it was read.
NIGHTDIAL_POD_EXCEPTION(PreconditionFailedException);

#undef NIGHTDIAL_POD_EXCEPTION

}  // namespace nightdial
