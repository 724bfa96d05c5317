#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "auth/session/login_backend_account.h"
#include "auth/session/login_backend_backup.h"
#include "auth/session/login_backend_profile.h"

namespace nightdial {

/// A signed-in user as the app sees it: the current login's WebID, issuer
/// and the WebID's profile document. The tokens never leave the login side.
struct LoginOutcome {
  std::string webId;
  std::string issuer;
  /// The profile document of the WebID (the WebID without "#me"), as UTF-8
  /// text.
  std::string profileDocument;
};

/// What the network diagnosis found out about a server address, in this
/// order.
enum class NetworkStatus { offline, unknownHost, unreachable, reachable, unknown };

/// The files that must exist in each of the app's Pod folders: folder path
/// and file names, in the order they are checked and created.
using PodFileLists = std::vector<std::pair<std::string, std::vector<std::string>>>;

/// The app's folders (Pod-relative, parents first) and files in the Pod.
struct PodLayout {
  std::vector<std::string> folders;
  PodFileLists files;
};

/// What became of a security key typed by the user.
enum class SecurityKeyCheck {
  accepted,  ///< it verifies against the Pod and is now held and stored
  wrongKey,  ///< it does not verify; nothing was held or stored
};

/// The status of the key file (enc-keys.ttl) in the Pod of the current login.
struct KeyFileStatus {
  std::string url;
  /// The status as its name: "exist", "notExist", "forbidden" or "unknown".
  std::string status;
  bool exists() const { return status == "exist"; }
};

/// What the Pod structure test found: whether every default folder and file
/// of the app is there, and what is missing.
struct PodStructure {
  bool allPresent = false;
  std::vector<std::string> missingFolders;
  std::vector<std::string> missingFiles;
  std::vector<std::string> missingFolderNames;
  std::vector<std::string> missingFileNames;
};

/// The login side of the app as the frame reaches it: sessions, the browser
/// login, logout, the Pod structure test and the network diagnosis. It
/// lives in a module of its own that the program loads only when a login is
/// wanted, so that the clock starts without the network, crypto and keyring
/// libraries.
///
/// Every call blocks (keyring, network, the browser) and is made off the UI
/// thread; the implementation is thread-safe. Calls throw std::exception
/// subclasses whose what() is the text the flow logs and shows; a failure of
/// the keyring is a SecureStoreError (platform/secure_store_error.h, whole
/// in its header so that the program recognises it by type), and a locked
/// keyring's says so (isLocked()).
class LoginBackend {
 public:
  virtual ~LoginBackend() = default;

  /// Prepares a login to the default server in the background (discovery,
  /// DPoP key), unless someone is logged in. Failures are logged, never
  /// thrown.
  virtual void prewarm(const std::string& clientId, const std::vector<std::string>& redirectUris) = 0;

  /// Logs in to `server` (a server address or a WebID) in the browser, or
  /// answers the login already held. Nothing when the login did not
  /// complete (cancelled, refused, timed out, network); the reason is
  /// logged. Throws SecureStoreError when the secure store could not keep
  /// the login; what
  /// the login had stored by then is removed as far as the store allows.
  virtual std::optional<LoginOutcome> authenticate(const std::string& server, const std::string& clientId,
                                                   const std::vector<std::string>& redirectUris) = 0;

  /// The stored login, restored (tokens refreshed when needed); nothing
  /// when there is none or it cannot be used.
  virtual std::optional<LoginOutcome> tryRestoreSession() = 0;

  /// Removes what a login that did not complete left in the secure store
  /// (the client's tokens and its DPoP session, with no stored login to
  /// complete them), unless a login is in progress. True when nothing
  /// unfinished is left; false while a login is in progress or when the
  /// store failed.
  virtual bool discardUnfinishedLogin() = 0;

  /// Whether a login is held whose access token has not expired. Throws
  /// when the secure store cannot be read.
  virtual bool isUserLoggedIn() = 0;

  /// Asks the desktop to unlock the keyring (its unlock prompt) when it is
  /// locked; the other calls never prompt. For a user's own action (a
  /// retry, a login). Throws SecureStoreError when it stays locked.
  virtual void unlockSecureStore() {}

  /// The stored login's WebID, or nothing.
  virtual std::optional<std::string> getWebId() = 0;

  /// Removes the stored login; answers whether that succeeded.
  virtual bool deleteLogIn() = 0;

  /// Logs out at the provider (revocation, and the end-session page in the
  /// browser when the login has a post-logout redirect) and removes the
  /// stored login; answers whether the stored login is gone.
  virtual bool logoutPod() = 0;

  /// Ends the login on this device without the browser; the security key
  /// stays stored when `keepSecurityKey`.
  virtual bool silentLogout(bool keepSecurityKey) = 0;

  /// Checks that the app's default folders and files exist in the Pod of the
  /// current login. `files` maps a folder to the file names in it. Throws
  /// when the Pod cannot be asked.
  virtual PodStructure initialStructureTest(const std::vector<std::string>& folders, const PodFileLists& files) = 0;
  /// The app's default folders and files in the Pod.
  virtual PodLayout defaultPodLayout() = 0;
  /// Remembers on this device that the Pod of the current login is set up
  /// for the app (after a complete structure test or a set-up).
  virtual void markPodStructureInitialised() = 0;
  /// Forgets that mark (set-up is needed, or another account logged in).
  /// Never throws.
  virtual void clearPodStructureInitialised() = 0;
  /// Whether that mark is set for the current login. Never throws: a mark
  /// that cannot be read counts as not set.
  virtual bool podStructureInitialised() { return false; }
  /// Creates what is missing in the Pod: the folders in order, the keys
  /// from `securityKey` (or verifies it against the keys already there),
  /// the access lists and the permissions log. Throws on failure; what()
  /// is the text shown after "Setup failed: ".
  virtual void initPod(const std::string& securityKey, const std::vector<std::string>& missingFolders,
                       const std::vector<std::string>& missingFiles) = 0;

  // The security key. The key text is copied into wiped memory at once;
  // the caller wipes its own copy.

  /// Whether a security key is held that verifies against the Pod. A stored
  /// key that no longer verifies is removed from the device.
  virtual bool hasSecurityKey() = 0;
  /// Verifies the key against the Pod; on success holds it and stores it
  /// in the secure store. Does nothing when a verified key is already held.
  /// Failures other than a wrong key throw.
  virtual SecurityKeyCheck setSecurityKey(const std::string& securityKey) = 0;
  /// The status of the key file in the Pod. Throws when it cannot be asked.
  virtual KeyFileStatus keyFileStatus() = 0;

  /// Why `address` could not be reached: offline, unknown name, not
  /// answering, or reachable.
  virtual NetworkStatus diagnoseConnection(const std::string& address) = 0;

  // Backup and restore of the app's data folder. The keys are copied into
  // wiped memory at once; the caller wipes its own copies. Failures come
  // back in the outcome's `failure`, never thrown.

  /// Packs every file of the data folder into a backup file encrypted with
  /// `securityKey`.
  virtual BackupExportOutcome exportBackup(const std::string& securityKey, BackupProgressFn progress) = 0;
  /// Reads the header of a backup file.
  virtual BackupInspectOutcome inspectBackup(const std::vector<std::uint8_t>& bytes) = 0;
  /// Replaces the data folder's contents with the backup's files.
  virtual BackupImportOutcome importBackup(const std::vector<std::uint8_t>& bytes, const std::string& currentKey,
                                           const std::string& originalKey, BackupProgressFn progress) = 0;

  // The profile: the display name and the avatar in the app's profile
  // folder of the current login's Pod. Pod failures throw; a document that
  // is not Turtle throws an error naming what was wrong.

  /// Creates the profile folder and its access list (public read when
  /// `publicRead`) where they are missing.
  virtual void ensureProfileFolder(bool publicRead) = 0;
  /// Replaces the profile folder's access list.
  virtual void writeProfileFolderAcl(bool publicRead) = 0;
  /// Whether display-name.ttl (else avatar.ttl) is stored encrypted.
  virtual ProfileStorage detectProfileStorage() = 0;
  virtual ProfileFileRead readProfileDisplayName() = 0;
  /// The value holds the picture's bytes.
  virtual ProfileFileRead readProfileAvatar() = 0;
  virtual void writeProfileDisplayName(const std::string& name, bool encrypted) = 0;
  virtual void writeProfileAvatar(const std::string& png, bool encrypted) = 0;
  /// Deletes avatar.ttl and its access list where they exist.
  virtual void deleteProfileAvatar() = 0;

  // Account registration and password change on the server's account API.
  // Neither needs a login. The passwords are read in place and sent from
  // wiped memory; the caller wipes its own copies. Failures come back as
  // the outcome, never thrown.

  /// Creates an account with a password login for `email` and, unless
  /// `podName` is empty, a Pod of that name on `serverUrl`.
  virtual AccountOutcome createCssAccount(const std::string& email, const std::string& password,
                                          const std::string& podName, const std::string& serverUrl) = 0;
  /// Changes the password of the password login `email` on `serverUrl`.
  virtual AccountOutcome changeCssAccountPassword(const std::string& email, const std::string& newPassword,
                                                  const std::string& currentPassword,
                                                  const std::string& serverUrl) = 0;
};

/// What the program hands the login side. Both functions may be called
/// from any thread.
struct LoginBackendServices {
  /// Opens the URL in the user's browser; answers whether a browser started.
  std::function<bool(const std::string& url)> openUrl;
  /// Brings the app's window to the front (after the browser has sent the
  /// user back).
  std::function<void()> bringWindowToFront;
};

/// The module's one exported function, by this name: makes the login side.
/// The caller owns the result.
inline constexpr const char* kCreateLoginBackendSymbol = "nightdial_create_login_backend";
using CreateLoginBackendFn = LoginBackend* (*)(const LoginBackendServices* services);

}  // namespace nightdial
