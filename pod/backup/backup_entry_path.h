#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nightdial {

/// Why a backup entry's path may not be restored, or nothing when it may.
/// A path is refused when it is empty or absolute, holds an empty, "." or
/// ".." segment (also when percent-encoded: servers may decode "%2e%2e"),
/// a backslash, a control character or an encoded "/" or "\", or is not
/// UTF-8: such a path could name something outside the data folder.
std::optional<std::string> backupPathProblem(std::string_view path);

/// The last "/"-separated segment of a path that passed backupPathProblem.
std::string lastPathSegment(std::string_view path);

}  // namespace nightdial
