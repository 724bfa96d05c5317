// The Client ID document shipped in data/ is what a Solid server reads when
// the app logs in: it must be JSON that the server takes as plain JSON (the
// Solid-OIDC context), name its own published address and list every
// redirect URI the app may send, or the server refuses the login.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/login_settings.h"

namespace nightdial {
namespace {

using Strings = std::vector<std::string>;

nlohmann::json shippedDocument() {
  const char* source = std::getenv("NIGHTDIAL_SOURCE_DIR");
  if (source == nullptr) throw std::runtime_error("NIGHTDIAL_SOURCE_DIR is not set");
  std::ifstream in(std::string(source) + "/data/client-profile.jsonld");
  if (!in) throw std::runtime_error("data/client-profile.jsonld is missing");
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());  // throws on anything but JSON
}

// The defaults, whatever the environment of the test run says.
class DefaultLoginSettings : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"NIGHTDIAL_CLIENT_ID_URL", "NIGHTDIAL_REDIRECT_URIS"}) {
      if (const char* old = std::getenv(name)) _saved.emplace_back(name, old);
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : _saved) setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  std::vector<std::pair<std::string, std::string>> _saved;
};

TEST_F(DefaultLoginSettings, ShippedClientIdDocumentMatchesTheSettingsDefaults) {
  nlohmann::json doc;
  ASSERT_NO_THROW(doc = shippedDocument());
  ASSERT_TRUE(doc.is_object());

  ASSERT_TRUE(doc.contains("@context"));
  const auto& context = doc["@context"];
  const bool solidContext = context == "https://www.w3.org/ns/solid/oidc-context.jsonld" ||
                            (context.is_array() && std::find(context.begin(), context.end(),
                                                             "https://www.w3.org/ns/solid/oidc-context.jsonld") !=
                                                       context.end());
  EXPECT_TRUE(solidContext) << "without the Solid-OIDC context the server parses the document as RDF";

  EXPECT_EQ(doc.value("client_id", ""), settings::clientIdUrl()) << "the server demands its own URL, byte for byte";
  EXPECT_EQ(doc.at("redirect_uris").get<Strings>(), settings::redirectUris());
  // The logout returns to the redirect URI the login used, whichever it is.
  const auto postLogout = doc.at("post_logout_redirect_uris").get<Strings>();
  for (const auto& uri : settings::redirectUris())
    EXPECT_NE(std::find(postLogout.begin(), postLogout.end(), uri), postLogout.end()) << uri;
  // Without refresh_token the server issues no refresh token.
  EXPECT_EQ(doc.at("grant_types").get<Strings>(), (Strings{"authorization_code", "refresh_token"}));
  EXPECT_EQ(doc.at("response_types").get<Strings>(), Strings{"code"});
  EXPECT_EQ(doc.value("scope", ""), "openid profile offline_access webid");
  EXPECT_EQ(doc.value("token_endpoint_auth_method", ""), "none");
  EXPECT_EQ(doc.value("application_type", ""), "native");
}

}  // namespace
}  // namespace nightdial
