#pragma once

#include <optional>
#include <string>

#include "platform/net/http_client.h"

namespace nightdial {

/// How many redirects one request follows at most.
inline constexpr int maxRedirects = 5;

/// Whether the request carries a credential: an "Authorization", "DPoP",
/// "Cookie" or "Proxy-Authorization" field, or a way to make them
/// (`HttpRequest::reauthorize`).
bool carriesCredentials(const HttpRequest& request);

/// The one redirect policy of the HTTP clients. Given the request just sent
/// and the server's answer to it, the request for the next hop, or nothing
/// when the answer is the response:
/// * only 301, 302, 303, 307 and 308 with a readable http(s) Location lead
///   on, and only for GET and HEAD. A write (PUT, POST, PATCH, DELETE)
///   follows none: where the server wants its body sent is for the caller to
///   decide, so the 3xx is the caller's answer, and a failure of the write;
/// * within the same origin (scheme, host, port) an authenticated request
///   follows only when it can make fresh credentials for the new URL
///   (`reauthorize`); those replace the old ones;
/// * to another origin only a request without any credential follows, so
///   no token or proof reaches a host it was not meant for.
/// The next hop has the same method and fields, no body, and a Location
/// resolved against the URL that answered.
std::optional<HttpRequest> nextRedirectHop(const HttpRequest& sent, const HttpResponse& answer);

}  // namespace nightdial
