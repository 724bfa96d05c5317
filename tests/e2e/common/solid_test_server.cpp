/*
 * Reads the test server's address and two users from the environment, and obtains an access token
 * for a user over plain HTTP calls. fetchAccessToken() is a chain in which each answer feeds a
 * later request: the login gives the account authorization, the account index gives the address
 * for making client credentials, and those pay for the token. call() carries these requests and
 * turns any status but 200 into an exception, so a broken step stops the chain at once.
 */
#include "tests/e2e/common/solid_test_server.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/crypto/base64.h"

namespace nightdial::e2e {
namespace {

// A variable that is set but empty is treated like a missing one, so the run stops here and not
// later with a puzzling request.
std::string env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) throw std::runtime_error(std::string(name) + " is not set: run this through its .sh wrapper");
  return value;
}

// The prefix "NIGHTDIAL_E2E_BOB" reads NIGHTDIAL_E2E_BOB_EMAIL and its siblings. The base must end
// in a slash, since the name is appended directly.
TestUser user(const std::string& prefix, const std::string& name, const std::string& base) {
  return {env((prefix + "_EMAIL").c_str()), env((prefix + "_PASSWORD").c_str()), env((prefix + "_WEBID").c_str()),
          base + name + "/"};
}

nlohmann::json call(HttpClient& http, const std::string& method, const std::string& url, const HttpHeaders& headers,
                    const std::string& body = "") {
  HttpRequest request;
  request.method = method;
  request.url = url;
  request.headers = headers;
  request.headers.set("Accept", "application/json");
  request.body = bodyFromText(body);
  // Callers reuse one header set for POST and GET, so the content type is dropped when there is no
  // body to describe.
  if (body.empty()) request.headers.remove("Content-Type");
  const HttpResponse response = http.send(request);
  if (response.status != 200)
    throw std::runtime_error(method + " " + url + " answered " + std::to_string(response.status) + ": " +
                             response.text());
  return nlohmann::json::parse(response.text());
}

/// Percent-encodes all but the unreserved characters, as the client
/// credentials of HTTP Basic in OAuth 2.0 are encoded.
std::string formEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string result;
  // The unsigned type matters: a negative char would be undefined for isalnum and would index hex
  // out of range.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      result += static_cast<char>(c);
    } else {
      result += '%';
      // High half first: "/" is 0x2F, so hex[2] and hex[15] give "%2F".
      result += hex[c >> 4];
      result += hex[c & 15];
    }
  }
  return result;
}

}  // namespace

SolidTestServer SolidTestServer::fromEnvironment() {
  SolidTestServer server;
  // Set before the users, whose Pod roots are built from it.
  server.baseUrl = env("NIGHTDIAL_E2E_SOLID_URL");
  server.alice = user("NIGHTDIAL_E2E_ALICE", "alice", server.baseUrl);
  server.bob = user("NIGHTDIAL_E2E_BOB", "bob", server.baseUrl);
  return server;
}

std::string fetchAccessToken(HttpClient& http, const SolidTestServer& server, const TestUser& user,
                             const TestDpopKey& key) {
  const HttpHeaders json{{"Content-Type", "application/json"}};
  const nlohmann::json login = call(http, "POST", server.baseUrl + ".account/login/password/", json,
                                    nlohmann::json{{"email", user.email}, {"password", user.password}}.dump());
  HttpHeaders account = json;
  account.set("Authorization", "CSS-Account-Token " + login.at("authorization").get<std::string>());
  const nlohmann::json index = call(http, "GET", server.baseUrl + ".account/", account);
  const std::string control = index.at("controls").at("account").at("clientCredentials");
  const nlohmann::json credentials =
      call(http, "POST", control, account, nlohmann::json{{"name", "nightdial-e2e"}, {"webId", user.webId}}.dump());
  const std::string id = credentials.at("id"), secret = credentials.at("secret");
  // Recorded as soon as it is known, before a request uses it.
  recordSecret(secret);

  const nlohmann::json discovery = call(http, "GET", server.baseUrl + ".well-known/openid-configuration", {});
  const std::string tokenEndpoint = discovery.at("token_endpoint");
  // Both parts are encoded before joining, so a colon inside the id becomes "%3A" and cannot be
  // taken for the separator.
  const std::string basic = formEncode(id) + ":" + formEncode(secret);
  HttpHeaders tokenHeaders{{"Content-Type", "application/x-www-form-urlencoded"},
                           {"Authorization", "Basic " + base64Encode(asBytes(basic))},
                           {"DPoP", key.proof("POST", tokenEndpoint)}};
  const nlohmann::json token =
      call(http, "POST", tokenEndpoint, tokenHeaders, "grant_type=client_credentials&scope=webid");
  if (token.at("token_type") != "DPoP") throw std::runtime_error("the token endpoint gave no DPoP-bound token");
  const std::string accessToken = token.at("access_token");
  recordSecret(accessToken);
  return accessToken;
}

}  // namespace nightdial::e2e
