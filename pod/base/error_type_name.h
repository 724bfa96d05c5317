#pragma once

#include <exception>
#include <string>

namespace nightdial {

/// The type name of a failure as the key layer logs it: the Pod exception's
/// own name ("SecurityKeyVerificationException"), else the class name of the
/// exception without its namespace ("SecureStoreError", "runtime_error").
/// Log lines carry this instead of the message, which may quote a server's
/// answer; it never holds key material.
std::string errorTypeName(const std::exception& error);
/// The same for whatever is in flight in a catch block ("unknown" for a
/// throw of something that is not a std::exception).
std::string currentErrorTypeName();

}  // namespace nightdial
