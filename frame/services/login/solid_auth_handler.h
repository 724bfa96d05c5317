#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Gtk {
class Widget;
}

namespace nightdial {

class Page;

/// What the login screen hands the frame's login handler as it starts, so
/// that the handler can build an equivalent login page after a logout.
struct SolidAuthHandlerConfig {
  std::string appName;
  std::string title;
  std::string defaultServer;
  std::string link;
  std::string clientId;
  std::vector<std::string> redirectUris;
  /// Makes the app's first screen (the clock's Home), as Login and Continue
  /// open it.
  std::function<std::unique_ptr<Page>()> child;
  /// Whether the login screen shows its Continue button.
  bool continueVisible = true;
};

/// Builds a login page from a handler configuration (the login screen
/// registers it; the handler itself knows no screen).
using SolidLoginPageBuilder = std::function<std::unique_ptr<Page>(const SolidAuthHandlerConfig& config)>;

/// The frame's login and logout entry points, used by the app bar, the
/// status bar and the drawer. One process-wide instance. UI thread only.
class SolidAuthHandler {
 public:
  static SolidAuthHandler& instance();

  /// Keeps the login screen's values; from now on the handler is configured.
  void autoConfigureFromLogin(SolidAuthHandlerConfig config);
  bool configured() const { return _configured; }
  const SolidAuthHandlerConfig& config() const { return _config; }

  /// Registers how login pages are built.
  void setLoginPageBuilder(SolidLoginPageBuilder builder);
  /// A login page for the kept values: "Solid App" and "solid_app" stand in
  /// for a missing title and app name. Throws std::logic_error when no
  /// builder is registered.
  std::unique_ptr<Page> buildLoginPage() const;

  /// The frame's login/logout action: no stored WebID logs in, a held login
  /// logs out, a stored but expired one is ended on the device and then
  /// logged in again. `context` is any widget inside the window.
  void handleAuthAction(Gtk::Widget& context);
  /// Replaces the current page by a login page.
  void handleLogin(Gtk::Widget& context);
  /// Asks in the logout dialog, and logs out on OK.
  void handleLogout(Gtk::Widget& context);

 private:
  SolidAuthHandler() = default;
  SolidAuthHandlerConfig _config;
  bool _configured = false;
  SolidLoginPageBuilder _builder;
};

}  // namespace nightdial
