#pragma once

#include <string>
#include <vector>

#include "platform/gtk/url_launcher.h"

namespace nightdial {

/// A URL launcher that only records what it was asked to open.
class FakeUrlLauncher final : public UrlLauncher {
 public:
  bool canLaunch(const std::string&) const override { return succeeds; }
  bool launch(const std::string& url) override {
    launched.push_back(url);
    return succeeds;
  }

  std::vector<std::string> launched;
  bool succeeds = true;
};

}  // namespace nightdial
