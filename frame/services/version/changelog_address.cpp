/*
 * Supplies the two changelog hosts from the settings and rewrites a page address into that of the
 * plain text, for instance turning the path "/o/r/blob/main/f" into "/o/r/main/f" behind the new
 * host.
 */
#include "frame/services/version/changelog_address.h"

#include "platform/settings.h"

namespace nightdial {

std::string changelogWebHost() { return settings::value("NIGHTDIAL_CHANGELOG_WEB_HOST", "github.com"); }

std::string changelogRawHost() {
  return settings::value("NIGHTDIAL_CHANGELOG_RAW_HOST", "raw.githubusercontent.com");
}

std::string convertToRawUrl(std::string_view address, std::string_view webHost, std::string_view rawHost) {
  std::string result(address);
  constexpr std::string_view blob = "/blob/";
  // An empty webHost would be found at position 0 and put rawHost in front of the address.
  if (webHost.empty() || result.find(webHost) == std::string::npos || result.find(blob) == std::string::npos)
    return result;
  result.replace(result.find(webHost), webHost.size(), rawHost);
  // The host may have been the piece that held "/blob/"; then nothing is left
  // to replace.
  if (const auto at = result.find(blob); at != std::string::npos) result.replace(at, blob.size(), "/");
  return result;
}

std::string convertToRawUrl(std::string_view address) {
  return convertToRawUrl(address, changelogWebHost(), changelogRawHost());
}

}  // namespace nightdial
