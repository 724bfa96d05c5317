#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nightdial {

/// The scopes of every Solid login, in this order.
inline std::vector<std::string> solidScopes() { return {"openid", "profile", "offline_access", "webid"}; }

/// How one app signs in with Solid-OIDC.
struct SolidOidcConfig {
  /// The address of the app's Client ID document (JSON-LD), sent as the
  /// OAuth client_id.
  std::string clientId;
  std::string redirectUri;
  /// Where the provider's end-session page returns to; none: logout ends on
  /// the device without the browser.
  std::optional<std::string> postLogoutRedirectUri;
  std::vector<std::string> scopes = solidScopes();
};

}  // namespace nightdial
