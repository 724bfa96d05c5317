#pragma once

#include <string>

namespace nightdial {

/// Opens addresses with the desktop's default handler.
class UrlLauncher {
 public:
  virtual ~UrlLauncher() = default;
  virtual bool canLaunch(const std::string& url) const = 0;
  /// Answers whether a handler was started.
  virtual bool launch(const std::string& url) = 0;
};

}  // namespace nightdial
