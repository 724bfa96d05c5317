#pragma once

#include <string>

#include "auth/oidc/form_encoding.h"
#include "auth/oidc/token_endpoint.h"
#include "platform/net/http_client.h"

namespace nightdial {

/// Pushes an authorization request's parameters to the provider's pushed
/// authorization request endpoint (RFC 9126) as a public client, through
/// the token hook (which adds the DPoP proof that binds the code to the
/// app's key, RFC 9449 section 10.1; `TokenRequestInfo::grantType` is empty
/// for it). Answers the request_uri that stands for them in the browser's
/// authorization request. Throws OidcException: tokenEndpoint when the
/// provider refuses or answers something else than a request_uri,
/// transport when it does not answer.
std::string pushAuthorizationRequest(HttpClient& http, const std::string& endpoint, const FormFields& fields,
                                     TokenRequestHook* hook, const std::string& redirectUri);

}  // namespace nightdial
