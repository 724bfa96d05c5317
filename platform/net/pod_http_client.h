#pragma once

#include <memory>

#include "platform/net/retry_idle_connection_client.h"

namespace nightdial {

/// The one HTTP client of the Pod layer, shared by every request of the
/// process: a `RetryIdleConnectionClient` over the libcurl client, made on
/// first use. Requests already running keep the instance they took.
std::shared_ptr<RetryIdleConnectionClient> podHttpClient();

/// Closes the shared client and forgets it (at logout); the next call of
/// `podHttpClient` makes a new one.
void closePodHttpClient();

}  // namespace nightdial
