#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nightdial {

/// The known server that `typed` completes: the one known address whose
/// lower-cased form starts with the lower-cased text, when exactly one does
/// and it is not the text itself (ignoring case). Nothing for an empty text.
std::optional<std::string> completeServer(const std::string& typed, const std::vector<std::string>& knownServers);

}  // namespace nightdial
