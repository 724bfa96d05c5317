#include "platform/net/http_clients.h"

#include "platform/http_limits.h"

namespace nightdial {

CurlHttpClient::Options httpOptionsFromSettings() {
  const HttpLimits limits = httpLimitsFromSettings();
  CurlHttpClient::Options options;
  options.requestTimeout = limits.timeout;
  options.maxBodyBytes = limits.maxBodyBytes;
  return options;
}

HttpClients makeHttpClients() { return HttpClients{std::make_shared<CurlHttpClient>(httpOptionsFromSettings())}; }

}  // namespace nightdial
