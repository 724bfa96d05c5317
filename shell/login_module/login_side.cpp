#include "shell/login_module/login_side.h"

#include <stdexcept>

#include "auth/session/network_diagnosis.h"
#include "platform/keyring/libsecret_secure_store.h"
#include "platform/net/http_clients.h"

namespace nightdial {
namespace {

// Stands in for the session layer's backend until it is part of the build:
// every call fails with a clear error, so a login reports that it could not
// run instead of pretending to succeed.
class LoginSideNotBuilt final : public LoginBackend {
 public:
  void prewarm(const std::string&, const std::vector<std::string>&) override {}
  std::optional<LoginOutcome> authenticate(const std::string&, const std::string&,
                                           const std::vector<std::string>&) override {
    fail();
  }
  std::optional<LoginOutcome> tryRestoreSession() override { return std::nullopt; }
  bool isUserLoggedIn() override { return false; }
  std::optional<std::string> getWebId() override { return std::nullopt; }
  bool deleteLogIn() override { return true; }
  bool logoutPod() override { return true; }
  bool silentLogout(bool) override { return true; }
  PodStructure initialStructureTest(const std::vector<std::string>&,
                                    const std::map<std::string, std::vector<std::string>>&) override {
    fail();
  }
  NetworkStatus diagnoseConnection(const std::string& address) override { return nightdial::diagnoseConnection(address); }

 private:
  [[noreturn]] static void fail() { throw std::runtime_error("This build has no Solid login yet."); }
};

}  // namespace

std::unique_ptr<LoginBackend> makeLoginSide(const LoginBackendServices& services) {
  (void)services;
  return std::make_unique<LoginSideNotBuilt>();
}

}  // namespace nightdial
