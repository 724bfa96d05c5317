#pragma once

#include <memory>
#include <string>

#include "frame/services/version/version_check.h"
#include "frame/services/version/version_status.h"
#include "platform/notifier.h"

namespace nightdial {

/// One version label's check and what it found, shared by the widgets that
/// show that label: the app bar is rebuilt (for a new theme or new
/// preferences) while its label stays, and the rebuilt bar shows the same
/// check instead of starting another. Notifies once, when the check ends.
class VersionCheckSession : public Notifier {
 public:
  VersionCheckSession(std::string version, std::string changelogUrl);

  const std::string& version() const { return _version; }
  const std::string& changelogUrl() const { return _changelogUrl; }
  const VersionCheckResult& result() const { return _result; }

 private:
  std::string _version;
  std::string _changelogUrl;
  VersionCheckResult _result;
  std::unique_ptr<VersionCheck> _check;
};

}  // namespace nightdial
