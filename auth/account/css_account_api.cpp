#include "auth/account/css_account_api.h"

#include <string.h>

#include <nlohmann/json.hpp>

#include "auth/account/css_account_exceptions.h"
#include "auth/account/json_secret_body.h"
#include "auth/oidc/login_document_limits.h"
#include "platform/log.h"
#include "platform/outside_json.h"
#include "platform/url.h"
#include "platform/utf8_case.h"

namespace nightdial {
namespace {

constexpr const char* kOwner = "CssAccountApi";
constexpr const char* kJson = "application/json";
// Ends in a space because the token is appended to it directly.
constexpr const char* kTokenScheme = "CSS-Account-Token ";

/// The account's token, wiped when the operation ends.
struct WipedText {
  // Nothing here means that the answer carried no token; callers test for that before they read
  // it.
  std::optional<std::string> value;
  ~WipedText() {
    // explicit_bzero is used because a plain memset just before the string is freed may be
    // optimized away.
    if (value && !value->empty()) explicit_bzero(value->data(), value->size());
  }
};

// A 3xx status that reaches this test counts as a failure, as 4xx and 5xx do.
bool isSuccess(int status) { return status >= 200 && status <= 299; }

/// One request to the account API. A body, when there is one, is JSON in
/// wiped memory, and the copy the request holds is wiped once it is sent.
HttpResponse send(HttpClient& http, const std::string& method, const std::string& url,
                  const std::optional<std::string>& token, const SecureBuffer* body) {
  HttpRequest request;
  request.method = method;
  request.url = url;
  request.headers.set("Accept", kJson);
  request.maxBodyBytes = kAccountAnswerMaxBytes;
  if (token) request.headers.set("Authorization", kTokenScheme + *token);
  if (body) {
    request.headers.set("Content-Type", kJson);
    request.body.assign(body->begin(), body->end());
  }
  struct WipeOnExit {
    HttpRequest& request;
    ~WipeOnExit() {
      if (!request.body.empty()) explicit_bzero(request.body.data(), request.body.size());
      if (auto authorization = request.headers.get("Authorization")) {
        explicit_bzero(authorization->data(), authorization->size());
      }
    }
  } wipe{request};
  return http.send(request);
}

std::string statusText(const HttpResponse& response) { return std::to_string(response.status); }

/// The controls of an account API index that are used here.
struct Controls {
  // An empty member means that the index did not list that control. Whether this is an error
  // depends on the operation, so the callers decide.
  std::optional<std::string> accountCreate;
  std::optional<std::string> passwordLogin;
  // Serves two purposes: a POST to it adds a password login, and a GET lists the existing ones.
  std::optional<std::string> passwordCreate;
  std::optional<std::string> accountPod;
};

/// A parse failure of an answer of the account API.
class UnexpectedAnswer : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A text member of `object`; nothing when it is absent or not a text.
std::optional<std::string> textMember(const nlohmann::json& object, const char* name) {
  if (!object.is_object()) return std::nullopt;
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

/// An address the server names, checked to lie on the index's origin: the
/// password and the account token must not be sent anywhere else.
std::string checkedAddress(const std::string& address, const Url& index) {
  // An address that cannot be parsed is refused in the same way as one on another origin. The
  // parsed form is returned, so that what was compared is also what gets requested.
  const auto url = Url::parse(address);
  if (!url || !url->sameOrigin(index))
    throw UnexpectedAnswer("the address " + address + " is not on the server's origin " + index.origin());
  return url->text();
}

// Tells absence from damage: a missing group, or a member that is missing or not a text, gives
// nothing, while a group of the wrong type or an address on another origin throws.
std::optional<std::string> control(const nlohmann::json& controls, const char* group, const char* name,
                                   const Url& index) {
  const auto found = controls.find(group);
  if (found == controls.end()) return std::nullopt;
  if (!found->is_object()) throw UnexpectedAnswer(std::string("\"") + group + "\" is not an object");
  const auto address = textMember(*found, name);
  if (!address) return std::nullopt;
  return checkedAddress(*address, index);
}

Controls parseControls(const HttpResponse& response, const Url& index) {
  const auto root = parseOutsideJson(response.text(), kAccountAnswerMaxBytes);
  if (!root.is_object()) throw UnexpectedAnswer("the index is not a JSON object");
  Controls result;
  const auto controls = root.find("controls");
  if (controls == root.end()) return result;
  if (!controls->is_object()) throw UnexpectedAnswer("\"controls\" is not an object");
  result.accountCreate = control(*controls, "account", "create", index);
  result.accountPod = control(*controls, "account", "pod", index);
  result.passwordLogin = control(*controls, "password", "login", index);
  result.passwordCreate = control(*controls, "password", "create", index);
  return result;
}

/// A text member of a JSON answer; nothing when the answer is no JSON
/// object or lacks it.
std::optional<std::string> answerMember(const HttpResponse& response, const char* name) {
  try {
    return textMember(parseOutsideJson(response.text(), kAccountAnswerMaxBytes), name);
  } catch (const OutsideJsonError&) {
    return std::nullopt;
  }
}

/// Steps 1 and 2 of both operations: the index and its controls.
Controls fetchIndexControls(HttpClient& http, const std::string& indexText, const std::string& operation) {
  const auto index = Url::parse(indexText);
  HttpResponse response;
  try {
    // Thrown inside the try so that a bad address ends in the same exception as a failed
    // connection.
    if (!index) throw std::invalid_argument("not an http or https address");
    response = send(http, "GET", index->text(), std::nullopt, nullptr);
  } catch (const std::exception& error) {
    debugPrint(operation + "() failed to reach " + indexText + ": " + error.what());
    throw CssAccountApiNotSupportedException("Could not reach the account API at " + indexText);
  }
  // Only 200 will do, since the body is needed: a 204 would have no index to read.
  if (response.status != 200) {
    throw CssAccountApiNotSupportedException("The server does not expose the CSS account API (HTTP " +
                                             statusText(response) + " for " + indexText + ")");
  }
  try {
    // `index` holds a value here, because an address that did not parse has already thrown above.
    return parseControls(response, *index);
  } catch (const std::exception& error) {
    debugPrint(operation + "() failed to parse controls: " + error.what());
    throw CssAccountApiNotSupportedException("Unexpected response from the account API at " + indexText);
  }
}

/// The index again, with the account's token: its controls now include the
/// account's own operations.
Controls fetchAuthenticatedControls(HttpClient& http, const std::string& indexText, const std::string& token,
                                    const std::string& operation) {
  // Used without a test, so `indexText` must be one that fetchIndexControls has already accepted.
  // Unlike there, an exception from the request itself passes to the caller unchanged.
  const auto index = Url::parse(indexText);
  const HttpResponse response = send(http, "GET", index->text(), token, nullptr);
  if (response.status != 200) {
    throw std::runtime_error("Failed to fetch the authenticated account API index (HTTP " + statusText(response) +
                             "): " + response.text());
  }
  Controls controls;
  try {
    controls = parseControls(response, *index);
  } catch (const std::exception& error) {
    debugPrint(operation + "() failed to parse authenticated controls: " + error.what());
    throw CssAccountApiNotSupportedException("Unexpected response from the account API at " + indexText);
  }
  // Tested here once, so that both operations can dereference passwordCreate without a check. The
  // Pod control is left untested, as it matters only when a Pod is wanted.
  if (!controls.passwordCreate) {
    throw CssAccountApiNotSupportedException(
        "The server's account API does not provide password login controls (CSS v7+ is required)");
  }
  return controls;
}

}  // namespace

std::string cssAccountIndexUrl(const std::string& serverUrl) {
  std::string index = serverUrl;
  // The empty test comes first because back() on an empty string is undefined. For example, "host"
  // and "host/" both become "host/.account/".
  if (index.empty() || index.back() != '/') index += '/';
  return index + ".account/";
}

std::optional<std::string> createCssAccount(HttpClient& http, const std::string& email, const std::string& password,
                                            const std::string& podName, const std::string& serverUrl) {
  const std::string index = cssAccountIndexUrl(serverUrl);
  const Controls anonymous = fetchIndexControls(http, index, "createCssAccount");
  if (!anonymous.accountCreate) {
    throw CssAccountApiNotSupportedException(
        "The server's account API does not support account creation (CSS v7+ is required)");
  }

  // A body is passed although there are no members to send, because send() sets the JSON content
  // type only when it is given one.
  const SecureBuffer empty = jsonSecretBody({});
  const HttpResponse created = send(http, "POST", *anonymous.accountCreate, std::nullopt, &empty);
  if (!isSuccess(created.status)) {
    throw std::runtime_error("Account creation failed (HTTP " + statusText(created) + "): " + created.text());
  }
  const WipedText token{answerMember(created, "authorization")};
  if (!token.value) throw std::runtime_error("Account creation did not return an authorization token");
  // Refers into `token`, which lives to the end of the function and is wiped on every way out,
  // exceptions included.
  const std::string& tokenText = *token.value;

  const Controls account = fetchAuthenticatedControls(http, index, tokenText, "createCssAccount");

  const SecureBuffer login = jsonSecretBody({{"email", email}, {"password", password}});
  const HttpResponse added = send(http, "POST", *account.passwordCreate, tokenText, &login);
  // Both statuses are reported as a taken email, so this test must stay ahead of the general one
  // below, which would catch them too. The account made above exists by now, but without this
  // login.
  if (added.status == 400 || added.status == 409) {
    throw CssEmailAlreadyRegisteredException("An account with email \"" + email + "\" is already registered on " +
                                             serverUrl);
  }
  if (!isSuccess(added.status)) {
    throw std::runtime_error("Failed to register email/password login (HTTP " + statusText(added) +
                             "): " + added.text());
  }

  // The account and its login are complete at this point, so a caller who wants no Pod is done. A
  // failure further down leaves both in place.
  if (podName.empty()) return std::nullopt;
  if (!account.accountPod) throw std::runtime_error("The server does not support Pod creation via the account API");
  const SecureBuffer podBody = jsonSecretBody({{"name", podName}});
  const HttpResponse pod = send(http, "POST", *account.accountPod, tokenText, &podBody);
  if (!isSuccess(pod.status)) {
    throw std::runtime_error("Failed to create Pod \"" + podName + "\" (HTTP " + statusText(pod) +
                             "): " + pod.text());
  }
  // The Community Solid Server names the new Pod under "pod"; "url" is
  // read when it is absent.
  if (auto address = answerMember(pod, "pod")) return address;
  // When this member is missing as well, the result is nothing although the Pod was made.
  return answerMember(pod, "url");
}

void changeCssAccountPassword(HttpClient& http, const std::string& email, const std::string& newPassword,
                              const std::string& currentPassword, const std::string& serverUrl) {
  const std::string index = cssAccountIndexUrl(serverUrl);
  const Controls anonymous = fetchIndexControls(http, index, "changeCssAccountPassword");
  if (!anonymous.passwordLogin) {
    throw CssAccountApiNotSupportedException(
        "The server's account API does not provide password controls (CSS v7+ is required)");
  }

  const SecureBuffer credentials = jsonSecretBody({{"email", email}, {"password", currentPassword}});
  const HttpResponse loggedIn = send(http, "POST", *anonymous.passwordLogin, std::nullopt, &credentials);
  // The Community Solid Server answers 403 to a wrong password or an
  // unknown email.
  if (loggedIn.status == 400 || loggedIn.status == 401 || loggedIn.status == 403)
    throw CssWrongCredentialsException("The email or current password is incorrect");
  if (loggedIn.status != 200) {
    throw std::runtime_error("Account API login failed (HTTP " + statusText(loggedIn) + "): " + loggedIn.text());
  }
  const WipedText token{answerMember(loggedIn, "authorization")};
  if (!token.value) throw std::runtime_error("Account API login did not return an authorization token");
  const std::string& tokenText = *token.value;

  const Controls account = fetchAuthenticatedControls(http, index, tokenText, "changeCssAccountPassword");

  const HttpResponse listed = send(http, "GET", *account.passwordCreate, tokenText, nullptr);
  if (listed.status != 200) {
    throw std::runtime_error("Failed to list password logins (HTTP " + statusText(listed) + "): " + listed.text());
  }
  std::optional<std::string> loginAddress;
  try {
    const auto root = parseOutsideJson(listed.text(), kAccountAnswerMaxBytes);
    const auto logins = root.is_object() ? root.find("passwordLogins") : root.end();
    if (root.is_object() && logins != root.end() && logins->is_object()) {
      const std::string wanted = utf8ToLower(email);
      for (const auto& [name, address] : logins->items()) {
        if (utf8ToLower(name) != wanted || !address.is_string()) continue;
        loginAddress = checkedAddress(address.get<std::string>(), *Url::parse(index));
        break;
      }
    }
  } catch (const std::exception& error) {
    debugLog(kOwner, std::string("changeCssAccountPassword() failed to read the password logins: ") + error.what());
  }
  if (!loginAddress) throw std::runtime_error("No password login found for \"" + email + "\" on this account");

  const SecureBuffer change = jsonSecretBody({{"oldPassword", currentPassword}, {"newPassword", newPassword}});
  const HttpResponse changed = send(http, "POST", *loginAddress, tokenText, &change);
  if (isSuccess(changed.status)) return;
  if (changed.status == 400 || changed.status == 401)
    throw CssWrongCredentialsException("The current password is incorrect");
  throw std::runtime_error("Failed to change the password (HTTP " + statusText(changed) + "): " + changed.text());
}

}  // namespace nightdial
