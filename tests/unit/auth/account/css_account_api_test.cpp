/*
 * Runs account creation and password change through the real HTTP client against a fake account
 * server. Both operations read the index, obtain a token, read the index again with it and follow
 * the addresses found there. The server holds the state the tests share: its config changes single
 * answers, its passwords record the logins, and its list of seen requests shows what was sent. For
 * refusals, thrownBy turns the exception into a label and a text, so a table can compare both.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "auth/account/css_account_api.h"
#include "auth/account/css_account_exceptions.h"
#include "auth/account/json_secret_body.h"
#include "platform/net/curl_http_client.h"
#include "tests/unit/auth/account/fake_account_server.h"

namespace nightdial {
namespace {

using Override = test::FakeAccountServer::Override;

/// What an operation threw: the exception's type and its text form.
struct Thrown {
  // A label given by thrownBy, not the C++ type name; "none" stands for no exception.
  std::string type;
  std::string what;
};

// Handlers are tried from top to bottom, so the specific exceptions must come before
// std::exception, which would take those derived from it. An exception outside that family is not
// caught and fails the test by itself.
template <class Fn>
Thrown thrownBy(Fn&& fn) {
  try {
    fn();
  } catch (const CssAccountApiNotSupportedException& e) {
    return {"notSupported", e.what()};
  } catch (const CssEmailAlreadyRegisteredException& e) {
    return {"emailRegistered", e.what()};
  } catch (const CssWrongCredentialsException& e) {
    return {"wrongCredentials", e.what()};
  } catch (const std::exception& e) {
    return {"other", e.what()};
  }
  // Reached when nothing was thrown, so an operation that wrongly succeeds shows up as a mismatch
  // in the type.
  return {"none", ""};
}

class CssAccountApiTest : public ::testing::Test {
 protected:
  // Returns the Pod's address, or nothing when no address is known. The server address is passed
  // without a trailing slash.
  std::optional<std::string> create(const std::string& podName = "carol") {
    return createCssAccount(http, "carol@example.com", "carol-pass-1", podName, server.base());
  }
  void change(const std::string& email, const std::string& fresh, const std::string& current) {
    // The added slash makes the password tests cover the other accepted form of the server
    // address.
    changeCssAccountPassword(http, email, fresh, current, server.base() + "/");
  }

  // Declared before the client so that it is destroyed after it, and the client does not outlive
  // the server it talks to.
  test::FakeAccountServer server;
  CurlHttpClient http;
};

TEST_F(CssAccountApiTest, CreatesTheAccountItsLoginAndItsPodWithJsonRequests) {
  EXPECT_EQ(create(), server.base() + "/carol/");
  EXPECT_EQ(server.passwords.at("carol@example.com"), "carol-pass-1");
  const auto seen = server.seen();
  // Stops the test on a wrong count, since the loop below indexes both lists by the same number.
  ASSERT_EQ(seen.size(), 5u);
  // The index is read twice because the addresses for the login and the Pod are taken from the
  // reading that carries the token.
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"GET", "/.account/"},
      {"POST", "/.account/account/"},
      {"GET", "/.account/"},
      {"POST", "/.account/account/1/login/password/"},
      {"POST", "/.account/account/1/pod/"}};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].method, steps[i].first);
    EXPECT_EQ(seen[i].path, steps[i].second);
    EXPECT_EQ(seen[i].accept, "application/json");
    EXPECT_EQ(seen[i].contentType, seen[i].method == "POST" ? "application/json" : "");
    // The token comes from the answer to the second request, so the first two go out without it
    // and the later ones with it.
    EXPECT_EQ(seen[i].authorization, i >= 2 ? "CSS-Account-Token token-1" : "");
  }
  // Creating the account sends an empty JSON object, not an empty body.
  EXPECT_EQ(nlohmann::json::parse(seen[1].body), nlohmann::json::object());
  EXPECT_EQ(nlohmann::json::parse(seen[3].body),
            (nlohmann::json{{"email", "carol@example.com"}, {"password", "carol-pass-1"}}));
  EXPECT_EQ(nlohmann::json::parse(seen[4].body), (nlohmann::json{{"name", "carol"}}));
}

TEST_F(CssAccountApiTest, ThePodAddressIsReadUnderPodThenUrl) {
  // Says which of the two members the server puts in its answer to the Pod request.
  struct Case {
    bool pod, url;
    std::optional<std::string> expected;
  };
  const std::string base = server.base();
  // With both members present the one named pod wins, giving /carol/ and not /carol-url/. With
  // neither, the creation still succeeds and just returns no address.
  for (const Case& c : {Case{true, false, base + "/carol/"}, Case{true, true, base + "/carol/"},
                        Case{false, true, base + "/carol-url/"}, Case{false, false, std::nullopt}}) {
    SCOPED_TRACE(std::to_string(c.pod) + std::to_string(c.url));
    // The creation before this one registered the same email, which would now be refused as
    // already registered.
    server.passwords.clear();
    server.config.podMember = c.pod;
    server.config.urlMember = c.url;
    EXPECT_EQ(create(), c.expected);
  }
}

TEST_F(CssAccountApiTest, AnEmptyPodNameMakesNoPod) {
  EXPECT_EQ(create(""), std::nullopt);
  for (const auto& seen : server.seen()) EXPECT_NE(seen.path, "/.account/account/1/pod/");
  // Leaving out the Pod does not leave out the login: the account can still be signed in to.
  EXPECT_EQ(server.passwords.count("carol@example.com"), 1u);
}

TEST_F(CssAccountApiTest, TheServerAddressReachesTheSameIndexWithOrWithoutItsSlash) {
  // Both forms must give exactly one slash before .account.
  EXPECT_EQ(cssAccountIndexUrl("http://localhost:3000"), "http://localhost:3000/.account/");
  EXPECT_EQ(cssAccountIndexUrl("http://localhost:3000/"), "http://localhost:3000/.account/");
  // With an empty Pod name, an empty result means success; a failure would throw.
  EXPECT_EQ(createCssAccount(http, "a@b.c", "password", "", server.base() + "/"), std::nullopt);
  EXPECT_EQ(server.seen().front().path, "/.account/");
}

TEST_F(CssAccountApiTest, EachRefusalOfTheCreationHasItsOwnFailure) {
  const std::string index = server.base() + "/.account/";
  struct Case {
    const char* name;
    // Changes the server's answers for one case; steps it leaves alone answer as usual.
    std::function<void(test::FakeAccountServer::Config&)> setUp;
    std::string type;
    std::string what;
  };
  // The cases follow the order of the requests, so each one fails at a later step than those
  // before it or at the same one. The override "index" answers the first reading and "authIndex"
  // the one with the token. A control address on another origin counts as an unexpected response,
  // because following it would send account data to a different server.
  const std::vector<Case> cases = {
      {"index 404", [](auto& c) { c.overrides["index"] = {404, "{}"}; }, "notSupported",
       "CssAccountApiNotSupportedException: The server does not expose the CSS account API (HTTP 404 for " + index +
           ")"},
      {"index not JSON", [](auto& c) { c.overrides["index"] = {200, "<html>"}; }, "notSupported",
       "CssAccountApiNotSupportedException: Unexpected response from the account API at " + index},
      {"controls not an object", [](auto& c) { c.overrides["index"] = {200, R"({"controls":[1]})"}; },
       "notSupported", "CssAccountApiNotSupportedException: Unexpected response from the account API at " + index},
      {"no create control", [](auto& c) { c.overrides["index"] = {200, R"({"controls":{"account":{}}})"}; },
       "notSupported",
       "CssAccountApiNotSupportedException: The server's account API does not support account creation (CSS v7+ "
       "is required)"},
      {"create control on another origin",
       [](auto& c) { c.overrides["index"] = {200, R"({"controls":{"account":{"create":"http://localhost:9/x"}}})"}; },
       "notSupported", "CssAccountApiNotSupportedException: Unexpected response from the account API at " + index},
      {"creation refused", [](auto& c) { c.overrides["create"] = {500, "broken"}; }, "other",
       "Account creation failed (HTTP 500): broken"},
      {"no token", [](auto& c) { c.overrides["create"] = {200, "{}"}; }, "other",
       "Account creation did not return an authorization token"},
      {"authenticated index refused", [](auto& c) { c.overrides["authIndex"] = {503, "later"}; }, "other",
       "Failed to fetch the authenticated account API index (HTTP 503): later"},
      {"authenticated index not JSON", [](auto& c) { c.overrides["authIndex"] = {200, "{"}; }, "notSupported",
       "CssAccountApiNotSupportedException: Unexpected response from the account API at " + index},
      {"no password controls", [](auto& c) { c.overrides["authIndex"] = {200, R"({"controls":{}})"}; },
       "notSupported",
       "CssAccountApiNotSupportedException: The server's account API does not provide password login controls "
       "(CSS v7+ is required)"},
      {"password control on another origin",
       [](auto& c) { c.passwordCreateControl = "http://localhost:9/.account/login/"; }, "notSupported",
       "CssAccountApiNotSupportedException: Unexpected response from the account API at " + index},
      {"email registered (409)", [](auto& c) { c.overrides["addLogin"] = {409, "{}"}; }, "emailRegistered",
       "CssEmailAlreadyRegisteredException: An account with email \"carol@example.com\" is already registered on " +
           server.base()},
      {"login refused", [](auto& c) { c.overrides["addLogin"] = {500, "oops"}; }, "other",
       "Failed to register email/password login (HTTP 500): oops"},
      {"no Pod control",
       [this](auto& c) {
         // This index offers the password control but no Pod control. The address is built when
         // the case runs, with the server's own origin, so that it passes the origin check and the
         // missing Pod control is what fails.
         c.overrides["authIndex"] = {
             200, R"({"controls":{"password":{"create":")" + server.base() + R"(/.account/account/1/login/password/"}}})"};
       },
       "other", "The server does not support Pod creation via the account API"},
      {"Pod refused", [](auto& c) { c.overrides["pod"] = {400, "taken"}; }, "other",
       "Failed to create Pod \"carol\" (HTTP 400): taken"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from the default answers again; otherwise an override from an earlier case would make
    // this one fail too soon.
    server.config = {};
    // An email left over from another case would turn the expected failure into emailRegistered.
    server.passwords.clear();
    c.setUp(server.config);
    const Thrown thrown = thrownBy([&] { create(); });
    EXPECT_EQ(thrown.type, c.type);
    EXPECT_EQ(thrown.what, c.what);
  }
}

// The table above forces a 409 by an override; here the refusal comes from a login the server
// already holds. Both must end in the same failure.
TEST_F(CssAccountApiTest, AnEmailWithALoginAlreadyIsReportedAsRegistered) {
  server.passwords["carol@example.com"] = "other";
  // The real server answers 400 here.
  EXPECT_EQ(thrownBy([&] { create(); }).type, "emailRegistered");
}

TEST_F(CssAccountApiTest, AServerThatCannotBeReachedHasNoAccountApi) {
  // The connection itself fails, so there is no HTTP status to report and the text names just the
  // address tried.
  const Thrown thrown = thrownBy(
      [&] { createCssAccount(http, "a@b.c", "password", "p", "http://127.0.0.1:9"); });
  EXPECT_EQ(thrown.type, "notSupported");
  EXPECT_EQ(thrown.what, "CssAccountApiNotSupportedException: Could not reach the account API at http://127.0.0.1:9/.account/");
  // An address that is not a URL at all must end in the same failure, not in some other exception
  // from the client.
  EXPECT_EQ(thrownBy([&] { createCssAccount(http, "a@b.c", "password", "p", "not a server"); }).type,
            "notSupported");
}

TEST_F(CssAccountApiTest, ChangesThePasswordOfTheLoginFoundInAnyLetterCase) {
  // Stored in one spelling and asked for in another. The change must reach this entry and keep its
  // key, or the lookup by the old spelling below would throw.
  server.passwords["Carol@Example.com"] = "old-pass";
  change("carol@EXAMPLE.com", "new-pass", "old-pass");
  EXPECT_EQ(server.passwords.at("Carol@Example.com"), "new-pass");
  const auto seen = server.seen();
  // The requests are the index, the login, the index with the token, the list of logins and the
  // change.
  ASSERT_EQ(seen.size(), 5u);
  // The login is sent without a token, since its answer is what supplies one, and with the email
  // spelled as the caller gave it.
  EXPECT_EQ(seen[1].path, "/.account/login/password/");
  EXPECT_EQ(seen[1].authorization, "");
  EXPECT_EQ(nlohmann::json::parse(seen[1].body),
            (nlohmann::json{{"email", "carol@EXAMPLE.com"}, {"password", "old-pass"}}));
  // The 7 is the login's own number, which comes from the list of logins; the caller passes just
  // the email.
  EXPECT_EQ(seen[4].path, "/.account/account/1/login/password/7/");
  EXPECT_EQ(seen[4].authorization, "CSS-Account-Token token-1");
  // The old password goes along with the new one, so the server checks it once more at the change
  // itself.
  EXPECT_EQ(nlohmann::json::parse(seen[4].body),
            (nlohmann::json{{"oldPassword", "old-pass"}, {"newPassword", "new-pass"}}));
}

TEST_F(CssAccountApiTest, EachRefusalOfThePasswordChangeHasItsOwnFailure) {
  const std::string index = server.base() + "/.account/";
  struct Case {
    const char* name;
    std::function<void(test::FakeAccountServer::Config&)> setUp;
    // The password given as the current one. "bad" differs from the stored "old-pass", so the
    // login is refused without an override.
    std::string current;
    std::string type;
    std::string what;
  };
  const std::string wrong = "CssWrongCredentialsException: The email or current password is incorrect";
  // A login answered with 400, 401 or 403 means wrong credentials, while 500 is a plain failure.
  // So is 201, even with a token in the body, because the login has to answer 200. A 400 at the
  // change also means wrong credentials, but with its own text, as the email was accepted by then.
  const std::vector<Case> cases = {
      // The real server answers 403 to a wrong password or unknown email.
      {"wrong password, 403", [](auto&) {}, "bad", "wrongCredentials", wrong},
      {"wrong password, 400", [](auto& c) { c.wrongLoginStatus = 400; }, "bad", "wrongCredentials", wrong},
      {"wrong password, 401", [](auto& c) { c.wrongLoginStatus = 401; }, "bad", "wrongCredentials", wrong},
      {"index 404", [](auto& c) { c.overrides["index"] = {404, ""}; }, "old-pass", "notSupported",
       "CssAccountApiNotSupportedException: The server does not expose the CSS account API (HTTP 404 for " + index +
           ")"},
      {"no login control", [](auto& c) { c.overrides["index"] = {200, R"({"controls":{"password":{}}})"}; },
       "old-pass", "notSupported",
       "CssAccountApiNotSupportedException: The server's account API does not provide password controls (CSS v7+ "
       "is required)"},
      {"login 500", [](auto& c) { c.overrides["login"] = {500, "down"}; }, "old-pass", "other",
       "Account API login failed (HTTP 500): down"},
      {"login 201", [](auto& c) { c.overrides["login"] = {201, R"({"authorization":"token-1"})"}; }, "old-pass",
       "other", "Account API login failed (HTTP 201): {\"authorization\":\"token-1\"}"},
      {"login without token", [](auto& c) { c.overrides["login"] = {200, "{}"}; }, "old-pass", "other",
       "Account API login did not return an authorization token"},
      {"no password controls", [](auto& c) { c.overrides["authIndex"] = {200, R"({"controls":{}})"}; }, "old-pass",
       "notSupported",
       "CssAccountApiNotSupportedException: The server's account API does not provide password login controls "
       "(CSS v7+ is required)"},
      {"listing refused", [](auto& c) { c.overrides["listLogins"] = {500, "no"}; }, "old-pass", "other",
       "Failed to list password logins (HTTP 500): no"},
      {"no such login", [](auto& c) { c.overrides["listLogins"] = {200, R"({"passwordLogins":{}})"}; }, "old-pass",
       "other", "No password login found for \"carol@example.com\" on this account"},
      {"login address on another origin",
       [](auto& c) {
         // An address on another origin is treated as if the login were not listed, so the
         // passwords are not sent there.
         c.overrides["listLogins"] = {200, R"({"passwordLogins":{"carol@example.com":"http://localhost:9/x"}})"};
       },
       "old-pass", "other", "No password login found for \"carol@example.com\" on this account"},
      {"old password refused at the change", [](auto& c) { c.overrides["change"] = {400, "{}"}; }, "old-pass",
       "wrongCredentials", "CssWrongCredentialsException: The current password is incorrect"},
      {"change 500", [](auto& c) { c.overrides["change"] = {500, "x"}; }, "old-pass", "other",
       "Failed to change the password (HTTP 500): x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.config = {};
    // Puts the known login back for each case, so the final check compares against a fresh value.
    server.passwords = {{"carol@example.com", "old-pass"}};
    c.setUp(server.config);
    const Thrown thrown = thrownBy([&] { change("carol@example.com", "new-pass", c.current); });
    EXPECT_EQ(thrown.type, c.type);
    EXPECT_EQ(thrown.what, c.what);
    // Whatever step fails, the old password must still be the one in force.
    EXPECT_EQ(server.passwords.at("carol@example.com"), "old-pass");
  }
}

TEST(JsonSecretBodyTest, WritesTextsThatReadBackUnchanged) {
  // The length is given because a C string would end at the embedded NUL. The literal has twelve
  // written characters, so 13 takes in its closing NUL too and the text ends in one. Control
  // characters, quotes and backslashes need escapes, while the last text checks characters outside
  // ASCII.
  const std::vector<std::string> texts = {"", "plain", "quote \" and \\ backslash", "line\nbreak\ttab\r\b\f",
                                          std::string("nul \0 and \x01\x1f", 13), "ümlaut ✓ 🕰"};
  for (const auto& text : texts) {
    // The second name contains a quote, so names have to be escaped like values.
    const SecureBuffer body = jsonSecretBody({{"password", text}, {"e\"mail", "x"}});
    const auto parsed = nlohmann::json::parse(std::string(body.text()));
    EXPECT_EQ(parsed.at("password"), text);
    EXPECT_EQ(parsed.at("e\"mail"), "x");
    // A quote left unescaped could split a text into further members; exactly the two given must
    // come back.
    EXPECT_EQ(parsed.size(), 2u);
  }
  // No members still gives a valid JSON object, not an empty text.
  EXPECT_EQ(std::string(jsonSecretBody({}).text()), "{}");
}

}  // namespace
}  // namespace nightdial
