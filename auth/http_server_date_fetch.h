#pragma once

#include <memory>

#include "auth/server_clock.h"
#include "platform/net/http_client.h"

namespace nightdial {

/// The server clock's HEAD request, sent with `client` on a fresh connection
/// (a reused one could answer with a stale proxy's date).
ServerDateFetch httpServerDateFetch(std::shared_ptr<HttpClient> client);

}  // namespace nightdial
