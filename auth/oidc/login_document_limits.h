#pragma once

#include <cstddef>

namespace nightdial {

// The largest documents a login takes from a provider, a WebID and the
// Solid server's account API. Real ones are a few kilobytes; these bounds
// lie far above that and far below the HTTP client's general cap, so that
// a hostile server can neither have the app hold and store tens of
// megabytes (the tokens go to the keyring) nor parse them.

/// A token endpoint's answer (access, refresh and ID token together), and
/// the stored tokens read back from the keyring.
inline constexpr std::size_t kTokenResponseMaxBytes = 256 * 1024;
/// One ID token or access token, in its compact form.
inline constexpr std::size_t kJwtMaxBytes = 64 * 1024;
/// A provider's discovery document.
inline constexpr std::size_t kDiscoveryDocumentMaxBytes = 256 * 1024;
/// A provider's key set.
inline constexpr std::size_t kJwksMaxBytes = 256 * 1024;
/// A WebID profile document, read for the issuer it names.
inline constexpr std::size_t kWebIdProfileMaxBytes = 1024 * 1024;
/// An answer of the Solid server's account API.
inline constexpr std::size_t kAccountAnswerMaxBytes = 1024 * 1024;

}  // namespace nightdial
