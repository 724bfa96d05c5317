#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/url_launcher.h"

namespace nightdial {

/// Records the addresses launched. Schemes in `schemes` count as handled;
/// `failLaunch` makes every launch answer false.
class FakeUrlLauncher final : public UrlLauncher {
 public:
  bool canLaunch(const std::string& url) const override {
    const auto colon = url.find(':');
    return colon != std::string::npos && schemes.count(url.substr(0, colon)) > 0;
  }
  bool launch(const std::string& url) override {
    launched.push_back(url);
    return !failLaunch && canLaunch(url);
  }

  std::set<std::string> schemes{"http", "https", "mailto"};
  bool failLaunch = false;
  std::vector<std::string> launched;
};

}  // namespace nightdial
