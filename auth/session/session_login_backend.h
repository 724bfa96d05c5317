#pragma once

#include <atomic>
#include <memory>

#include "auth/session/login_backend.h"
#include "auth/session/solid_session.h"
#include "platform/keyring/secure_store.h"
#include "platform/net/http_client.h"

namespace nightdial {

/// The login side as the frame reaches it, over the app's Solid session.
class SessionLoginBackend final : public LoginBackend {
 public:
  /// `secureStore` keeps the login, `http` sends every request of the login
  /// and of the Pod (it also becomes the Pod layer's transport and the
  /// proofs' clock source), `services` opens the browser and raises the
  /// window.
  SessionLoginBackend(std::shared_ptr<SecureStore> secureStore, std::shared_ptr<HttpClient> http,
                      LoginBackendServices services);

  void prewarm(const std::string& clientId, const std::vector<std::string>& redirectUris) override;
  std::optional<LoginOutcome> authenticate(const std::string& server, const std::string& clientId,
                                           const std::vector<std::string>& redirectUris) override;
  std::optional<LoginOutcome> tryRestoreSession() override;
  bool discardUnfinishedLogin() override;
  bool isUserLoggedIn() override;
  void unlockSecureStore() override;
  std::optional<std::string> getWebId() override;
  bool deleteLogIn() override;
  bool logoutPod() override;
  bool silentLogout(bool keepSecurityKey) override;
  PodStructure initialStructureTest(const std::vector<std::string>& folders,
                                    const PodFileLists& files) override;
  PodLayout defaultPodLayout() override;
  void markPodStructureInitialised() override;
  void clearPodStructureInitialised() override;
  bool podStructureInitialised() override;
  void initPod(const std::string& securityKey, const std::vector<std::string>& missingFolders,
               const std::vector<std::string>& missingFiles) override;
  bool hasSecurityKey() override;
  SecurityKeyCheck setSecurityKey(const std::string& securityKey) override;
  KeyFileStatus keyFileStatus() override;
  NetworkStatus diagnoseConnection(const std::string& address) override;
  BackupExportOutcome exportBackup(const std::string& securityKey, BackupProgressFn progress) override;
  BackupInspectOutcome inspectBackup(const std::vector<std::uint8_t>& bytes) override;
  BackupImportOutcome importBackup(const std::vector<std::uint8_t>& bytes, const std::string& currentKey,
                                   const std::string& originalKey, BackupProgressFn progress) override;
  AccountOutcome createCssAccount(const std::string& email, const std::string& password, const std::string& podName,
                                  const std::string& serverUrl) override;
  AccountOutcome changeCssAccountPassword(const std::string& email, const std::string& newPassword,
                                          const std::string& currentPassword, const std::string& serverUrl) override;

  // The profile.
  void ensureProfileFolder(bool publicRead) override;
  void writeProfileFolderAcl(bool publicRead) override;
  ProfileStorage detectProfileStorage() override;
  ProfileFileRead readProfileDisplayName() override;
  ProfileFileRead readProfileAvatar() override;
  void writeProfileDisplayName(const std::string& name, bool encrypted) override;
  void writeProfileAvatar(const std::string& png, bool encrypted) override;
  void deleteProfileAvatar() override;

  // The reference is valid while the backend lives. A login started on it directly skips the
  // generation count and the raising of the window.
  SolidSession& session() { return _session; }

 private:
  static SessionServices sessionServices(std::shared_ptr<SecureStore> secureStore, std::shared_ptr<HttpClient> http,
                                         const LoginBackendServices& services, std::atomic<int>* browserOpens);

  LoginBackendServices _services;
  std::shared_ptr<HttpClient> _http;
  // The session has its own pointer to this store; this one serves initPod and the Pod structure
  // flag.
  std::shared_ptr<SecureStore> _secureStore;
  // The session's openUrl wrapper writes here through a pointer. Being atomic, it also makes the
  // class non-copyable and non-movable, so that address never changes.
  std::atomic<int> _browserOpens{0};
  // Raised by each authenticate; a call whose number still equals it is the newest.
  std::atomic<int> _loginGeneration{0};
  // Stays last: it is built from the members above and destroyed before them, so its browser
  // callback never outlives the counter.
  SolidSession _session;
};

/// The login side with the process's HTTP clients (`makeHttpClients`).
std::unique_ptr<LoginBackend> makeSessionLoginBackend(std::shared_ptr<SecureStore> secureStore,
                                                      const LoginBackendServices& services);

}  // namespace nightdial
