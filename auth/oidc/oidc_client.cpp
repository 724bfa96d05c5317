#include "auth/oidc/oidc_client.h"

#include <algorithm>

#include "auth/oidc/form_encoding.h"
#include "auth/oidc/login_document_limits.h"
#include "auth/oidc/oidc_exception.h"
#include "auth/oidc/pkce.h"
#include "auth/oidc/pushed_authorization.h"
#include "platform/crypto/base64.h"
#include "platform/log.h"
#include "platform/outside_json.h"
#include "platform/settings.h"

namespace nightdial {
namespace {

const Logger logger("gatekeep.OidcClient");

// The claims of a JWT without checking it: for an ID token that was
// validated when it was stored, and for an access token's "exp". A token
// too large or nested too deep for a login's token has none.
nlohmann::json unverifiedClaims(const std::string& jwt) {
  if (jwt.size() > kJwtMaxBytes) return nlohmann::json::object();
  const auto first = jwt.find('.');
  const auto second = first == std::string::npos ? std::string::npos : jwt.find('.', first + 1);
  if (second == std::string::npos) return nlohmann::json::object();
  try {
    const Bytes payload = base64UrlDecode(jwt.substr(first + 1, second - first - 1));
    nlohmann::json claims = parseOutsideJsonOrDiscarded(asText(payload), kJwtMaxBytes);
    return claims.is_object() ? claims : nlohmann::json::object();
  } catch (const std::exception&) {
    return nlohmann::json::object();
  }
}

// A JWT's "exp" as a clock time, within what the clock can hold: an expiry
// past the longest token lifetime counts as that.
std::chrono::system_clock::time_point expiryAt(double exp, std::chrono::system_clock::time_point now) {
  const double latest =
      std::chrono::duration<double>((now + kMaxTokenLifetime).time_since_epoch()).count();
  if (!(exp < latest)) return now + kMaxTokenLifetime;  // NaN too
  if (exp <= 0) return std::chrono::system_clock::time_point();
  return std::chrono::system_clock::time_point(std::chrono::seconds(static_cast<long long>(exp)));
}

/// A refresh keeps the login's WebID: a refreshed ID token naming another
/// one is refused (the same "sub" does not make it the same WebID), and one
/// that leaves it out keeps the login's.
void keepTheSameWebId(const nlohmann::json& previous, nlohmann::json& refreshed) {
  const bool had = previous.contains("webid") && previous["webid"].is_string();
  if (!refreshed.contains("webid")) {
    if (had) refreshed["webid"] = previous["webid"];
    return;
  }
  // Without a "webid" claim the login's WebID was its subject.
  const nlohmann::json& loginWebId = had ? previous["webid"] : previous.value("sub", nlohmann::json());
  if (!refreshed["webid"].is_string() || refreshed["webid"] != loginWebId) {
    logger.warning("A refreshed ID token names another WebID than the login did: refused");
    throw OidcException(OidcErrorKind::idToken,
                        "The ID token was rejected: it names another WebID than the login did");
  }
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

std::string join(const std::vector<std::string>& list) {
  std::string out;
  for (const auto& item : list) out += (out.empty() ? "" : " ") + item;
  return out;
}

}  // namespace

std::chrono::seconds loginTimeoutSetting() {
  const std::string text = settings::value("NIGHTDIAL_LOGIN_TIMEOUT", "300");
  try {
    std::size_t used = 0;
    const long long seconds = std::stoll(text, &used);
    // stoll stops at the first character it cannot read, so "300s" has used = 3 but size 4 and is
    // refused. Empty or overflowing text throws. Both cases end at the default of 300.
    if (used == text.size() && seconds > 0) return std::chrono::seconds(seconds);
  } catch (const std::exception&) {
  }
  logger.warning("NIGHTDIAL_LOGIN_TIMEOUT is not a positive number of seconds: " + text + "; using 300");
  return std::chrono::seconds(300);
}

std::string OidcUser::subject() const {
  return idTokenClaims.contains("sub") && idTokenClaims["sub"].is_string() ? idTokenClaims["sub"].get<std::string>()
                                                                           : std::string();
}

OidcClient::OidcClient(OidcClientConfig config, std::string issuer, OidcClientServices services)
    : _config(std::move(config)), _issuer(std::move(issuer)), _services(std::move(services)) {
  // The members are tested because the parameters have been moved from. The clock function is not
  // required: now() falls back to the system clock.
  if (!_services.http || !_services.tokenStore || !_services.openUrl)
    throw std::invalid_argument("OidcClient needs an HTTP client, a token store and a way to open URLs");
  if (_config.clientId.empty()) throw std::invalid_argument("OidcClient needs a client ID");
}

// Cancelling only signals a login, while stopping the logout listener also joins its thread. A
// thread still joinable when its member is destroyed would end the process.
OidcClient::~OidcClient() {
  cancelLogin();
  stopLogoutListener();
}

std::chrono::system_clock::time_point OidcClient::now() const {
  return _services.now ? _services.now() : std::chrono::system_clock::now();
}

void OidcClient::init() {
  logger.fine("Initialising for issuer " + _issuer);
  ProviderMetadata metadata = fetchProviderMetadata(*_services.http, _issuer);
  auto jwks = std::make_unique<JwksCache>(_services.http, metadata.jwksUri);
  std::optional<StoredTokens> tokens = _services.tokenStore->loadTokens();
  if (tokens && tokens->issuer != _issuer) {
    logger.fine("Stored tokens belong to another issuer and are not used");
    tokens.reset();
  }
  nlohmann::json claims = tokens ? unverifiedClaims(tokens->idToken) : nlohmann::json::object();
  if (tokens && claims.empty()) {
    // A stored ID token without readable claims (too large or too deep for
    // a login's token) names no user; it is removed so that no later start
    // reads it again.
    logger.warning("The stored ID token is not readable; the stored tokens are removed");
    tokens.reset();
    try {
      _services.tokenStore->clearTokens();
    } catch (const std::exception& error) {
      logger.warning(std::string("The unreadable stored tokens could not be removed: ") + error.what());
    }
  }
  std::lock_guard lock(_mutex);
  _metadata = std::move(metadata);
  _jwks = std::move(jwks);
  _tokens = std::move(tokens);
  _claims = std::move(claims);
  logger.fine(std::string("Ready for ") + _issuer + (_tokens ? " with stored tokens" : " without stored tokens"));
}

bool OidcClient::initialised() const {
  std::lock_guard lock(_mutex);
  return _metadata.has_value();
}

// Throws a usage error before init. The reference is still used after the lock is released, and
// login, refresh and logout copy the metadata before their network calls.
const ProviderMetadata& OidcClient::metadata() const {
  std::lock_guard lock(_mutex);
  if (!_metadata) throw OidcException(OidcErrorKind::usage, "The OpenID Connect client has not been initialised");
  return *_metadata;
}

AuthorizationRequest OidcClient::newAuthorizationRequest() const {
  const ProviderMetadata& provider = metadata();
  AuthorizationRequest request;
  request.state = randomUrlToken();
  request.nonce = randomUrlToken();
  const PkcePair pkce = newPkcePair();
  request.codeVerifier = pkce.verifier;
  FormFields fields{{"response_type", "code"},
                    {"client_id", _config.clientId},
                    {"redirect_uri", _config.redirectUri},
                    {"scope", join(_config.scopes)},
                    {"code_challenge", pkce.challenge},
                    {"code_challenge_method", "S256"},
                    {"state", request.state},
                    {"nonce", request.nonce}};
  const std::vector<std::string> prompts =
      _config.prompts ? *_config.prompts
                      : (contains(_config.scopes, "offline_access") ? std::vector<std::string>{"consent"}
                                                                    : std::vector<std::string>{});
  if (!prompts.empty()) fields.emplace_back("prompt", join(prompts));
  request.url = appendQuery(provider.authorizationEndpoint, fields);
  request.parameters = std::move(fields);
  return request;
}

OidcUser OidcClient::userFrom(const StoredTokens& tokens, nlohmann::json claims) const {
  OidcUser user;
  user.issuer = tokens.issuer;
  user.accessToken = tokens.accessToken;
  user.tokenType = tokens.tokenType;
  user.refreshToken = tokens.refreshToken;
  user.idToken = tokens.idToken;
  user.expiresAt = tokens.expiresAt;
  user.idTokenClaims = std::move(claims);
  return user;
}

StoredTokens OidcClient::store(const TokenResponse& response, const std::string& nonce, const StoredTokens* previous) {
  StoredTokens tokens;
  tokens.issuer = _issuer;
  tokens.accessToken = response.accessToken;
  tokens.tokenType = response.tokenType;
  // A provider that does not rotate refresh tokens sends none back (or the
  // same); the one held stays valid.
  tokens.refreshToken = response.refreshToken ? response.refreshToken
                                              : (previous ? previous->refreshToken : std::nullopt);
  tokens.idToken = response.idToken ? *response.idToken : (previous ? previous->idToken : std::string());
  tokens.nonce = nonce;
  if (response.expiresIn) {
    tokens.expiresAt = now() + *response.expiresIn;
  } else if (const auto claims = unverifiedClaims(response.accessToken);
             claims.contains("exp") && claims["exp"].is_number()) {
    tokens.expiresAt = expiryAt(claims["exp"].get<double>(), now());
  } else {
    tokens.expiresAt = now();
  }
  _services.tokenStore->saveTokens(tokens);
  return tokens;
}

OidcUser OidcClient::authorize() {
  std::unique_lock login(_loginMutex, std::try_to_lock);
  if (!login.owns_lock()) throw OidcException(OidcErrorKind::usage, "Another login is already running");
  const ProviderMetadata provider = metadata();
  stopLogoutListener();

  const AuthorizationRequest request = newAuthorizationRequest();
  RedirectExpectation expectation;
  expectation.state = request.state;
  expectation.issuer = _issuer;
  expectation.issRequired = provider.authorizationResponseIssParameterSupported;
  RedirectListener listener(_config.redirectUri, expectation);
  {
    std::lock_guard lock(_listenerMutex);
    _activeListener = &listener;
  }
  struct Release {
    OidcClient* self;
    ~Release() {
      std::lock_guard lock(self->_listenerMutex);
      self->_activeListener = nullptr;
    }
  } release{this};

  std::string authorizationUrl = request.url;
  if (provider.requirePushedAuthorizationRequests) {
    // The parameters go to the provider directly, with the DPoP proof; the
    // browser carries only their reference.
    const std::string requestUri =
        pushAuthorizationRequest(*_services.http, *provider.pushedAuthorizationRequestEndpoint, request.parameters,
                                 _services.tokenHook.get(), _config.redirectUri);
    authorizationUrl =
        appendQuery(provider.authorizationEndpoint, {{"client_id", _config.clientId}, {"request_uri", requestUri}});
  }
  logger.fine("Opening the authorization page of " + provider.authorizationEndpoint + " in the browser");
  if (!_services.openUrl(authorizationUrl))
    throw OidcException(OidcErrorKind::transport, "The browser could not be opened for the login");
  const RedirectOutcome outcome =
      listener.wait(std::chrono::duration_cast<std::chrono::milliseconds>(_config.loginTimeout));
  if (outcome.kind == RedirectOutcome::Kind::cancelled) throw OidcLoginCancelled("Login cancelled: " + outcome.reason);
  if (outcome.kind == RedirectOutcome::Kind::failed)
    throw OidcException(OidcErrorKind::callback, "The login redirect was refused: " + outcome.reason);

  const TokenRequestInfo info{provider.tokenEndpoint, "authorization_code", true, _config.redirectUri};
  const TokenResponse response = requestTokens(*_services.http, info,
                                               {{"grant_type", "authorization_code"},
                                                {"code", outcome.code},
                                                {"redirect_uri", _config.redirectUri},
                                                {"client_id", _config.clientId},
                                                {"code_verifier", request.codeVerifier}},
                                               _services.tokenHook.get());
  if (!response.idToken) {
    logger.warning("The token response holds no ID token");
    throw OidcException(OidcErrorKind::idToken, "The token response holds no ID token");
  }
  nlohmann::json claims = validateIdToken(
      *response.idToken, *_jwks,
      IdTokenExpectations{_issuer, _config.clientId, request.nonce, std::nullopt, now(), _config.clockTolerance});
  StoredTokens tokens = store(response, request.nonce, nullptr);
  OidcUser user = userFrom(tokens, claims);
  {
    std::lock_guard lock(_mutex);
    _tokens = std::move(tokens);
    _claims = std::move(claims);
  }
  logger.info("Login complete for " + user.subject());
  return user;
}

// Takes the listener lock and not the login lock, which authorize holds for its whole run. With no
// listener active it does nothing.
void OidcClient::cancelLogin() {
  std::lock_guard lock(_listenerMutex);
  if (_activeListener) _activeListener->cancel("the app cancelled the login");
}

std::optional<OidcUser> OidcClient::refresh() {
  std::lock_guard refreshing(_refreshMutex);
  return refreshLocked();
}

std::optional<OidcUser> OidcClient::refreshLocked() {
  const ProviderMetadata provider = metadata();
  std::optional<StoredTokens> previous;
  nlohmann::json previousClaims;
  {
    std::lock_guard lock(_mutex);
    previous = _tokens;
    previousClaims = _claims;
  }
  if (!previous || !previous->refreshToken) {
    logger.fine("No refresh token to refresh with");
    return std::nullopt;
  }
  const TokenRequestInfo info{provider.tokenEndpoint, "refresh_token", false, _config.redirectUri};
  const TokenResponse response = requestTokens(
      *_services.http, info,
      {{"grant_type", "refresh_token"}, {"refresh_token", *previous->refreshToken}, {"client_id", _config.clientId}},
      _services.tokenHook.get());
  nlohmann::json claims = previousClaims;
  if (response.idToken) {
    std::optional<std::string> subject;
    if (previousClaims.contains("sub") && previousClaims["sub"].is_string())
      subject = previousClaims["sub"].get<std::string>();
    IdTokenExpectations expected{_issuer, _config.clientId, previous->nonce, subject, now(), _config.clockTolerance};
    expected.nonceMayBeAbsent = true;
    claims = validateIdToken(*response.idToken, *_jwks, expected);
    keepTheSameWebId(previousClaims, claims);
  }
  StoredTokens tokens = store(response, previous->nonce, &*previous);
  OidcUser user = userFrom(tokens, claims);
  {
    std::lock_guard lock(_mutex);
    _tokens = std::move(tokens);
    _claims = std::move(claims);
  }
  logger.fine("Tokens refreshed");
  return user;
}

std::optional<OidcUser> OidcClient::currentUser() {
  auto snapshot = [this]() -> std::optional<OidcUser> {
    std::lock_guard lock(_mutex);
    if (!_tokens) return std::nullopt;
    return userFrom(*_tokens, _claims);
  };
  auto user = snapshot();
  if (!user) return std::nullopt;
  // With a margin of 60 seconds and an expiry at 12:10:00, the user is returned as is until just
  // before 12:09:00. From that moment on a refresh is tried.
  if (user->expiresAt - _config.refreshBeforeExpiry > now()) return user;

  // Callers that find the token near its end queue here, so one refresh serves them all and a
  // rotated refresh token is not sent twice.
  std::lock_guard refreshing(_refreshMutex);
  // Another caller may have refreshed while this one waited.
  user = snapshot();
  if (!user) return std::nullopt;
  if (user->expiresAt - _config.refreshBeforeExpiry > now()) return user;
  try {
    if (auto refreshed = refreshLocked()) return refreshed;
  } catch (const std::exception& error) {
    // The failure is not passed on: the caller gets no user. The tokens stay in memory, so the
    // next call tries again.
    logger.warning(std::string("The tokens could not be refreshed: ") + error.what());
    return std::nullopt;
  }
  // Reached only without a refresh token. The access token is then used through the margin until
  // it really expires.
  if (user->expiresAt > now()) return user;
  logger.fine("The stored access token has expired and there is no refresh token");
  return std::nullopt;
}

// Answers nothing when the provider has no end-session endpoint. An empty ID token leaves out the
// hint.
std::optional<std::string> OidcClient::endSessionUrl(const std::string& idToken, const std::string& state) const {
  const ProviderMetadata& provider = metadata();
  if (!provider.endSessionEndpoint) return std::nullopt;
  FormFields fields;
  if (!idToken.empty()) fields.emplace_back("id_token_hint", idToken);
  if (_config.postLogoutRedirectUri) fields.emplace_back("post_logout_redirect_uri", *_config.postLogoutRedirectUri);
  fields.emplace_back("state", state);
  fields.emplace_back("client_id", _config.clientId);
  return appendQuery(*provider.endSessionEndpoint, fields);
}

void OidcClient::logout() {
  const ProviderMetadata provider = metadata();
  std::optional<StoredTokens> tokens;
  {
    std::lock_guard lock(_mutex);
    tokens = std::move(_tokens);
    _tokens.reset();
    _claims = nlohmann::json::object();
  }
  if (tokens && provider.revocationEndpoint) {
    if (tokens->refreshToken)
      revokeToken(*_services.http, *provider.revocationEndpoint, _config.clientId, *tokens->refreshToken,
                  "refresh_token");
    revokeToken(*_services.http, *provider.revocationEndpoint, _config.clientId, tokens->accessToken, "access_token");
  }
  std::exception_ptr storeFailure;
  try {
    _services.tokenStore->clearTokens();
  } catch (...) {
    storeFailure = std::current_exception();
  }

  if (tokens && _config.postLogoutRedirectUri && provider.endSessionEndpoint) {
    const std::string state = randomUrlToken();
    stopLogoutListener();
    try {
      RedirectExpectation expectation;
      expectation.state = state;
      expectation.issuer = _issuer;
      expectation.expectCode = false;
      auto listener = std::make_shared<RedirectListener>(*_config.postLogoutRedirectUri, expectation);
      {
        std::lock_guard lock(_logoutMutex);
        _logoutListener = listener;
      }
      const auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(_config.logoutTimeout);
      _logoutWaiter = std::thread([this, listener = std::move(listener), timeout]() mutable {
        listener->wait(timeout);
        {
          std::lock_guard lock(_logoutMutex);
          _logoutListener.reset();
        }
        // The last reference: the port is free once this returns.
        listener.reset();
        logger.fine("The end-session listener let go of its port");
      });
    } catch (const std::exception& error) {
      logger.warning(std::string("The end-session redirect will find no listener: ") + error.what());
    }
    logger.fine("Opening the end-session page of " + *provider.endSessionEndpoint + " in the browser");
    if (!_services.openUrl(*endSessionUrl(tokens->idToken, state)))
      logger.warning("The browser could not be opened for the end-session page");
  }
  logger.info("Logged out");
  if (storeFailure) std::rethrow_exception(storeFailure);
}

// Works on this device only, with no revocation and no browser. Memory is cleared first, so the
// user is gone from it even when the store throws.
void OidcClient::forgetUser() {
  {
    std::lock_guard lock(_mutex);
    _tokens.reset();
    _claims = nlohmann::json::object();
  }
  _services.tokenStore->clearTokens();
  logger.fine("Forgot the user on this device");
}

void OidcClient::stopLogoutListener() {
  std::shared_ptr<RedirectListener> listener;
  {
    std::lock_guard lock(_logoutMutex);
    listener = _logoutListener;
  }
  if (listener) listener->cancel("the logout listener is no longer needed");
  listener.reset();
  if (_logoutWaiter.joinable()) _logoutWaiter.join();
}

}  // namespace nightdial
