/*
 * Turns a WebID into the server address and texts the status bar shows, and a width into its
 * layout. A WebID is first parsed properly and only cut up by hand when that fails; the login
 * texts depend on whether a WebID is present and not empty.
 */
#include "frame/views/status_bar/solid_status_bar_config.h"

#include "frame/services/login/web_id_parts.h"

namespace nightdial {

SolidServerInfo SolidServerInfo::fromWebId(const std::string& webId) {
  SolidServerInfo info;
  info.label = formatWebIdForDisplay(webId);
  if (auto parts = WebIdParts::tryParse(webId)) {
    info.serverUrl = parts->serverUri();
    return info;
  }
  // Pieces between the "/": "scheme:", "", "host", ...
  const auto first = webId.find('/');
  const auto second = first == std::string::npos ? first : webId.find('/', first + 1);
  if (second == std::string::npos) {
    info.serverUrl = webId;
    return info;
  }
  const auto third = webId.find('/', second + 1);
  info.serverUrl = webId.substr(0, first) + "//" + webId.substr(second + 1, third == std::string::npos
                                                                                   ? std::string::npos
                                                                                   : third - second - 1);
  return info;
}

std::string SolidServerInfo::tooltipText() const {
  return "\n      **Pod**\n\n      " + serverUrl +
         " - this is your selected Solid Server. You can tap here to open\n      the server in your browser.  The "
         "Solid Server hosts your Data Vault and\n      manages your personal online datastore (Pod) where your "
         "app data is stored\n      securely and often encrypted (depending on your app).\n\n      ";
}

std::string SolidLoginStatus::loggedInTooltipContent() const {
  // tooltipText() calls this only when logged in, but it is public, so a missing WebID is written
  // as nothing instead of throwing.
  return "\n    **Login Status**\n\n    You are currently logged in to your Pod on your Solid\n    Server and so your "
         "data is privately accessible from your Pod.  Tap here to\n    log out from the Solid Server " +
         webId.value_or("") + ".\n\n    ";
}

std::string SolidLoginStatus::tooltipText() const {
  if (isLoggedIn()) return loggedInTooltipContent();
  return "\n    **Login Status**\n\n    You are currently **not** logged in.  To read and write\n    your private data "
         "from your Pod on your Solid Server you need to be logged\n    in. Tap here to log in.\n\n    ";
}

// Each limit belongs to the wider layout: 599.5 is narrow, 600 medium, 799 medium and 800 wide.
SolidStatusBarLayout statusBarLayoutFor(double width) {
  if (width < 600) return SolidStatusBarLayout::narrow;
  if (width < 800) return SolidStatusBarLayout::medium;
  return SolidStatusBarLayout::wide;
}

}  // namespace nightdial
