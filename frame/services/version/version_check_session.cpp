/*
 * Starts one check on construction and stores its result before notifying, so that listeners can
 * read it from result().
 */
#include "frame/services/version/version_check_session.h"

namespace nightdial {

VersionCheckSession::VersionCheckSession(std::string version, std::string changelogUrl)
    : _version(std::move(version)), _changelogUrl(std::move(changelogUrl)) {
  _check = std::make_unique<VersionCheck>(_version, _changelogUrl, [this](VersionCheckResult result) {
    _result = std::move(result);
    notifyListeners();
  });
}

}  // namespace nightdial
