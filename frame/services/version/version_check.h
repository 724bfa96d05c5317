#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "frame/services/version/version_status.h"
#include "platform/async.h"
#include "platform/timer.h"

namespace nightdial {

class HttpGetCancel;

/// One check of the running version against the app's published changelog,
/// started when it is made: the changelog page's address turned into its
/// plain text (convertToRawUrl), one fetch and, when that fails, one more
/// after `retryDelay`; then the headings are read and `onResult` is called
/// once on the main loop with `current`, `outdated` or, for any failure,
/// `unknown` (the failure is logged as `owner` + ": could not check the
/// latest version: " + why). Destroying the check drops the result and
/// stops a request in progress.
class VersionCheck {
 public:
  static constexpr std::chrono::milliseconds retryDelay{2000};

  VersionCheck(std::string version, std::string changelogUrl, std::function<void(VersionCheckResult)> onResult,
               std::string owner = "VersionWidget");
  ~VersionCheck();

  VersionCheck(const VersionCheck&) = delete;
  VersionCheck& operator=(const VersionCheck&) = delete;

  /// The result for a fetched changelog (steps after the fetch; pure).
  /// Throws std::runtime_error with the failure's text.
  static VersionCheckResult evaluate(const std::string& version, std::string changelog);

 private:
  void fetch(bool retrying);
  void fail(const std::string& why);

  std::string _version;
  std::string _address;
  std::function<void(VersionCheckResult)> _onResult;
  std::string _owner;
  std::shared_ptr<HttpGetCancel> _cancel;
  TimerHandle _retry;
  Lifetime _lifetime;
};

}  // namespace nightdial
