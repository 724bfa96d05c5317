/*
 * Runs a version check from construction to a single kind of outcome, a VersionCheckResult handed
 * to the callback. The constructor starts the fetch; a fetched text goes through evaluate(), while
 * a failed fetch is repeated once after a delay. Unusable versions, a second failed fetch and
 * unreadable changelogs meet in fail(), which reports `unknown`. The callbacks capture `this`, so
 * they depend on the lifetime token passed along with them.
 */
#include "frame/services/version/version_check.h"

#include <stdexcept>

#include "frame/services/version/changelog_address.h"
#include "frame/services/version/changelog_entries.h"
#include "frame/services/version/changelog_fetch.h"
#include "frame/services/version/plain_http_get.h"
#include "frame/services/version/version_compare.h"
#include "platform/log.h"

namespace nightdial {

VersionCheck::VersionCheck(std::string version, std::string changelogUrl,
                           std::function<void(VersionCheckResult)> onResult, std::string owner)
    : _version(std::move(version)),
      _address(convertToRawUrl(changelogUrl)),
      _onResult(std::move(onResult)),
      _owner(std::move(owner)),
      _cancel(std::make_shared<HttpGetCancel>()) {
  if (!isComparableVersion(_version)) {
    // Reported on a later turn, like every other outcome, so that the owner
    // is complete when it hears of it.
    postToMain([this] { fail("The app reported no usable version: \"" + _version + "\""); }, _lifetime.token());
    return;
  }
  fetch(false);
}

// Cancelling ends the network work; that a late answer does not reach the destroyed object rests
// on the token.
VersionCheck::~VersionCheck() { _cancel->cancel(); }

void VersionCheck::fetch(bool retrying) {
  fetchChangelogOverHttp(
      _address,
      [this](std::string changelog) {
        // A changelog that arrived but cannot be used goes straight to fail(): a retry is for
        // failed fetches.
        try {
          auto result = evaluate(_version, std::move(changelog));
          if (_onResult) _onResult(std::move(result));
        } catch (const std::exception& e) {
          fail(e.what());
        }
      },
      [this, retrying](std::string error) {
        // The flag ends the chain after the second request.
        if (retrying) return fail(error);
        debugPrint("Changelog fetch failed, retrying once in 2s: " + error);
        _retry = timers().oneShot(retryDelay, [this] { fetch(true); });
      },
      _lifetime.token(), _cancel);
}

void VersionCheck::fail(const std::string& why) {
  debugPrint(_owner + ": could not check the latest version: " + why);
  VersionCheckResult result;
  result.status = VersionStatus::unknown;
  if (_onResult) _onResult(std::move(result));
}

VersionCheckResult VersionCheck::evaluate(const std::string& version, std::string changelog) {
  if (changelog.empty()) throw std::runtime_error("The changelog was empty");
  const auto entries = parseChangelogEntries(changelog);
  const auto latest = latestVersionOf(entries);
  if (!latest) throw std::runtime_error("No `[version date]` entries found in the changelog");
  VersionCheckResult result;
  result.latestVersion = *latest;
  result.date = dateForVersion(entries, version).value_or("");
  // Running 1.9 against a latest 1.10 compares 9 with 10 and is outdated. A version above the
  // latest listed one counts as current.
  result.status = compareVersions(version, *latest) < 0 ? VersionStatus::outdated : VersionStatus::current;
  result.changelog = std::move(changelog);
  return result;
}

}  // namespace nightdial
