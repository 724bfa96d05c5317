/*
 * Holds the login screen's values and the page builder in one process-wide handler, and builds
 * login pages from a copy of them, so fallbacks never alter what is kept.
 */
#include "frame/services/login/solid_auth_handler.h"

#include <stdexcept>

#include "platform/gtk/navigator.h"

namespace nightdial {

// Allocated once and not deleted, so references stay valid during static destruction.
SolidAuthHandler& SolidAuthHandler::instance() {
  static auto* handler = new SolidAuthHandler();
  return *handler;
}

void SolidAuthHandler::autoConfigureFromLogin(SolidAuthHandlerConfig config) {
  _config = std::move(config);
  _configured = true;
}

void SolidAuthHandler::setLoginPageBuilder(SolidLoginPageBuilder builder) { _builder = std::move(builder); }

std::unique_ptr<Page> SolidAuthHandler::buildLoginPage() const {
  if (!_builder) throw std::logic_error("No login page builder is registered.");
  SolidAuthHandlerConfig config = _config;
  if (!_configured || !config.child) {
    // Without the login screen's values the page stands alone.
    SolidAuthHandlerConfig bare;
    // Title, app name and link are left out, and continueVisible falls back to true.
    bare.clientId = config.clientId;
    bare.redirectUris = config.redirectUris;
    bare.defaultServer = config.defaultServer;
    bare.child = config.child;
    config = std::move(bare);
  }
  if (config.title.empty()) config.title = "Solid App";
  if (config.appName.empty()) config.appName = "solid_app";
  return _builder(config);
}

}  // namespace nightdial
