#pragma once

// A small stand-in for the Community Solid Server's account API on loopback:
// the index, account creation, password logins, Pod creation, login and
// password change, answering as the real server does (see the e2e test for
// the real one). Each step can be made to answer otherwise.

#include <cctype>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/loopback_server.h"

namespace nightdial::test {

class FakeAccountServer {
 public:
  /// A step's answer put in place of the real one.
  struct Override {
    int status;
    std::string body;
  };

  struct Config {
    std::map<std::string, Override> overrides;  ///< by step name, see handlers
    /// The Pod creation's answer members: "pod", "url" or both.
    bool podMember = true;
    bool urlMember = false;
    /// Status of a login with a wrong password or unknown email.
    int wrongLoginStatus = 403;
    /// Status of adding a password login for an email that has one.
    int duplicateEmailStatus = 400;
    /// When set, the password-create control points at this address.
    std::optional<std::string> passwordCreateControl;
  };

  /// One request as it arrived.
  struct Seen {
    std::string method, path, authorization, accept, contentType, body;
  };

  FakeAccountServer() {
    auto& s = _server.server();
    s.Get("/.account/", [this](const httplib::Request& q, httplib::Response& r) {
      note(q);
      if (answerOverride(q.has_header("Authorization") ? "authIndex" : "index", r)) return;
      nlohmann::json controls = {{"account", {{"create", base() + "/.account/account/"}}},
                                 {"password", {{"login", base() + "/.account/login/password/"}}}};
      if (authorized(q)) {
        controls["account"]["pod"] = base() + "/.account/account/1/pod/";
        controls["password"]["create"] =
            config.passwordCreateControl.value_or(base() + "/.account/account/1/login/password/");
      }
      json(r, 200, {{"controls", controls}, {"version", "0.5"}});
    });
    s.Post("/.account/account/", [this](const httplib::Request& q, httplib::Response& r) {
      note(q);
      if (answerOverride("create", r)) return;
      json(r, 200, {{"authorization", "token-1"}, {"controls", nlohmann::json::object()}});
    });
    s.Post("/.account/account/1/login/password/", [this](const httplib::Request& q, httplib::Response& r) {
      note(q);
      if (!authorized(q)) return json(r, 401, {{"message", "no token"}});
      if (answerOverride("addLogin", r)) return;
      const auto body = nlohmann::json::parse(q.body);
      const std::string email = body.at("email");
      std::lock_guard lock(_mutex);
      if (passwords.count(email))
        return json(r, config.duplicateEmailStatus, {{"message", "There already is a login for this e-mail address."}});
      passwords[email] = body.at("password");
      json(r, 200, {{"resource", base() + "/.account/account/1/login/password/7/"}});
    });
    s.Get("/.account/account/1/login/password/", [this](const httplib::Request& q, httplib::Response& r) {
      note(q);
      if (!authorized(q)) return json(r, 401, {{"message", "no token"}});
      if (answerOverride("listLogins", r)) return;
      nlohmann::json logins = nlohmann::json::object();
      std::lock_guard lock(_mutex);
      for (const auto& [email, password] : passwords) logins[email] = base() + "/.account/account/1/login/password/7/";
      json(r, 200, {{"passwordLogins", logins}});
    });
    s.Post("/.account/account/1/pod/", [this](const httplib::Request& q, httplib::Response& r) {
      note(q);
      if (!authorized(q)) return json(r, 401, {{"message", "no token"}});
      if (answerOverride("pod", r)) return;
      const std::string name = nlohmann::json::parse(q.body).at("name");
      nlohmann::json answer = {{"webId", base() + "/" + name + "/profile/card#me"}};
      if (config.podMember) answer["pod"] = base() + "/" + name + "/";
      if (config.urlMember) answer["url"] = base() + "/" + name + "-url/";
      json(r, 200, answer);
    });
    s.Post("/.account/login/password/", [this](const httplib::Request& q, httplib::Response& r) {
      note(q);
      if (answerOverride("login", r)) return;
      const auto body = nlohmann::json::parse(q.body);
      std::lock_guard lock(_mutex);
      // Email addresses are matched without regard to case.
      const auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
      };
      auto found = passwords.begin();
      while (found != passwords.end() && lower(found->first) != lower(body.at("email"))) ++found;
      if (found == passwords.end() || found->second != body.at("password"))
        return json(r, config.wrongLoginStatus, {{"message", "Invalid email/password combination."}});
      json(r, 200, {{"authorization", "token-1"}});
    });
    s.Post("/.account/account/1/login/password/7/", [this](const httplib::Request& q, httplib::Response& r) {
      note(q);
      if (!authorized(q)) return json(r, 401, {{"message", "no token"}});
      if (answerOverride("change", r)) return;
      const auto body = nlohmann::json::parse(q.body);
      std::lock_guard lock(_mutex);
      for (auto& [email, password] : passwords) {
        if (password != body.at("oldPassword")) return json(r, 400, {{"message", "Old password is invalid."}});
        password = body.at("newPassword");
      }
      json(r, 200, nlohmann::json::object());
    });
  }

  /// "http://127.0.0.1:<port>", the server address without a "/".
  std::string base() const { return "http://127.0.0.1:" + std::to_string(_server.port()); }
  std::vector<Seen> seen() {
    std::lock_guard lock(_mutex);
    return _seen;
  }

  Config config;
  /// The password logins: email to password.
  std::map<std::string, std::string> passwords;

 private:
  void note(const httplib::Request& q) {
    std::lock_guard lock(_mutex);
    _seen.push_back({q.method, q.path, q.get_header_value("Authorization"), q.get_header_value("Accept"),
                     q.get_header_value("Content-Type"), q.body});
  }
  static bool authorized(const httplib::Request& q) {
    return q.get_header_value("Authorization") == "CSS-Account-Token token-1";
  }
  bool answerOverride(const std::string& step, httplib::Response& r) {
    const auto found = config.overrides.find(step);
    if (found == config.overrides.end()) return false;
    r.status = found->second.status;
    r.set_content(found->second.body, "application/json");
    return true;
  }
  static void json(httplib::Response& r, int status, const nlohmann::json& body) {
    r.status = status;
    r.set_content(body.dump(), "application/json");
  }

  std::mutex _mutex;
  std::vector<Seen> _seen;
  // Last: it stops before what its handlers use goes.
  LoopbackServer _server;
};

}  // namespace nightdial::test
