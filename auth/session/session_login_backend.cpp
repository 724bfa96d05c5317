#include "auth/session/session_login_backend.h"

#include "auth/account/css_account_api.h"
#include "auth/account/css_account_exceptions.h"
#include "auth/server_clock.h"
#include "auth/session/network_diagnosis.h"
#include "auth/session/security_key_hook.h"
#include "platform/crypto/secure_buffer.h"
#include "platform/log.h"
#include "platform/login_settings.h"
#include "platform/net/http_clients.h"
#include "pod/keys/key_manager.h"
#include "pod/base/paths.h"
#include "pod/base/pod_exceptions.h"
#include "pod/http/pod_http_client.h"
#include "pod/setup/pod_init.h"
#include "pod/setup/pod_init_flag.h"
#include "pod/setup/pod_structure.h"
#include "pod/profile/profile_pod.h"
#include "pod/http/rest_client.h"

namespace nightdial {
namespace {

constexpr const char* kOwner = "SessionLoginBackend";

/// A login waiting for the browser is given this long to let go of the
/// redirect listener once it is cancelled.
constexpr std::chrono::seconds kCancelWait{10};

// Narrows a session result to the WebID, issuer and profile text. The rest of the auth data, the
// access token included, stays on this side.
std::optional<LoginOutcome> outcomeOf(const std::optional<SolidLoginResult>& result) {
  if (!result) return std::nullopt;
  return LoginOutcome{result->webId, result->authData.issuer, result->profile};
}

}  // namespace

// Static because it runs in the constructor's initialiser list, before the object is complete. The
// openUrl wrapper keeps the browserOpens pointer, so the counter must live as long as the session.
SessionServices SessionLoginBackend::sessionServices(std::shared_ptr<SecureStore> secureStore,
                                                     std::shared_ptr<HttpClient> http,
                                                     const LoginBackendServices& services,
                                                     std::atomic<int>* browserOpens) {
  // A missing service fails here, at construction, and not halfway through a login.
  if (!secureStore || !http || !services.openUrl || !services.bringWindowToFront)
    throw std::invalid_argument(
        "SessionLoginBackend needs a secure store, an HTTP client, a browser and a way to raise the window");
  SessionServices result;
  result.oidc.http = http;
  result.oidc.secureStore = std::move(secureStore);
  // Copied out so that the lambda owns its browser function and keeps no reference to `services`.
  auto openUrl = services.openUrl;
  result.oidc.openUrl = [openUrl, browserOpens](const std::string& url) {
    // Counted before the browser is asked, so an opening that fails counts too.
    browserOpens->fetch_add(1);
    return openUrl(url);
  };
  result.defaultServer = [] { return settings::defaultServer(); };
  return result;
}

// Members are initialised in the order the class declares them: _secureStore copies the pointer
// before it is moved into _session, and _browserOpens exists before its address is taken.
// Declaring _session earlier would leave _secureStore null.
SessionLoginBackend::SessionLoginBackend(std::shared_ptr<SecureStore> secureStore, std::shared_ptr<HttpClient> http,
                                         LoginBackendServices services)
    : _services(std::move(services)),
      _http(http),
      _secureStore(secureStore),
      _session(sessionServices(std::move(secureStore), http, _services, &_browserOpens)) {
  // The proofs' clock and the Pod requests go out on the login's client.
  ServerClock::shared().setHttpClient(_http);
  setPodHttpTransport(_http);
  // The security key is kept in the same secure store as the login, and a
  // logout drops it with every other key.
  KeyManager::instance().setSecureStore(_secureStore);
  // The clearer captures nothing and finds the KeyManager through its singleton, so it does not
  // depend on the lifetime of this backend.
  setSecurityKeyClearer([](bool keepStored) { KeyManager::instance().clear(keepStored); });
}

void SessionLoginBackend::prewarm(const std::string& clientId, const std::vector<std::string>& redirectUris) {
  _session.prewarmSolidAuthenticate(clientId, redirectUris);
}

std::optional<LoginOutcome> SessionLoginBackend::authenticate(const std::string& server, const std::string& clientId,
                                                              const std::vector<std::string>& redirectUris) {
  // A login still waiting for the browser (its busy dialog was cancelled)
  // holds the redirect listener; the new one must not wait minutes for it.
  const int generation = ++_loginGeneration;
  // The generation number is taken before this wait, so a call that arrives meanwhile makes this
  // one the older. Example: call A gets 1, then B gets 2 and cancels A; when A returns, 1 differs
  // from 2 and A leaves the window alone.
  _session.cancelPendingLogin(kCancelWait);
  // A login answered from stored data, or one that fails before the browser, leaves the count as
  // it was, say 3 before and 3 after, and the window is not raised.
  const int opensBefore = _browserOpens.load();
  const auto result = _session.solidAuthenticate(server, clientId, redirectUris);
  // The browser sent the user back (or gave up): the app comes to the
  // front, unless a newer login took over.
  if (_browserOpens.load() != opensBefore && generation == _loginGeneration.load()) _services.bringWindowToFront();
  return outcomeOf(result);
}

std::optional<LoginOutcome> SessionLoginBackend::tryRestoreSession() { return outcomeOf(_session.tryRestoreSession()); }

bool SessionLoginBackend::discardUnfinishedLogin() { return _session.authDataManager()->discardLoginRemnants(); }

bool SessionLoginBackend::isUserLoggedIn() { return _session.isUserLoggedIn(); }

void SessionLoginBackend::unlockSecureStore() { _secureStore->unlock(); }

std::optional<std::string> SessionLoginBackend::getWebId() { return _session.getWebId(); }

bool SessionLoginBackend::deleteLogIn() { return _session.deleteLogIn(); }

bool SessionLoginBackend::logoutPod() { return _session.logoutPod(); }

bool SessionLoginBackend::silentLogout(bool keepSecurityKey) { return _session.silentLogout(keepSecurityKey); }

PodStructure SessionLoginBackend::initialStructureTest(const std::vector<std::string>& folders,
                                                       const PodFileLists& files) {
  // A missing and an empty WebID both count as no login. The token's expiry is not looked at here,
  // unlike in isUserLoggedIn.
  const auto webId = _session.getWebId();
  if (!webId || webId->empty()) throw std::runtime_error("No login: the Pod cannot be checked");
  // The qualifier is needed: name lookup would otherwise stop at the member of the same name. The
  // same holds for the other nightdial:: calls below.
  const PodStructureCheck check = nightdial::initialStructureTest(folders, files);
  debugLog(kOwner, std::string("initialStructureTest: ") + (check.allPresent ? "all present" : "incomplete"));
  return PodStructure{check.allPresent, check.folders, check.files, check.folderNames, check.fileNames};
}

PodLayout SessionLoginBackend::defaultPodLayout() {
  PodLayout layout;
  layout.folders = generateDefaultFolders();
  for (const auto& [folder, names] : generateDefaultFiles()) layout.files.emplace_back(folder, names);
  return layout;
}

void SessionLoginBackend::markPodStructureInitialised() { nightdial::markPodStructureInitialised(*_secureStore); }

void SessionLoginBackend::clearPodStructureInitialised() { nightdial::clearPodStructureInitialised(*_secureStore); }

bool SessionLoginBackend::podStructureInitialised() { return nightdial::podStructureInitialised(*_secureStore); }

void SessionLoginBackend::initPod(const std::string& securityKey, const std::vector<std::string>& missingFolders,
                                  const std::vector<std::string>& missingFiles) {
  // The key is held in this buffer for the length of the call; the caller's own string is const
  // and stays as it was.
  const SecureBuffer key = SecureBuffer::fromText(securityKey);
  nightdial::initPod(key.text(), missingFolders, missingFiles, *_secureStore);
}

bool SessionLoginBackend::hasSecurityKey() { return KeyManager::instance().hasSecurityKey(); }

// Only a failed verification becomes wrongKey. Other errors leave as exceptions, so that a failed
// request is not shown as a mistyped key.
SecurityKeyCheck SessionLoginBackend::setSecurityKey(const std::string& securityKey) {
  const SecureBuffer key = SecureBuffer::fromText(securityKey);
  try {
    KeyManager::instance().setSecurityKey(key.text());
  } catch (const SecurityKeyVerificationException&) {
    return SecurityKeyCheck::wrongKey;
  }
  return SecurityKeyCheck::accepted;
}

KeyFileStatus SessionLoginBackend::keyFileStatus() {
  const std::string url = getFileUrl(getEncKeyPath());
  return KeyFileStatus{url, std::string(toString(podRestClient().checkResourceStatus(url)))};
}

// Blocks the caller. With each step at its time-out and two resolvers listed, an unreachable
// server can take 5 + 11 + 11 + 6 = 33 seconds, where 11 is two tries of 5 and the pause of 1.
NetworkStatus SessionLoginBackend::diagnoseConnection(const std::string& address) {
  return nightdial::diagnoseConnection(address);
}

namespace {
// Takes the read by value so that its content, possibly a whole picture, is moved and not copied.
ProfileFileRead profileFileRead(ProfileDocumentRead read) { return {read.exists, std::move(read.value)}; }
}  // namespace

void SessionLoginBackend::ensureProfileFolder(bool publicRead) { ProfilePod::ensureFolder(publicRead); }

void SessionLoginBackend::writeProfileFolderAcl(bool publicRead) { ProfilePod::writeFolderAcl(publicRead); }

ProfileStorage SessionLoginBackend::detectProfileStorage() {
  const auto encrypted = ProfilePod::detectEncrypted();
  // The optional is tested before its bool: an empty one means no profile at all, while a
  // contained false means a plain one.
  if (!encrypted) return ProfileStorage::none;
  return *encrypted ? ProfileStorage::encrypted : ProfileStorage::plain;
}

ProfileFileRead SessionLoginBackend::readProfileDisplayName() { return profileFileRead(ProfilePod::readDisplayName()); }

ProfileFileRead SessionLoginBackend::readProfileAvatar() { return profileFileRead(ProfilePod::readAvatar()); }

void SessionLoginBackend::writeProfileDisplayName(const std::string& name, bool encrypted) {
  ProfilePod::writeDisplayName(name, encrypted);
}

// `png` holds raw bytes, not text; zero bytes in it are part of the picture, so it must not be
// passed on as a C string.
void SessionLoginBackend::writeProfileAvatar(const std::string& png, bool encrypted) {
  ProfilePod::writeAvatar(png, encrypted);
}

void SessionLoginBackend::deleteProfileAvatar() { ProfilePod::deleteAvatar(); }

namespace {

/// Runs an account operation and turns its failure into the outcome the
/// frame shows.
template <class Operation>
AccountOutcome accountOutcomeOf(const char* name, Operation&& operation) {
  AccountOutcome outcome;
  // The first matching handler is taken, so the typed ones must stay ahead of std::exception,
  // which would otherwise report their cases as `failed`.
  try {
    outcome.podUrl = operation();
    outcome.kind = AccountOutcomeKind::done;
    return outcome;
  } catch (const CssEmailAlreadyRegisteredException& error) {
    outcome.kind = AccountOutcomeKind::emailAlreadyRegistered;
    outcome.error = error.what();
  } catch (const CssWrongCredentialsException& error) {
    outcome.kind = AccountOutcomeKind::wrongCredentials;
    outcome.error = error.what();
  } catch (const CssAccountApiNotSupportedException& error) {
    outcome.kind = AccountOutcomeKind::apiNotSupported;
    outcome.error = error.what();
  } catch (const std::exception& error) {
    outcome.kind = AccountOutcomeKind::failed;
    outcome.error = error.what();
  }
  // Reached only after a failure, since success returns inside the try. The operation's arguments,
  // passwords among them, are not added to the log line.
  debugLog(kOwner, std::string(name) + "() failed: " + outcome.error);
  return outcome;
}

}  // namespace

AccountOutcome SessionLoginBackend::createCssAccount(const std::string& email, const std::string& password,
                                                     const std::string& podName, const std::string& serverUrl) {
  // The lambda is run before accountOutcomeOf returns, so it can capture the arguments by
  // reference.
  return accountOutcomeOf("createCssAccount",
                          [&] { return nightdial::createCssAccount(*_http, email, password, podName, serverUrl); });
}

AccountOutcome SessionLoginBackend::changeCssAccountPassword(const std::string& email, const std::string& newPassword,
                                                             const std::string& currentPassword,
                                                             const std::string& serverUrl) {
  // The passwords are only read in place: the request bodies that hold
  // them are wiped memory.
  return accountOutcomeOf("changeCssAccountPassword", [&]() -> std::optional<std::string> {
    nightdial::changeCssAccountPassword(*_http, email, newPassword, currentPassword, serverUrl);
    // A password change makes no Pod, so its podUrl is empty even when done.
    return std::nullopt;
  });
}

// A null store or an empty function in `services` makes this throw std::invalid_argument, from the
// constructor.
std::unique_ptr<LoginBackend> makeSessionLoginBackend(std::shared_ptr<SecureStore> secureStore,
                                                      const LoginBackendServices& services) {
  return std::make_unique<SessionLoginBackend>(std::move(secureStore), makeHttpClients().shared, services);
}

}  // namespace nightdial
