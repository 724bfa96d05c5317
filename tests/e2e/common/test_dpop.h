#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "auth/dpop_key_manager.h"

namespace nightdial::e2e {

/// A DPoP key of its own for one test user, with the app's proof generator
/// behind it. The tests need several keys at once (two users, a wrong key),
/// so they do not use the process-wide key manager.
class TestDpopKey {
 public:
  TestDpopKey();

  /// A proof for a request; with an access token it carries "ath". For the
  /// token endpoint pass no token.
  std::string proof(const std::string& method, const std::string& url, const std::string& accessToken = "") const;

 private:
  std::shared_ptr<const DpopKeyManager> _keys;
};

/// Appends `secret` to the file named by NIGHTDIAL_E2E_SECRETS_FILE (one
/// per line), which the log check greps the captured log for. A PEM is
/// recorded line by line (its base64 body lines).
void recordSecret(std::string_view secret);

}  // namespace nightdial::e2e
