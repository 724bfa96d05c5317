#include "auth/solid_oidc_manager_factory.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "auth/oidc/dpop_token_hook.h"
#include "auth/oidc/login_document_limits.h"
#include "auth/oidc/provider_metadata.h"
#include "auth/solid_auth_session_store.h"
#include "platform/log.h"
#include "platform/outside_json.h"
#include "platform/url.h"

namespace nightdial {
namespace {

const Logger logger("gatekeep.SolidOidcManagerFactory");

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

// Works on its own copy and keeps the caller's order: {"openid"} becomes {"openid", "webid"}.
std::vector<std::string> SolidOidcManagerFactory::withWebIdScope(std::vector<std::string> scopes, bool warn) {
  if (!contains(scopes, "webid")) {
    if (warn)
      logger.warning("webid scope missing from config \u2014 adding it automatically (required by Solid-OIDC spec).");
    scopes.push_back("webid");
  }
  return scopes;
}

std::string SolidOidcManagerFactory::providerSpelling(const std::string& issuer, HttpClient& http) {
  const auto url = Url::parse(issuer);
  if (!url || issuer.empty() || issuer.back() == '/' || url->path() != "/" || url->query() || url->fragment())
    return issuer;
  try {
    HttpRequest request;
    request.url = discoveryUrl(issuer);
    request.headers.set("Accept", "application/json");
    request.maxBodyBytes = kDiscoveryDocumentMaxBytes;
    const HttpResponse response = http.send(request);
    if (response.status != 200) return issuer;
    const nlohmann::json document = parseOutsideJsonOrDiscarded(response.text(), kDiscoveryDocumentMaxBytes);
    if (document.is_object() && document.contains("issuer") && document["issuer"] == issuer + "/") return issuer + "/";
  } catch (const std::exception& error) {
    logger.fine("Could not read the discovery document of " + issuer + ": " + error.what());
  }
  return issuer;
}

SolidOidcManager SolidOidcManagerFactory::create(const SolidOidcConfig& config, const std::string& issuer,
                                                 const SolidOidcServices& services) {
  if (!services.http || !services.secureStore || !services.openUrl || !services.clock)
    throw std::invalid_argument("SolidOidcManagerFactory needs an HTTP client, a secure store, a browser and a clock");
  logger.fine("Creating OIDC client for issuer: " + issuer);
  services.clock->syncWith(issuer);

  OidcClientConfig clientConfig;
  clientConfig.scopes = withWebIdScope(config.scopes, true);
  auto keyManager = DpopKeyManager::getInstance();
  // OpenID Connect ties offline_access to the consent prompt; without that scope the list stays
  // empty.
  clientConfig.prompts = contains(clientConfig.scopes, "offline_access") ? std::vector<std::string>{"consent"}
                                                                         : std::vector<std::string>{};
  clientConfig.clientId = config.clientId;
  clientConfig.redirectUri = config.redirectUri;
  clientConfig.postLogoutRedirectUri = config.postLogoutRedirectUri;
  clientConfig.clockTolerance = std::chrono::seconds(60);
  clientConfig.refreshBeforeExpiry = std::chrono::seconds(60);
  clientConfig.loginTimeout = services.loginTimeout;

  OidcClientServices clientServices;
  clientServices.http = services.http;
  clientServices.tokenStore = createSolidTokenStore(services.secureStore);
  clientServices.openUrl = services.openUrl;
  clientServices.tokenHook = std::make_shared<DpopTokenHook>(keyManager, *services.clock);
  clientServices.now = services.now;
  return {keyManager,
          std::make_shared<OidcClient>(std::move(clientConfig), providerSpelling(issuer, *services.http),
                                       std::move(clientServices))};
}

}  // namespace nightdial
