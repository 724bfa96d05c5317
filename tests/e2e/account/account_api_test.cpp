// Account registration and password change against a real Community Solid
// Server on loopback: a new account and Pod, an email registered twice, an
// existing Pod name, and a password change after which only the new
// password logs in. tests/e2e/account.sh starts the server.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "auth/account/css_account_api.h"
#include "auth/account/css_account_exceptions.h"
#include "platform/net/curl_http_client.h"
#include "tests/e2e/common/solid_test_server.h"

namespace nightdial {
namespace {

using e2e::SolidTestServer;

/// The status of a password login at the account API.
int loginStatus(HttpClient& http, const std::string& base, const std::string& email, const std::string& password) {
  HttpRequest request;
  request.method = "POST";
  request.url = base + ".account/login/password/";
  request.headers.set("Content-Type", "application/json");
  request.headers.set("Accept", "application/json");
  request.body = bodyFromText(nlohmann::json{{"email", email}, {"password", password}}.dump());
  return http.send(request).status;
}

class AccountE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    server = SolidTestServer::fromEnvironment();
    // The server address as a user types it, without the final "/".
    bare = server.baseUrl.substr(0, server.baseUrl.size() - (server.baseUrl.back() == '/' ? 1 : 0));
  }
  SolidTestServer server;
  std::string bare;
  CurlHttpClient http;
};

TEST_F(AccountE2e, CreatesAnAccountWithAPodThatLogsInAndRefusesTheSameEmailAgain) {
  const auto pod = createCssAccount(http, "carol@example.com", "carol-pass-1", "carol", bare);
  // The real server names the Pod under "pod".
  EXPECT_EQ(pod, server.baseUrl + "carol/");
  EXPECT_EQ(loginStatus(http, server.baseUrl, "carol@example.com", "carol-pass-1"), 200);
  HttpRequest profile;
  profile.url = server.baseUrl + "carol/profile/card";
  EXPECT_EQ(http.send(profile).status, 200);

  try {
    createCssAccount(http, "carol@example.com", "another-pass", "carol2", server.baseUrl);
    ADD_FAILURE() << "the email was registered twice";
  } catch (const CssEmailAlreadyRegisteredException& error) {
    EXPECT_EQ(error.message(), "An account with email \"carol@example.com\" is already registered on " +
                                   server.baseUrl);
  }

  // A name another account's Pod has.
  try {
    createCssAccount(http, "dave@example.com", "dave-pass-1", "alice", bare);
    ADD_FAILURE() << "a second Pod named alice";
  } catch (const CssAccountException&) {
    ADD_FAILURE() << "a typed failure for a taken Pod name";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()).rfind("Failed to create Pod \"alice\" (HTTP 400): ", 0), 0u) << error.what();
  }
  // Without a Pod name, an account with a login only.
  EXPECT_EQ(createCssAccount(http, "erin@example.com", "erin-pass-1", "", bare), std::nullopt);
  EXPECT_EQ(loginStatus(http, server.baseUrl, "erin@example.com", "erin-pass-1"), 200);
}

TEST_F(AccountE2e, AChangedPasswordReplacesTheOldOne) {
  const std::string email = server.alice.email;
  const std::string old = server.alice.password;
  // The real server answers 403 to a wrong password and to an unknown email.
  for (const auto& [who, password] : std::vector<std::pair<std::string, std::string>>{
           {email, "not-the-password"}, {"nobody@example.com", old}}) {
    SCOPED_TRACE(who);
    EXPECT_THROW(changeCssAccountPassword(http, who, "alice-new-pass", password, bare), CssWrongCredentialsException);
  }
  EXPECT_EQ(loginStatus(http, server.baseUrl, email, old), 200);

  // The login is found whatever the letter case of the email typed.
  std::string shouted = email;
  for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  changeCssAccountPassword(http, shouted, "alice-new-pass", old, bare);
  EXPECT_EQ(loginStatus(http, server.baseUrl, email, old), 403);
  EXPECT_EQ(loginStatus(http, server.baseUrl, email, "alice-new-pass"), 200);

  // And back, so that the other tests of this server find alice as seeded.
  changeCssAccountPassword(http, email, old, "alice-new-pass", server.baseUrl);
  EXPECT_EQ(loginStatus(http, server.baseUrl, email, old), 200);
}

TEST_F(AccountE2e, AServerWithoutTheAccountApiIsToldApart) {
  // The Pod's own folder answers, but holds no account API.
  EXPECT_THROW(createCssAccount(http, "f@example.com", "f-pass-12", "f", server.alice.podUrl),
               CssAccountApiNotSupportedException);
}

}  // namespace
}  // namespace nightdial
