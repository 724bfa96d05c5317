/*
 * Completes a typed server address by a prefix search that ignores case and gives up at a second
 * match. With "alpha" and "alpine" known, "al" gives nothing and "ALPH" gives "alpha", in the
 * spelling of the list.
 */
#include "frame/views/login/server_autocomplete.h"

#include "platform/utf8_case.h"

namespace nightdial {

std::optional<std::string> completeServer(const std::string& typed, const std::vector<std::string>& knownServers) {
  if (typed.empty()) return std::nullopt;
  const std::string prefix = utf8ToLower(typed);
  const std::string* match = nullptr;
  for (const auto& server : knownServers) {
    if (utf8ToLower(server).rfind(prefix, 0) != 0) continue;
    if (match) return std::nullopt;  // shared by two: nothing to choose
    match = &server;
  }
  if (!match || utf8ToLower(*match) == prefix) return std::nullopt;
  return *match;
}

}  // namespace nightdial
