#pragma once

#include <memory>

#include "platform/net/http_client.h"
#include "platform/net/retry_idle_connection_client.h"

namespace nightdial {

/// Hands in the HTTP client that Pod requests go out on (the process's
/// shared client, with its time limit and body cap); the composition root
/// does so at start. Forgets the current Pod client.
void setPodHttpTransport(std::shared_ptr<HttpClient> transport);

/// The one HTTP client of the Pod layer, shared by every request of the
/// process: a `RetryIdleConnectionClient` over the installed transport,
/// made on first use, so that a GET, HEAD, PUT or DELETE that never reached
/// the server is sent once more. Requests already running keep the
/// instance they took. Throws std::runtime_error when no transport was
/// handed in.
std::shared_ptr<RetryIdleConnectionClient> podHttpClient();

/// Closes the shared client and forgets it (at logout); the next call of
/// `podHttpClient` makes a new one.
void closePodHttpClient();

}  // namespace nightdial
