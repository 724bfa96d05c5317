#pragma once

#include <optional>
#include <string>

#include "pod/base/paths.h"
#include "pod/base/web_id_source.h"

namespace nightdial::testing {

/// The WebID the Pod tests log in with, and its origin.
inline const std::string testOrigin = "http://localhost:3000";
inline const std::string testWebId = testOrigin + "/alice/profile/card#me";

/// Logs `webId` in for the life of the object (nothing: logged out) and
/// sets the app folder name to "nightdial".
class ScopedLogin {
 public:
  explicit ScopedLogin(std::optional<std::string> webId = testWebId) {
    setAppDirName("nightdial");
    setWebIdProvider([webId] { return webId; });
  }
  ~ScopedLogin() { setWebIdProvider({}); }
  ScopedLogin(const ScopedLogin&) = delete;
  ScopedLogin& operator=(const ScopedLogin&) = delete;
};

}  // namespace nightdial::testing
