#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace nightdial {

/// The URL of the group file of the group `fragment` in the logged-in
/// user's data folder. A fragment that would name a file outside that
/// folder (empty, ".", "..", or holding "/" or "\") is refused with
/// std::invalid_argument: group names come from access lists that others
/// may have written.
std::string groupFileUrl(const std::string& fragment);

/// Every vCard "hasMember" value of every subject of the group file at
/// `url`, without repeats. Throws the REST layer's errors and
/// TurtleParseError.
std::vector<std::string> readGroupTtl(const std::string& url);

/// Every vCard "hasMember" value of every subject of `map`, in order,
/// without repeats.
std::vector<std::string> extractGroupMembers(const std::map<std::string, std::map<std::string, std::set<std::string>>>& map);

}  // namespace nightdial
