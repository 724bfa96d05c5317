#pragma once

#include <memory>

#include "platform/net/curl_http_client.h"
#include "platform/net/http_client.h"

namespace nightdial {

/// The HTTP clients of the process. The composition root makes them once at
/// start and hands them to everything that sends requests (the Pod client,
/// the server clock, the login); nothing else builds an HTTP client.
struct HttpClients {
  /// One client on libcurl for every request: it keeps connections open
  /// and shares them between threads, and its time limit and body cap come
  /// from the settings.
  std::shared_ptr<HttpClient> shared;
};

/// The limits of every request that sets none of its own
/// (httpLimitsFromSettings).
CurlHttpClient::Options httpOptionsFromSettings();

/// Builds the process's HTTP clients.
HttpClients makeHttpClients();

}  // namespace nightdial
