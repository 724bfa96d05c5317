#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/views/login/solid_login_button_styles.h"

namespace nightdial {

class Page;

/// How long the login screen's messages show. Their look is the style
/// sheet's (theme_css_login.cpp).
struct SnackbarConfig {
  int durationSeconds = 3;
};

/// Everything the app hands its login screen, in the order the screen
/// describes it.
struct SolidLoginConfig {
  /// Resource paths of the pictures (under the app's resource bundle, or
  /// files): the background beside or behind the panel, and the logo.
  std::string image = "assets/images/app_image.jpg";
  std::string logo = "assets/images/app_icon.png";
  RegisterButtonStyle registerButtonStyle;
  LoginButtonStyle loginButtonStyle;
  InfoButtonStyle infoButtonStyle;
  ContinueButtonStyle continueButtonStyle = defaultContinueButtonStyle();
  ChangeKeyButtonStyle changeKeyButtonStyle;
  /// The panel's heading; line breaks are kept.
  std::string title;
  /// The server used when the field is empty.
  std::string defaultServer;
  /// The app's README; handed on to the login page rebuilt after logout.
  std::string link;
  /// Makes what Login and Continue open (the clock's Home).
  std::function<std::unique_ptr<Page>()> child;
  /// The app's folder in the Pod and its name at login.
  std::string appDirectory;
  SnackbarConfig snackbarConfig;
  std::string clientIdDocumentUrl;
  std::vector<std::string> redirectUris;
  /// Whether start-up skips the screen when the user has not chosen
  /// otherwise.
  bool skipLoginByDefault = false;
};

}  // namespace nightdial
