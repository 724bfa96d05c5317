#pragma once

#include "platform/url_launcher.h"

namespace nightdial {

/// Opens addresses with the desktop's default handler for their scheme
/// through GIO, which starts the handler directly (never through a shell).
/// With NIGHTDIAL_BROWSER set, web addresses (http and https) go to that
/// command instead, with the address as its one last argument.
class GioUrlLauncher final : public UrlLauncher {
 public:
  /// True for a well-formed address whose scheme has a registered handler,
  /// or a web address when a browser command is set.
  bool canLaunch(const std::string& url) const override;
  /// Answers false, with a log line, when the address is refused or no
  /// handler could be started.
  bool launch(const std::string& url) override;

  /// An address with a scheme and without control characters.
  static bool acceptable(const std::string& url);
};

}  // namespace nightdial
