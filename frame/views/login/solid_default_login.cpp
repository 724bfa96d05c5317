/*
 * Builds login pages from two sources: the look kept from the app's own login screen and the
 * values in the handler's configuration. keepLook() has to run before build() for the look to
 * count; until then the pages use a default configuration.
 */
#include "frame/views/login/solid_default_login.h"

#include "frame/services/login/solid_auth_handler.h"
#include "frame/views/login/solid_login.h"
#include "platform/login_settings.h"

namespace nightdial {

SolidLoginConfig& SolidDefaultLogin::look() {
  static auto* kept = new SolidLoginConfig();
  return *kept;
}

void SolidDefaultLogin::registerWithAuthHandler() {
  SolidAuthHandler::instance().setLoginPageBuilder(
      [](const SolidAuthHandlerConfig& config) { return SolidDefaultLogin::build(config); });
}

void SolidDefaultLogin::keepLook(const SolidLoginConfig& config) {
  SolidLoginConfig kept = config;
  // The child builder isn't part of the look: build() takes it from the handler's configuration.
  kept.child = nullptr;
  look() = std::move(kept);
}

std::unique_ptr<Page> SolidDefaultLogin::build(const SolidAuthHandlerConfig& config) {
  SolidLoginConfig login = look();
  login.title = config.title;
  login.appDirectory = config.appName;
  login.defaultServer = config.defaultServer.empty() ? settings::defaultServer() : config.defaultServer;
  login.link = config.link;
  login.child = config.child;
  login.clientIdDocumentUrl = config.clientId;
  login.redirectUris = config.redirectUris;
  // Continue keeps the app's style only when both sources show it; if either hides it, the default
  // style replaces it.
  if (!config.continueVisible || !login.continueButtonStyle.visible)
    login.continueButtonStyle = defaultContinueButtonStyle();
  // A page rebuilt after a logout is there to be used.
  login.skipLoginByDefault = false;
  return std::make_unique<SolidLogin>(std::move(login));
}

}  // namespace nightdial
