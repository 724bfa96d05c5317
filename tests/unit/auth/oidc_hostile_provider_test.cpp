// The OpenID Connect client against a provider of the tests' own on
// loopback that answers as a hostile one would: JSON nested far deeper than
// any token (a validly signed ID token among them), documents far larger
// than a login's, a token type or authorized party that is not this app's,
// lifetimes no clock can hold, and such tokens already in the keyring.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "auth/dpop_key_manager.h"
#include "auth/oidc/dpop_token_hook.h"
#include "auth/oidc/oidc_client.h"
#include "auth/oidc/oidc_exception.h"
#include "platform/crypto/base64.h"
#include "platform/fake/memory_secure_store.h"
#include "platform/net/curl_http_client.h"
#include "tests/support/captured_log.h"
#include "tests/unit/auth/fake_oidc_provider.h"

namespace nightdial {
namespace {

using test::FakeOidcProvider;
using namespace std::chrono;

// The reasons are logged to a file of this program's, not to the output.
const std::string& logFile = test::captureLogInFile("nightdial-oidc-hostile-test-");

std::string field(const FormFields& fields, const std::string& name) {
  for (const auto& [k, v] : fields)
    if (k == name) return v;
  return "";
}

/// JSON arrays nested `depth` deep, as text.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

/// Puts `member` (a "name":value pair) first into the JSON object `text`.
void addMember(std::string& text, const std::string& member) { text.insert(1, member + ","); }

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

class OidcHostileProviderTest : public ::testing::Test {
 protected:
  void TearDown() override { joinBrowsers(); }

  void joinBrowsers() {
    for (auto& t : browsers)
      if (t.joinable()) t.join();
    browsers.clear();
  }

  std::unique_ptr<OidcClient> client() {
    OidcClientConfig c;
    c.clientId = provider.clientId;
    c.redirectUri = "http://localhost:" + std::to_string(port) + "/redirect.html";
    c.loginTimeout = seconds(20);
    OidcClientServices services;
    services.http = http;
    services.tokenStore = tokenStore;
    services.tokenHook = std::make_shared<DpopTokenHook>(DpopKeyManager::getInstance());
    services.openUrl = [this](const std::string& url) {
      browsers.emplace_back([this, url] {
        const FormFields auth = formDecode(url.substr(url.find('?') + 1));
        const std::string target = "/redirect.html?code=" + formEscape(provider.issueCode(auth)) +
                                   "&state=" + formEscape(field(auth, "state")) +
                                   "&iss=" + formEscape(provider.issuer());
        httplib::Client browser("127.0.0.1", port);
        browser.Get(target);
      });
      return true;
    };
    auto made = std::make_unique<OidcClient>(std::move(c), provider.issuer(), services);
    made->init();
    return made;
  }

  FakeOidcProvider provider;
  int port = test::freeLoopbackPort();
  std::shared_ptr<MemorySecureStore> secure = std::make_shared<MemorySecureStore>();
  std::shared_ptr<OidcTokenStore> tokenStore = std::make_shared<OidcTokenStore>(secure);
  std::shared_ptr<HttpClient> http = std::make_shared<CurlHttpClient>();
  std::vector<std::thread> browsers;
};

struct RefusedAnswer {
  const char* name;
  std::function<void(FakeOidcProvider&)> spoil;
  const char* reason;  // part of the error's text; none: the login goes through
};

// Each hostile answer fails the login with an error that says why, stores
// nothing and leaves no user. Under the sanitizers of the test build the
// deep ones used to overflow the stack where a claim was copied. A DPoP
// token type in any case and an authorized party of this app, or none, are
// still taken (the last rows).
TEST_F(OidcHostileProviderTest, AnswersNoLoginCanComeFromAreRefusedWithAReasonAndStoreNothing) {
  const std::vector<RefusedAnswer> cases = {
      {"an ID token claim nested 500,000 deep",
       [](FakeOidcProvider& p) {
         p.editIdTokenClaimsText = [](std::string& t) { addMember(t, "\"deep\":" + nested(500000)); };
       },
       "response body exceeds the limit of 262144 bytes"},
      {"an ID token claim nested 10,000 deep",
       [](FakeOidcProvider& p) {
         p.editIdTokenClaimsText = [](std::string& t) { addMember(t, "\"deep\":" + nested(10000)); };
       },
       "The ID token was rejected: its payload nests deeper than 64 levels"},
      {"an ID token of 100 KB",
       [](FakeOidcProvider& p) {
         p.editIdTokenClaims = [](nlohmann::json& claims) { claims["padding"] = std::string(100000, 'x'); };
       },
       "The token response was refused: its ID token is larger than 65536 bytes"},
      {"an access token nested 500,000 deep",
       [](FakeOidcProvider& p) {
         p.jwtAccessTokens = true;
         p.editAccessTokenClaimsText = [](std::string& t) { addMember(t, "\"deep\":" + nested(500000)); };
       },
       "response body exceeds the limit of 262144 bytes"},
      {"an access token of 100 KB",
       [](FakeOidcProvider& p) {
         p.jwtAccessTokens = true;
         p.editAccessTokenClaimsText = [](std::string& t) { addMember(t, "\"padding\":\"" + std::string(100000, 'x') + "\""); };
       },
       "The token response was refused: its access token is larger than 65536 bytes"},
      {"a token response nested 10,000 deep",
       [](FakeOidcProvider& p) {
         p.editTokenResponseText = [](std::string& t) { addMember(t, "\"deep\":" + nested(10000)); };
       },
       "answer nests deeper than 64 levels"},
      {"a token response of 53 MB",
       [](FakeOidcProvider& p) {
         p.editTokenResponseText = [](std::string& t) {
           addMember(t, "\"padding\":\"" + std::string(53 * 1024 * 1024, 'x') + "\"");
         };
       },
       "response body exceeds the limit of 262144 bytes"},
      {"a Bearer token",
       [](FakeOidcProvider& p) {
         p.editTokenResponseText = [](std::string& t) { replaceAll(t, "\"token_type\":\"DPoP\"", "\"token_type\":\"Bearer\""); };
       },
       "The token response was refused: its token type is \"Bearer\", not DPoP"},
      {"no token type",
       [](FakeOidcProvider& p) {
         p.editTokenResponseText = [](std::string& t) { replaceAll(t, ",\"token_type\":\"DPoP\"", ""); };
       },
       "The token response was refused: its token type is \"\", not DPoP"},
      {"an authorized party of another client",
       [](FakeOidcProvider& p) {
         p.editIdTokenClaims = [](nlohmann::json& claims) { claims["azp"] = "http://localhost:9/other.jsonld"; };
       },
       "The ID token was rejected: its authorized party (azp) is not this app"},
      {"an authorized party that is no text",
       [](FakeOidcProvider& p) {
         p.editIdTokenClaims = [&p](nlohmann::json& claims) { claims["azp"] = nlohmann::json::array({p.clientId}); };
       },
       "The ID token was rejected: its authorized party (azp) is not this app"},
      {"token type dpop",
       [](FakeOidcProvider& p) {
         p.editTokenResponseText = [](std::string& t) { replaceAll(t, "\"DPoP\"", "\"dpop\""); };
       },
       nullptr},
      {"token type DPOP",
       [](FakeOidcProvider& p) {
         p.editTokenResponseText = [](std::string& t) { replaceAll(t, "\"DPoP\"", "\"DPOP\""); };
       },
       nullptr},
      {"no authorized party",
       [](FakeOidcProvider& p) { p.editIdTokenClaims = [](nlohmann::json& claims) { claims.erase("azp"); }; }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    provider.resetEdits();
    tokenStore->clearTokens();
    c.spoil(provider);
    auto oidc = client();
    if (!c.reason) {
      EXPECT_EQ(oidc->authorize().subject(), provider.webId);
      joinBrowsers();
      EXPECT_TRUE(tokenStore->loadTokens());
      continue;
    }
    try {
      oidc->authorize();
      ADD_FAILURE() << "the login succeeded";
    } catch (const OidcException& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
    joinBrowsers();
    EXPECT_FALSE(tokenStore->loadTokens());
    EXPECT_FALSE(oidc->currentUser());
  }
}

// A lifetime no clock can hold is taken as the longest a token may have
// (no undefined conversion, no overflow that would make the token count as
// expired at once, so that every use refreshed it); a negative one is
// ignored.
TEST_F(OidcHostileProviderTest, ALifetimeOutOfRangeIsClampedWithoutOverflow) {
  const auto longest = kMaxTokenLifetime;
  struct Case {
    const char* name;
    std::function<void(FakeOidcProvider&)> spoil;
    seconds expected;  // from the login's time
    bool refreshedAtOnce;
  };
  const std::vector<Case> cases = {
      {"expires_in 1e300",
       [](FakeOidcProvider& p) {
         p.editTokenResponseText = [](std::string& t) { replaceAll(t, "\"expires_in\":3600", "\"expires_in\":1e300"); };
       },
       longest, false},
      {"expires_in 1e10",
       [](FakeOidcProvider& p) {
         p.editTokenResponseText = [](std::string& t) { replaceAll(t, "\"expires_in\":3600", "\"expires_in\":1e10"); };
       },
       longest, false},
      {"expires_in 3599.9",
       [](FakeOidcProvider& p) {
         p.editTokenResponseText = [](std::string& t) { replaceAll(t, "\"expires_in\":3600", "\"expires_in\":3599.9"); };
       },
       seconds(3599), false},
      {"expires_in -5 (ignored: the opaque token has no expiry of its own)",
       [](FakeOidcProvider& p) {
         p.editTokenResponseText = [](std::string& t) { replaceAll(t, "\"expires_in\":3600", "\"expires_in\":-5"); };
       },
       seconds(0), true},
      {"no expires_in and an access token exp of 1e300",
       [](FakeOidcProvider& p) {
         p.jwtAccessTokens = true;
         p.editTokenResponseText = [](std::string& t) { replaceAll(t, "\"expires_in\":3600,", ""); };
         p.editAccessTokenClaimsText = [](std::string& t) {
           t.replace(t.find("\"exp\":") + 6, t.find(',', t.find("\"exp\":")) - t.find("\"exp\":") - 6, "1e300");
         };
       },
       longest, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    provider.resetEdits();
    c.spoil(provider);
    {
      std::lock_guard lock(provider.mutex());
      provider.grantTypes.clear();
    }
    auto oidc = client();
    const auto before = system_clock::now();
    const OidcUser user = oidc->authorize();
    joinBrowsers();
    const auto after = system_clock::now();
    EXPECT_GE(user.expiresAt, before + c.expected - seconds(1));
    EXPECT_LE(user.expiresAt, after + c.expected + seconds(1));
    ASSERT_TRUE(tokenStore->loadTokens());
    EXPECT_EQ(duration_cast<seconds>(tokenStore->loadTokens()->expiresAt.time_since_epoch()),
              duration_cast<seconds>(user.expiresAt.time_since_epoch()));
    oidc->currentUser();
    std::lock_guard lock(provider.mutex());
    EXPECT_EQ(provider.grantTypes.size(), c.refreshedAtOnce ? 2u : 1u);
  }
}

std::string unsignedJwt(const std::string& claims) {
  return base64UrlEncode(asBytes(std::string(R"({"alg":"ES256"})"))) + "." + base64UrlEncode(asBytes(claims)) + ".c2ln";
}

/// The stored tokens' entry as the app writes it, with `idToken`.
std::string storedEntry(const std::string& issuer, const std::string& idToken, const std::string& expiresAt) {
  return R"({"issuer":")" + issuer + R"(","access_token":"access-1","token_type":"DPoP","refresh_token":"refresh-1",)" +
         R"("id_token":")" + idToken + R"(","expires_at":)" + expiresAt + R"(,"nonce":"n"})";
}

// Tokens stored by an earlier version (or written by another program into
// the keyring) that no login could produce: every start must survive them
// and start logged out, with the entry removed, instead of dying each time.
TEST_F(OidcHostileProviderTest, StoredTokensNoLoginCouldHaveMadeAreRemovedAtRestore) {
  const std::string later = std::to_string(
      duration_cast<seconds>((system_clock::now() + hours(1)).time_since_epoch()).count());
  const std::string sub = R"("sub":"http://localhost:9/alice/profile/card#me")";
  struct Case {
    const char* name;
    std::string entry;
  };
  const std::vector<Case> cases = {
      {"an ID token nested 500,000 deep",
       storedEntry(provider.issuer(), unsignedJwt("{" + sub + R"(,"deep":)" + nested(500000) + "}"), later)},
      {"an ID token nested 10,000 deep",
       storedEntry(provider.issuer(), unsignedJwt("{" + sub + R"(,"deep":)" + nested(10000) + "}"), later)},
      {"an entry nested 10,000 deep",
       R"({"deep":)" + nested(10000) + "," + storedEntry(provider.issuer(), unsignedJwt("{" + sub + "}"), later).substr(1)},
      {"an expiry past what the clock holds",
       storedEntry(provider.issuer(), unsignedJwt("{" + sub + "}"), "9000000000000000000")},
      {"an expiry before 1970", storedEntry(provider.issuer(), unsignedJwt("{" + sub + "}"), "-9000000000000000000")},
      {"an expiry in the year 2500", storedEntry(provider.issuer(), unsignedJwt("{" + sub + "}"), "16725225600")},
      {"an expiry of 1e300", storedEntry(provider.issuer(), unsignedJwt("{" + sub + "}"), "1e300")},
      {"an expiry past the integers", storedEntry(provider.issuer(), unsignedJwt("{" + sub + "}"), "18446744073709551615")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    secure->write("_gatekeep_oidc.tokens", c.entry);
    auto oidc = client();
    EXPECT_FALSE(oidc->currentUser());
    EXPECT_FALSE(secure->containsKey("_gatekeep_oidc.tokens"));
  }
  // The same entry with a readable ID token is restored, so the cases above
  // fail for what they hold.
  secure->write("_gatekeep_oidc.tokens", storedEntry(provider.issuer(), unsignedJwt("{" + sub + "}"), later));
  const auto restored = client()->currentUser();
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->subject(), "http://localhost:9/alice/profile/card#me");
}

}  // namespace
}  // namespace nightdial
