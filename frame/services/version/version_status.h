#pragma once

#include <string>

namespace nightdial {

/// Where a version label's check against the changelog stands.
enum class VersionStatus { checking, current, outdated, unknown };

/// What a version label shows once its check has ended.
struct VersionCheckResult {
  VersionStatus status = VersionStatus::checking;
  /// The highest version in the changelog (empty when unknown).
  std::string latestVersion;
  /// The changelog's eight-digit date of the running version (empty when it
  /// is not listed or unknown).
  std::string date;
  /// The fetched changelog (empty when the check failed).
  std::string changelog;
};

}  // namespace nightdial
