#pragma once

// A login side in memory for the frame's tests: a stored login that can be
// valid, expired or absent, a browser login that answers at once or waits
// until the test lets it finish, and a record of every call. Thread-safe:
// the frame calls it from threads of their own.

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "auth/session/login_backend.h"
#include "frame/services/login/login_backend_access.h"
#include "platform/secure_store_error.h"

namespace nightdial::test {

class FakeLoginBackend final : public LoginBackend {
 public:
  // What the fake holds; change it under lock() or before the first call.
  struct State {
    /// The stored login's WebID; none when nothing is stored.
    std::optional<std::string> storedWebId;
    /// Whether the stored login is still valid.
    bool valid = false;
    /// The WebID a browser login brings; none: the login does not complete.
    std::optional<std::string> browserWebId = "http://localhost:3000/alice/profile/card#me";
    /// When set, isUserLoggedIn throws this text (a locked keyring).
    std::optional<std::string> keyringError;
    /// When set, tryRestoreSession never answers until released.
    bool restoreHangs = false;
    /// When set, every call that reads the stored login (a keyring that
    /// does not answer) waits until it is cleared.
    bool keyringHangs = false;
    /// When set, authenticate waits until releaseBrowser().
    bool browserWaits = false;
    bool browserReleased = false;
    PodStructure structure{true, {}, {}, {}, {}};
    /// When set, initialStructureTest does not answer until it is cleared.
    bool structureHangs = false;
    PodLayout layout;
    /// The security key the Pod's key file verifies; empty: the Pod has no
    /// key file (keyFileStatus answers "notExist").
    std::string podKey;
    /// The key held after a successful check, and the one in the secure
    /// store.
    bool keyHeld = false;
    std::optional<std::string> storedKey;
    /// Whether the "Pod initialised" mark is set.
    bool podMarked = false;
    /// When set, initPod throws this text.
    std::optional<std::string> initPodError;
    /// When set, initPod and setSecurityKey wait until releaseBrowser().
    bool keyWorkWaits = false;
    NetworkStatus diagnosis = NetworkStatus::reachable;
    /// Backup: what each call answers; an export or import first reports
    /// `backupProgressSteps` steps of progress.
    BackupExportOutcome exportOutcome;
    BackupInspectOutcome inspectOutcome;
    BackupImportOutcome importOutcome;
    std::size_t backupProgressSteps = 0;
    /// The keys the backup calls were given, in order.
    std::vector<std::string> backupKeys;

    /// The profile folder of the Pod: whether it and its access list exist,
    /// whether that list grants public read, and the two documents.
    struct ProfileDocument {
      std::string value;
      bool encrypted = false;
    };
    bool profileFolder = false;
    std::optional<bool> profileAclPublic;
    std::optional<ProfileDocument> profileName;
    std::optional<ProfileDocument> profileAvatar;
    /// When set, every profile call throws this text.
    std::optional<std::string> profileError;
    /// When set, an encrypted profile document is read or written only
    /// while a security key is held, as on a real Pod; without one the call
    /// fails as the key layer does.
    bool encryptionNeedsKey = false;

    /// What the account operations answer, and the arguments they were
    /// given last (email, password or new and current password, Pod name,
    /// server).
    AccountOutcome accountOutcome{AccountOutcomeKind::done, std::nullopt, ""};
    /// When set, the account operations wait until releaseBrowser().
    bool accountWaits = false;
    std::vector<std::string> accountArguments;
    std::vector<std::string> calls;
  };

  void prewarm(const std::string&, const std::vector<std::string>&) override {
    std::lock_guard lock(_mutex);
    _state.calls.push_back("prewarm");
  }

  std::optional<LoginOutcome> authenticate(const std::string& server, const std::string&,
                                           const std::vector<std::string>&) override {
    std::unique_lock lock(_mutex);
    _state.calls.push_back("authenticate:" + server);
    if (_state.storedWebId && _state.valid) return LoginOutcome{*_state.storedWebId, server, ""};
    _state.calls.push_back("browser:" + server);
    if (_state.browserWaits) _released.wait(lock, [this] { return _state.browserReleased; });
    if (!_state.browserWebId) return std::nullopt;
    _state.storedWebId = _state.browserWebId;
    _state.valid = true;
    return LoginOutcome{*_state.browserWebId, server, ""};
  }

  std::optional<LoginOutcome> tryRestoreSession() override {
    std::unique_lock lock(_mutex);
    _state.calls.push_back("tryRestoreSession");
    if (_state.restoreHangs) _released.wait(lock, [this] { return !_state.restoreHangs; });
    waitForKeyring(lock);
    if (!_state.storedWebId || !_state.valid) return std::nullopt;
    return LoginOutcome{*_state.storedWebId, "", ""};
  }

  bool discardUnfinishedLogin() override {
    std::lock_guard lock(_mutex);
    _state.calls.push_back("discardUnfinishedLogin");
    return !_state.keyringError;
  }

  bool isUserLoggedIn() override {
    std::unique_lock lock(_mutex);
    _state.calls.push_back("isUserLoggedIn");
    waitForKeyring(lock);
    if (_state.keyringError) throw SecureStoreError(*_state.keyringError, true);
    return _state.storedWebId && _state.valid;
  }

  std::optional<std::string> getWebId() override {
    std::unique_lock lock(_mutex);
    _state.calls.push_back("getWebId");
    waitForKeyring(lock);
    if (_state.keyringError) throw SecureStoreError(*_state.keyringError, true);
    return _state.storedWebId;
  }

  bool deleteLogIn() override {
    std::lock_guard lock(_mutex);
    _state.calls.push_back("deleteLogIn");
    _state.keyHeld = false;
    _state.storedKey.reset();
    _state.storedWebId.reset();
    _state.valid = false;
    return true;
  }

  bool logoutPod() override { return deleteLogIn(); }

  bool silentLogout(bool keepSecurityKey) override {
    std::lock_guard lock(_mutex);
    _state.calls.push_back(keepSecurityKey ? "silentLogout:keepKey" : "silentLogout");
    _state.keyHeld = false;
    if (!keepSecurityKey) _state.storedKey.reset();
    _state.storedWebId.reset();
    _state.valid = false;
    return true;
  }

  PodStructure initialStructureTest(const std::vector<std::string>&, const PodFileLists&) override {
    std::unique_lock lock(_mutex);
    _state.calls.push_back("initialStructureTest");
    if (_state.structureHangs) _released.wait(lock, [this] { return !_state.structureHangs; });
    return _state.structure;
  }

  PodLayout defaultPodLayout() override {
    std::lock_guard lock(_mutex);
    return _state.layout;
  }

  void markPodStructureInitialised() override {
    std::lock_guard lock(_mutex);
    _state.calls.push_back("markPodStructureInitialised");
    _state.podMarked = true;
  }

  void clearPodStructureInitialised() override {
    std::lock_guard lock(_mutex);
    _state.calls.push_back("clearPodStructureInitialised");
    _state.podMarked = false;
  }

  bool podStructureInitialised() override {
    std::lock_guard lock(_mutex);
    _state.calls.push_back("podStructureInitialised");
    return _state.podMarked;
  }

  // Like the real set-up: a Pod with a key file takes only its own key;
  // one without gets the typed key as its new key.
  void initPod(const std::string& securityKey, const std::vector<std::string>&,
               const std::vector<std::string>&) override {
    std::unique_lock lock(_mutex);
    _state.calls.push_back("initPod");
    if (_state.keyWorkWaits) _released.wait(lock, [this] { return _state.browserReleased; });
    if (_state.initPodError) throw std::runtime_error(*_state.initPodError);
    if (!_state.podKey.empty() && _state.podKey != securityKey)
      throw std::runtime_error("SecurityKeyVerificationException: Unable to verify the security key!");
    _state.podKey = securityKey;
    _state.keyHeld = true;
    _state.storedKey = securityKey;
    _state.podMarked = true;
    _state.structure = PodStructure{true, {}, {}, {}, {}};
  }

  bool hasSecurityKey() override {
    std::lock_guard lock(_mutex);
    _state.calls.push_back("hasSecurityKey");
    if (_state.keyHeld) return true;
    if (!_state.storedKey) return false;
    if (*_state.storedKey == _state.podKey && !_state.podKey.empty()) return _state.keyHeld = true;
    _state.storedKey.reset();
    return false;
  }

  SecurityKeyCheck setSecurityKey(const std::string& securityKey) override {
    std::unique_lock lock(_mutex);
    _state.calls.push_back("setSecurityKey");
    if (_state.keyWorkWaits) _released.wait(lock, [this] { return _state.browserReleased; });
    if (_state.keyHeld) return SecurityKeyCheck::accepted;
    if (_state.podKey.empty() || securityKey != _state.podKey) return SecurityKeyCheck::wrongKey;
    _state.keyHeld = true;
    _state.storedKey = securityKey;
    return SecurityKeyCheck::accepted;
  }

  KeyFileStatus keyFileStatus() override {
    std::lock_guard lock(_mutex);
    _state.calls.push_back("keyFileStatus");
    return {"http://localhost:3000/alice/nightdial/encryption/enc-keys.ttl", _state.podKey.empty() ? "notExist" : "exist"};
  }

  NetworkStatus diagnoseConnection(const std::string& address) override {
    std::lock_guard lock(_mutex);
    _state.calls.push_back("diagnoseConnection:" + address);
    return _state.diagnosis;
  }

  BackupExportOutcome exportBackup(const std::string& securityKey, BackupProgressFn progress) override {
    std::size_t steps = 0;
    BackupExportOutcome outcome;
    {
      std::lock_guard lock(_mutex);
      _state.calls.push_back("exportBackup");
      _state.backupKeys.push_back(securityKey);
      steps = _state.backupProgressSteps;
      outcome = _state.exportOutcome;
      // As the real export: the key verified against the Pod is held (and
      // stored) for the reads that need it.
      if (outcome.failure.ok() && !_state.podKey.empty() && securityKey == _state.podKey) {
        _state.keyHeld = true;
        _state.storedKey = securityKey;
      }
    }
    for (std::size_t i = 1; i <= steps; ++i)
      if (progress) progress(i, steps);
    return outcome;
  }
  BackupInspectOutcome inspectBackup(const std::vector<std::uint8_t>& bytes) override {
    std::lock_guard lock(_mutex);
    _state.calls.push_back("inspectBackup:" + std::to_string(bytes.size()));
    return _state.inspectOutcome;
  }
  BackupImportOutcome importBackup(const std::vector<std::uint8_t>&, const std::string& currentKey,
                                   const std::string& originalKey, BackupProgressFn progress) override {
    std::size_t steps = 0;
    BackupImportOutcome outcome;
    {
      std::lock_guard lock(_mutex);
      _state.calls.push_back("importBackup");
      _state.backupKeys.push_back(originalKey);
      _state.backupKeys.push_back(currentKey);
      steps = _state.backupProgressSteps;
      outcome = _state.importOutcome;
    }
    for (std::size_t i = 1; i <= steps; ++i)
      if (progress) progress(i, steps);
    return outcome;
  }

  void ensureProfileFolder(bool publicRead) override {
    std::lock_guard lock(_mutex);
    profileCall("ensureProfileFolder");
    _state.profileFolder = true;
    if (!_state.profileAclPublic) _state.profileAclPublic = publicRead;
  }

  void writeProfileFolderAcl(bool publicRead) override {
    std::lock_guard lock(_mutex);
    profileCall(publicRead ? "writeProfileFolderAcl:public" : "writeProfileFolderAcl:private");
    _state.profileAclPublic = publicRead;
  }

  ProfileStorage detectProfileStorage() override {
    std::lock_guard lock(_mutex);
    profileCall("detectProfileStorage");
    const auto& document = _state.profileName ? _state.profileName : _state.profileAvatar;
    if (!document) return ProfileStorage::none;
    return document->encrypted ? ProfileStorage::encrypted : ProfileStorage::plain;
  }

  ProfileFileRead readProfileDisplayName() override {
    std::lock_guard lock(_mutex);
    profileCall("readProfileDisplayName");
    if (!_state.profileName) return {};
    if (_state.profileName->encrypted) needKey();
    return {true, _state.profileName->value};
  }

  ProfileFileRead readProfileAvatar() override {
    std::lock_guard lock(_mutex);
    profileCall("readProfileAvatar");
    if (!_state.profileAvatar) return {};
    if (_state.profileAvatar->encrypted) needKey();
    return {true, _state.profileAvatar->value};
  }

  void writeProfileDisplayName(const std::string& name, bool encrypted) override {
    std::lock_guard lock(_mutex);
    profileCall(std::string("writeProfileDisplayName:") + (encrypted ? "encrypted" : "plain"));
    if (encrypted) needKey();
    _state.profileName = State::ProfileDocument{name, encrypted};
  }

  void writeProfileAvatar(const std::string& png, bool encrypted) override {
    std::lock_guard lock(_mutex);
    profileCall(std::string("writeProfileAvatar:") + (encrypted ? "encrypted" : "plain"));
    if (encrypted) needKey();
    _state.profileAvatar = State::ProfileDocument{png, encrypted};
  }

  void deleteProfileAvatar() override {
    std::lock_guard lock(_mutex);
    profileCall("deleteProfileAvatar");
    _state.profileAvatar.reset();
  }

  AccountOutcome createCssAccount(const std::string& email, const std::string& password, const std::string& podName,
                                  const std::string& serverUrl) override {
    std::unique_lock lock(_mutex);
    _state.calls.push_back("createCssAccount:" + serverUrl);
    _state.accountArguments = {email, password, podName, serverUrl};
    if (_state.accountWaits) _released.wait(lock, [this] { return _state.browserReleased; });
    return _state.accountOutcome;
  }

  AccountOutcome changeCssAccountPassword(const std::string& email, const std::string& newPassword,
                                          const std::string& currentPassword, const std::string& serverUrl) override {
    std::unique_lock lock(_mutex);
    _state.calls.push_back("changeCssAccountPassword:" + serverUrl);
    _state.accountArguments = {email, newPassword, currentPassword, serverUrl};
    if (_state.accountWaits) _released.wait(lock, [this] { return _state.browserReleased; });
    return _state.accountOutcome;
  }

  /// Changes the state under the lock.
  template <class Fn>
  void update(Fn&& fn) {
    std::lock_guard lock(_mutex);
    fn(_state);
    _released.notify_all();
  }
  State snapshot() const {
    std::lock_guard lock(_mutex);
    return _state;
  }
  std::vector<std::string> calls() const { return snapshot().calls; }
  bool called(const std::string& call) const {
    const auto all = calls();
    for (const auto& c : all)
      if (c == call) return true;
    return false;
  }
  /// Lets a waiting browser login finish.
  void releaseBrowser() {
    update([](State& s) { s.browserReleased = true; });
  }

 private:
  void waitForKeyring(std::unique_lock<std::mutex>& lock) {
    if (_state.keyringHangs) _released.wait(lock, [this] { return !_state.keyringHangs; });
  }

  // Encrypted content without a held key fails as the key layer does; under
  // the lock.
  void needKey() {
    if (_state.encryptionNeedsKey && !_state.keyHeld) throw std::runtime_error("You must first set the security key!");
  }

  // Records a profile call and fails it when the test asks; under the lock.
  void profileCall(const std::string& name) {
    _state.calls.push_back(name);
    if (_state.profileError) throw std::runtime_error(*_state.profileError);
  }

  mutable std::mutex _mutex;
  std::condition_variable _released;
  State _state;
};

/// Installs a FakeLoginBackend as the login side for the life of the object
/// and counts how often the login side was made; a loader with no login side
/// comes back afterwards.
class ScopedFakeLoginBackend {
 public:
  ScopedFakeLoginBackend() : backend(std::make_shared<FakeLoginBackend>()), loads(std::make_shared<std::atomic<int>>(0)) {
    installLoginBackendLoader([backend = backend, loads = loads]() -> std::shared_ptr<LoginBackend> {
      ++*loads;
      return backend;
    });
  }
  ~ScopedFakeLoginBackend() {
    // A browser login still waiting must end, or its thread holds on.
    backend->update([](FakeLoginBackend::State& s) {
      s.browserReleased = true;
      s.restoreHangs = false;
      s.keyringHangs = false;
    });
    installLoginBackendLoader({});
  }
  ScopedFakeLoginBackend(const ScopedFakeLoginBackend&) = delete;
  ScopedFakeLoginBackend& operator=(const ScopedFakeLoginBackend&) = delete;

  /// How often the login side was made (the loader runs on a thread of its
  /// own, hence the shared count; read it on the main loop after the calls
  /// have answered).
  int loadCount() const { return *loads; }

  std::shared_ptr<FakeLoginBackend> backend;
  std::shared_ptr<std::atomic<int>> loads;
};

}  // namespace nightdial::test
