#pragma once

#include <string>

#include "platform/net/http_client.h"
#include "pod/http/rest_token_source.h"

namespace nightdial {

/// The LDP interaction-model links of a created or checked resource.
inline constexpr const char* ldpResourceLink = "<http://www.w3.org/ns/ldp#Resource>; rel=\"type\"";
inline constexpr const char* ldpBasicContainerLink = "<http://www.w3.org/ns/ldp#BasicContainer>; rel=\"type\"";

/// "Authorization": "DPoP " + the access token, and "DPoP": the proof.
void addAuthorization(HttpHeaders& headers, const RequestTokens& tokens);

/// The fields of every Pod request but the status check: the authorization
/// pair, "Accept": "*/*" and "Connection": "keep-alive".
HttpHeaders commonHeaders(const RequestTokens& tokens);

/// "Cache-Control" and "Pragma", both "no-cache", for reads.
void addNoCache(HttpHeaders& headers);

}  // namespace nightdial
