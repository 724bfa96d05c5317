#pragma once

#include <memory>

#include "auth/dpop_key_manager.h"
#include "auth/oidc/token_endpoint.h"
#include "auth/server_clock.h"

namespace nightdial {

/// The token-endpoint hook of a Solid login: every code exchange and
/// refresh carries a DPoP proof for POST to the token endpoint, made with
/// the one key the tokens are bound to, in the header "DPoP". A refused
/// code exchange is logged and fails with the error that names the
/// endpoint. The answer must be a DPoP token.
class DpopTokenHook final : public TokenRequestHook {
 public:
  explicit DpopTokenHook(std::shared_ptr<const DpopKeyManager> keyManager,
                         const ServerClock& clock = ServerClock::shared());

  void beforeSend(const TokenRequestInfo& info, HttpHeaders& headers) override;
  void onOAuthError(const TokenRequestInfo& info, const std::string& error, const std::string& description) override;
  std::optional<std::string> requiredTokenType() const override { return std::string("DPoP"); }

  const std::shared_ptr<const DpopKeyManager>& keyManager() const { return _keyManager; }

 private:
  std::shared_ptr<const DpopKeyManager> _keyManager;
  const ServerClock& _clock;
};

}  // namespace nightdial
