#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "auth/server_clock.h"
#include "platform/crypto/base64.h"

namespace nightdial::test {

/// A compact JWT taken apart: the decoded header and claims (member order
/// kept), the raw segments and the signature bytes.
struct DecodedJwt {
  std::string headerText;
  std::string claimsText;
  nlohmann::ordered_json header;
  nlohmann::ordered_json claims;
  std::string signingInput;
  Bytes signature;
};

inline DecodedJwt decodeJwt(const std::string& compact) {
  const auto first = compact.find('.');
  const auto second = compact.find('.', first + 1);
  if (first == std::string::npos || second == std::string::npos || compact.find('.', second + 1) != std::string::npos)
    throw std::runtime_error("not a compact JWT: " + compact);
  DecodedJwt jwt;
  jwt.headerText = std::string(asText(base64UrlDecode(compact.substr(0, first))));
  jwt.claimsText = std::string(asText(base64UrlDecode(compact.substr(first + 1, second - first - 1))));
  jwt.header = nlohmann::ordered_json::parse(jwt.headerText);
  jwt.claims = nlohmann::ordered_json::parse(jwt.claimsText);
  jwt.signingInput = compact.substr(0, second);
  jwt.signature = base64UrlDecode(compact.substr(second + 1));
  return jwt;
}

inline std::vector<std::string> memberNames(const nlohmann::ordered_json& object) {
  std::vector<std::string> names;
  for (auto it = object.begin(); it != object.end(); ++it) names.push_back(it.key());
  return names;
}

/// A device clock and a server the test sets by hand. The server answers
/// every HEAD with `date` (or no Date header), counts the HEADs, and can
/// take time (the device clock moves on by `travel`) or fail.
struct FakeClockAndServer {
  using TimePoint = std::chrono::system_clock::time_point;

  TimePoint device = std::chrono::system_clock::from_time_t(1797746354);
  std::optional<std::string> date;
  std::chrono::milliseconds travel{0};
  bool fail = false;
  std::vector<std::string> heads;

  ServerDateFetch fetch() {
    return [this](const std::string& uri, std::chrono::milliseconds timeout) -> std::optional<std::string> {
      heads.push_back(uri);
      lastTimeout = timeout;
      device += travel;
      if (fail) throw std::runtime_error("Connection refused");
      return date;
    };
  }
  ServerClock::DeviceClock deviceClock() {
    return [this] { return device; };
  }
  std::unique_ptr<ServerClock> makeClock() { return std::make_unique<ServerClock>(fetch(), deviceClock()); }

  std::chrono::milliseconds lastTimeout{0};
};

}  // namespace nightdial::test
