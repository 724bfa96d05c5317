#pragma once

#include <stdexcept>
#include <string>

namespace nightdial {

/// What went wrong in the OpenID Connect client.
enum class OidcErrorKind {
  /// The provider's discovery document is missing, unreadable or fails its
  /// checks (issuer, endpoints, scheme).
  discovery,
  /// The browser's redirect back to the app was refused: wrong or missing
  /// state, wrong issuer, an error other than a cancel, no code.
  callback,
  /// The token endpoint refused a code exchange or a refresh, or answered
  /// something that is not a token response.
  tokenEndpoint,
  /// The ID token failed validation (signature, issuer, audience, times,
  /// nonce).
  idToken,
  /// No answer from the provider, or the listener could not be started.
  transport,
  /// The client is used before `init`, or for what it is not set up for.
  usage,
};

/// A failure of the OpenID Connect client. The text says what failed and
/// why; it never holds a token, a code, a verifier or a key.
class OidcException : public std::runtime_error {
 public:
  OidcException(OidcErrorKind kind, const std::string& message) : std::runtime_error(message), _kind(kind) {}
  OidcErrorKind kind() const { return _kind; }

 private:
  OidcErrorKind _kind;
};

/// The login ended without a user and without a fault: the user cancelled
/// in the browser (error=access_denied), the app cancelled it, or no
/// redirect came back within the time limit.
class OidcLoginCancelled : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace nightdial
