#pragma once

#include <memory>

#include "frame/views/login/solid_login_config.h"

namespace nightdial {

class Page;
struct SolidAuthHandlerConfig;

/// The login page the frame's login handler shows after a logout: a
/// SolidLogin with the handler's kept values and the look of the app's own
/// login screen, which never skips itself.
class SolidDefaultLogin {
 public:
  /// Registers build() as the login handler's page builder.
  static void registerWithAuthHandler();
  /// Keeps the look of the app's login screen (pictures, styles, colours,
  /// messages) for the pages built later.
  static void keepLook(const SolidLoginConfig& config);

  /// A login page for `config`: a missing link stays empty, the Continue
  /// style is the app's when its Continue shows, else the frame's hidden
  /// default.
  static std::unique_ptr<Page> build(const SolidAuthHandlerConfig& config);

 private:
  static SolidLoginConfig& look();
};

}  // namespace nightdial
