#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "auth/session/auth_data_manager.h"
#include "auth/solid_auth_data.h"
#include "pod/http/rest_token_source.h"

namespace nightdial {

/// A login the app holds: the auth data, the WebID and the WebID's profile
/// document (UTF-8 text).
struct SolidLoginResult {
  SolidAuthData authData;
  std::string webId;
  std::string profile;
};

/// The app side of the Solid login: log in through the browser, restore the
/// stored login, tell whether one is held, hand out tokens for Pod requests
/// and log out. There is at most one signed-in user; every call blocks and
/// may come from any thread.
class SolidSession {
 public:
  explicit SolidSession(SessionServices services);

  /// The held login, or a new one at `serverUrl` (a server or a WebID) in
  /// the browser. Nothing when it did not complete; the reason is logged.
  std::optional<SolidLoginResult> solidAuthenticate(const std::string& serverUrl, const std::string& oidcClientId,
                                                    const std::vector<std::string>& redirectUris);
  /// Readies a login to the default server in the background unless one is
  /// held. Failures are logged.
  void prewarmSolidAuthenticate(const std::string& oidcClientId, const std::vector<std::string>& redirectUris);
  /// The stored login restored, or nothing.
  std::optional<SolidLoginResult> tryRestoreSession();

  /// Whether a login is held whose access token has not expired (by its
  /// "exp"). Throws "Invalid token" / "Invalid payload" for a token that is
  /// not a readable JWT.
  bool isUserLoggedIn();
  std::optional<std::string> getWebId();
  /// Removes the stored login.
  bool deleteLogIn();
  /// Logs out at the provider and on the device.
  bool logoutPod();
  /// Ends the login on the device without the browser; the provider's
  /// end-session endpoint gets a plain GET.
  bool silentLogout(bool keepSecurityKey = false);
  /// The access token and a DPoP proof for one Pod request.
  RequestTokens getTokensForResource(const std::string& resourceUrl, const std::string& httpMethod);

  /// Ends a login that still waits for the browser and waits at most `wait`
  /// for it to let go of the redirect listener.
  void cancelPendingLogin(std::chrono::milliseconds wait);

  const std::shared_ptr<AuthDataManager>& authDataManager() const { return _authData; }

 private:
  struct Prewarmed {
    std::shared_ptr<SolidAuthManager> manager;
    std::string server;
    std::string clientId;
    std::string redirectUri;
  };

  SolidLoginResult withProfile(const SolidAuthData& data);

  SessionServices _services;
  std::shared_ptr<AuthDataManager> _authData;

  std::mutex _mutex;
  std::optional<Prewarmed> _prewarmed;
  std::shared_ptr<SolidAuthManager> _loggingIn;
  /// The manager of the last logout, kept until the next login: its client
  /// answers the browser's redirect back from the end-session page.
  std::shared_ptr<SolidAuthManager> _loggedOut;
  std::condition_variable _loginEnded;
};

}  // namespace nightdial
