#pragma once

#include <chrono>
#include <string>

namespace nightdial {

/// The result of a login or refresh, as the app keeps it.
struct SolidAuthData {
  /// Empty when the provider gave none.
  std::string accessToken;
  std::string webId;
  std::string issuer;
  std::chrono::system_clock::time_point expiresAt;

  /// Whether `now` is after `expiresAt`.
  bool isExpired(std::chrono::system_clock::time_point now = std::chrono::system_clock::now()) const {
    return now > expiresAt;
  }

  /// "SolidAuthData(webId: …, issuer: …, expired: true|false)"; the access
  /// token is never part of it.
  std::string toString() const {
    return "SolidAuthData(webId: " + webId + ", issuer: " + issuer + ", expired: " + (isExpired() ? "true" : "false") +
           ")";
  }
};

}  // namespace nightdial
