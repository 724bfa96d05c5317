#pragma once

// A small OpenID provider of the tests' own on 127.0.0.1, and a scripted
// browser, for the security cases that a real provider cannot be made to
// produce: wrong state, a foreign issuer, ID tokens that fail validation.

#include <httplib.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "auth/oidc/form_encoding.h"
#include "auth/oidc/pkce.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/ec.h"
#include "platform/crypto/rsa.h"
#include "tests/support/loopback_server.h"

namespace nightdial::test {

/// How the fake provider spoils the ID tokens it issues.
/// noNonce and otherWebId are for refreshes: the nonce left out, or the same
/// "sub" with another "webid".
enum class IdTokenFault {
  none, badSignature, wrongAudience, wrongNonce, expired, wrongIssuer, unknownKey, noneAlg, noNonce, otherWebId
};

class FakeOidcProvider {
 public:
  std::string clientId = "http://localhost:9/client.jsonld";
  /// The algorithm of the ID tokens: "ES256" or "RS256".
  std::string idTokenAlg = "ES256";
  IdTokenFault fault = IdTokenFault::none;
  /// A fault only for ID tokens of refreshes.
  IdTokenFault refreshFault = IdTokenFault::none;
  bool announceIss = true;
  int expiresIn = 3600;
  bool refuseCodeExchange = false;
  bool failRevocation = false;
  /// The WebID the ID tokens name (as "sub" and "webid").
  std::string webId = "http://localhost:9/alice/profile/card#me";
  /// Access tokens as signed JWTs with "exp" (as a Solid server issues
  /// them) instead of opaque texts.
  bool jwtAccessTokens = false;
  /// How long the discovery document takes to answer.
  std::chrono::milliseconds discoveryDelay{0};
  /// The provider takes authorization requests only pushed (RFC 9126) to
  /// its endpoint /par; the browser then brings only their request_uri.
  bool requirePar = false;
  /// Change the ID token's claims before they are signed, the claims of a
  /// JWT access token, and the token response's JSON as text, for the
  /// hostile answers that no JSON value could be dumped into (nesting far
  /// deeper than the dump can recurse).
  std::function<void(nlohmann::json& claims)> editIdTokenClaims;
  std::function<void(std::string& claimsText)> editIdTokenClaimsText;
  std::function<void(std::string& claimsText)> editAccessTokenClaimsText;
  std::function<void(std::string& bodyText)> editTokenResponseText;
  /// Back to honest answers.
  void resetEdits() {
    std::lock_guard lock(_mutex);
    editIdTokenClaims = nullptr;
    editIdTokenClaimsText = nullptr;
    editAccessTokenClaimsText = nullptr;
    editTokenResponseText = nullptr;
    jwtAccessTokens = false;
  }

  FakeOidcProvider() : _rsa(RsaPrivateKey::fromPem(asText(generateRsaKeyPair().privatePem.view()))) {
    auto& s = _server.server();
    s.Get("/.well-known/openid-configuration", [this](const httplib::Request&, httplib::Response& res) {
      {
        std::lock_guard lock(_mutex);
        ++discoveryFetches;
      }
      std::this_thread::sleep_for(discoveryDelay);
      res.set_content(discovery().dump(), "application/json");
    });
    s.Get("/end", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(_mutex);
      ++endSessionGets;
      res.set_content("signed out", "text/plain");
    });
    s.Get("/jwks", [this](const httplib::Request&, httplib::Response& res) {
      nlohmann::ordered_json ec = _ec.publicJwk();
      ec["kid"] = "ec-1";
      ec["alg"] = "ES256";
      nlohmann::ordered_json rsa = RsaPublicKey::fromPem(_rsa.publicPem()).toJwk();
      rsa["kid"] = "rsa-1";
      rsa["alg"] = "RS256";
      nlohmann::ordered_json set;
      set["keys"] = {ec, rsa};
      res.set_content(set.dump(), "application/json");
    });
    s.Post("/token", [this](const httplib::Request& req, httplib::Response& res) { token(req, res); });
    s.Post("/par", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(_mutex);
      parDpopHeaders.push_back(req.get_header_value("DPoP"));
      const FormFields form = formDecode(req.body);
      std::string clientOfRequest;
      for (const auto& [k, v] : form)
        if (k == "client_id") clientOfRequest = v;
      if (clientOfRequest != clientId) {
        res.status = 401;
        res.set_content(nlohmann::json{{"error", "invalid_client"}}.dump(), "application/json");
        return;
      }
      const std::string uri = "urn:ietf:params:oauth:request_uri:" + std::to_string(_pushed.size() + 1);
      _pushed[uri] = form;
      res.status = 201;
      res.set_content(nlohmann::json{{"request_uri", uri}, {"expires_in", 60}}.dump(), "application/json");
    });
    s.Post("/revoke", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(_mutex);
      if (failRevocation) {
        res.status = 503;
        return;
      }
      for (const auto& [k, v] : formDecode(req.body))
        if (k == "token") revoked.push_back(v);
      res.status = 200;
    });
  }

  std::string issuer() const { return _server.url("/"); }

  nlohmann::json discovery() const {
    nlohmann::json d;
    d["issuer"] = issuer();
    d["authorization_endpoint"] = _server.url("/auth");
    d["token_endpoint"] = _server.url("/token");
    d["jwks_uri"] = _server.url("/jwks");
    d["revocation_endpoint"] = _server.url("/revoke");
    d["end_session_endpoint"] = _server.url("/end");
    d["code_challenge_methods_supported"] = {"S256"};
    d["id_token_signing_alg_values_supported"] = {"ES256", "RS256"};
    d["authorization_response_iss_parameter_supported"] = announceIss;
    if (requirePar) {
      d["require_pushed_authorization_requests"] = true;
      d["pushed_authorization_request_endpoint"] = _server.url("/par");
    }
    return d;
  }

  /// The parameters of the authorization request the browser brings: its
  /// query, or, when pushed requests are required, the pushed request its
  /// request_uri names (once; nothing for a query without one).
  FormFields authorizationParameters(const FormFields& query) {
    std::lock_guard lock(_mutex);
    if (!requirePar) return query;
    for (const auto& [k, v] : query) {
      if (k != "request_uri") continue;
      const auto it = _pushed.find(v);
      if (it == _pushed.end()) return {};
      FormFields pushed = it->second;
      _pushed.erase(it);
      return pushed;
    }
    return {};
  }

  /// Registers the authorization request the browser saw: the code it
  /// will hand out stands for that request's nonce and PKCE challenge.
  std::string issueCode(const FormFields& authRequest) {
    std::lock_guard lock(_mutex);
    const std::string code = "code-" + std::to_string(++_codes);
    Grant grant;
    for (const auto& [k, v] : authRequest) {
      if (k == "nonce") grant.nonce = v;
      if (k == "code_challenge") grant.challenge = v;
      if (k == "redirect_uri") grant.redirectUri = v;
    }
    _grants[code] = grant;
    return code;
  }

  /// What the token endpoint saw.
  std::vector<std::string> dpopHeaders;
  std::vector<std::string> parDpopHeaders;
  std::vector<std::string> grantTypes;
  std::vector<std::string> revoked;
  std::vector<std::string> exchangedCodes;
  std::vector<std::string> verifiers;
  int discoveryFetches = 0;
  int endSessionGets = 0;
  std::mutex& mutex() { return _mutex; }

  /// A signed JWT of the given claims.
  std::string sign(const nlohmann::json& claims, const std::string& alg, const std::string& kid) const {
    return signText(claims.dump(), alg, kid);
  }
  /// A signed JWT of claims given as text.
  std::string signText(const std::string& claims, const std::string& alg, const std::string& kid) const {
    nlohmann::json header{{"alg", alg}, {"typ", "JWT"}, {"kid", kid}};
    const std::string input = base64UrlEncode(asBytes(header.dump())) + "." + base64UrlEncode(asBytes(claims));
    if (alg == "none") return input + ".";
    const Bytes signature = alg == "ES256" ? _ec.signEs256(asBytes(input)) : _rsa.signRs256(asBytes(input));
    return input + "." + base64UrlEncode(signature);
  }

 private:
  struct Grant {
    std::string nonce;
    std::string challenge;
    std::string redirectUri;
  };

  std::string idToken(const std::string& nonce, IdTokenFault f) const {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    nlohmann::json claims;
    claims["iss"] = f == IdTokenFault::wrongIssuer ? "http://127.0.0.1:1/" : issuer();
    claims["sub"] = webId;
    claims["webid"] = webId;
    claims["aud"] = f == IdTokenFault::wrongAudience ? "http://localhost:9/other.jsonld" : clientId;
    claims["azp"] = clientId;
    claims["nonce"] = f == IdTokenFault::wrongNonce ? "another-nonce" : nonce;
    if (f == IdTokenFault::noNonce) claims.erase("nonce");
    if (f == IdTokenFault::otherWebId) claims["webid"] = "http://localhost:9/mallory/profile/card#me";
    claims["iat"] = f == IdTokenFault::expired ? now - 7200 : now;
    claims["exp"] = f == IdTokenFault::expired ? now - 3600 : now + 3600;
    std::string kid = idTokenAlg == "ES256" ? "ec-1" : "rsa-1";
    if (f == IdTokenFault::unknownKey) kid = "gone";
    if (editIdTokenClaims) editIdTokenClaims(claims);
    std::string claimsText = claims.dump();
    if (editIdTokenClaimsText) editIdTokenClaimsText(claimsText);
    std::string jwt = signText(claimsText, f == IdTokenFault::noneAlg ? "none" : idTokenAlg, kid);
    if (f == IdTokenFault::badSignature) {
      // Another payload under the same signature.
      claims["sub"] = "http://localhost:9/mallory/profile/card#me";
      const std::string forged = sign(claims, idTokenAlg, kid);
      jwt = forged.substr(0, forged.rfind('.')) + jwt.substr(jwt.rfind('.'));
    }
    return jwt;
  }

  std::string accessToken() {
    const std::string opaque = "access-" + std::to_string(++_accessTokens);
    if (!jwtAccessTokens) return opaque;
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    std::string claims = nlohmann::json{{"webid", webId}, {"jti", opaque}, {"iat", now}, {"exp", now + expiresIn}}.dump();
    if (editAccessTokenClaimsText) editAccessTokenClaimsText(claims);
    return signText(claims, "ES256", "ec-1");
  }

  void token(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(_mutex);
    std::map<std::string, std::string> form;
    for (const auto& [k, v] : formDecode(req.body)) form[k] = v;
    dpopHeaders.push_back(req.get_header_value("DPoP"));
    grantTypes.push_back(form["grant_type"]);
    auto error = [&](const std::string& code, const std::string& description) {
      res.status = 400;
      res.set_content(nlohmann::json{{"error", code}, {"error_description", description}}.dump(), "application/json");
    };
    if (form["client_id"] != clientId) return error("invalid_client", "unknown client");
    nlohmann::json body{{"token_type", "DPoP"}, {"expires_in", expiresIn}};
    if (form["grant_type"] == "authorization_code") {
      exchangedCodes.push_back(form["code"]);
      verifiers.push_back(form["code_verifier"]);
      const auto grant = _grants.find(form["code"]);
      if (refuseCodeExchange || grant == _grants.end()) return error("invalid_grant", "grant request is invalid");
      if (pkceChallenge(form["code_verifier"]) != grant->second.challenge) return error("invalid_grant", "PKCE failed");
      if (form["redirect_uri"] != grant->second.redirectUri) return error("invalid_grant", "redirect_uri mismatch");
      _nonce = grant->second.nonce;
      _grants.erase(grant);  // a code is good once
      body["access_token"] = accessToken();
      body["refresh_token"] = "refresh-1";
      body["id_token"] = idToken(_nonce, fault);
    } else if (form["grant_type"] == "refresh_token") {
      if (form["refresh_token"] != "refresh-1" ||
          std::find(revoked.begin(), revoked.end(), "refresh-1") != revoked.end())
        return error("invalid_grant", "refresh token not found");
      body["access_token"] = accessToken();
      body["id_token"] = idToken(_nonce, refreshFault);
    } else {
      return error("unsupported_grant_type", "");
    }
    res.set_header("Cache-Control", "no-store");
    std::string text = body.dump();
    if (editTokenResponseText) editTokenResponseText(text);
    res.set_content(text, "application/json");
  }

  LoopbackServer _server;
  EcP256PrivateKey _ec = EcP256PrivateKey::generate();
  RsaPrivateKey _rsa;
  std::mutex _mutex;
  std::map<std::string, Grant> _grants;
  std::map<std::string, FormFields> _pushed;
  std::string _nonce;
  int _codes = 0;
  int _accessTokens = 0;
};

}  // namespace nightdial::test
