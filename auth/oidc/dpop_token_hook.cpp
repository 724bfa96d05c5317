/*
 * Adds a DPoP proof to token requests and turns a refused code exchange into an exception. Before
 * a request is sent, the proof is made for the endpoint named in the request info and set as a
 * header. When the provider answers with an OAuth error, the grant type decides whether the hook
 * throws or returns.
 */
#include "auth/oidc/dpop_token_hook.h"

#include "auth/dpop_token_generator.h"
#include "auth/oidc/oidc_exception.h"
#include "platform/log.h"

namespace nightdial {
namespace {

const Logger logger("gatekeep.SolidOidcManagerFactory");

}  // namespace

// The clock is held by reference and must outlive the hook.
DpopTokenHook::DpopTokenHook(std::shared_ptr<const DpopKeyManager> keyManager, const ServerClock& clock)
    : _keyManager(std::move(keyManager)), _clock(clock) {
  // Refused here because beforeSend dereferences the key without a check.
  if (!_keyManager) throw std::invalid_argument("DpopTokenHook needs a DPoP key");
}

void DpopTokenHook::beforeSend(const TokenRequestInfo& info, HttpHeaders& headers) {
  logger.fine("DPoP hook: generating proof for token endpoint: " + info.endpoint + " (grant_type=" + info.grantType +
              ", code_verifier=" + (info.hasCodeVerifier ? "present" : "MISSING") +
              ", redirect_uri=" + info.redirectUri + ")");
  headers.set("DPoP", DpopTokenGenerator::generateForTokenEndpoint(*_keyManager, info.endpoint, _clock));
}

void DpopTokenHook::onOAuthError(const TokenRequestInfo& info, const std::string& error,
                                 const std::string& description) {
  // Other grants, such as a refresh, return without throwing, which leaves the error to the
  // caller.
  if (info.grantType != "authorization_code") return;
  const std::string detail = error + (description.empty() ? "" : ": " + description);
  logger.severe("Token endpoint rejected the code exchange: " + detail);
  throw OidcException(OidcErrorKind::tokenEndpoint, "The code exchange at " + info.endpoint + " failed: " + detail);
}

}  // namespace nightdial
