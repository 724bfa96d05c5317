#pragma once

#include <string>
#include <string_view>

namespace nightdial {

/// The code-hosting service's web host, whose changelog page the app names
/// (NIGHTDIAL_CHANGELOG_WEB_HOST, else "github.com").
std::string changelogWebHost();
/// The same service's host of plain file contents
/// (NIGHTDIAL_CHANGELOG_RAW_HOST, else "raw.githubusercontent.com").
std::string changelogRawHost();

/// The address of the changelog's plain text for the address of its page:
/// when `address` holds `webHost` and "/blob/", the first `webHost` becomes
/// `rawHost` and then the first "/blob/" becomes "/"; any other address is
/// returned unchanged.
std::string convertToRawUrl(std::string_view address, std::string_view webHost, std::string_view rawHost);
/// The same with the two hosts of the settings above.
std::string convertToRawUrl(std::string_view address);

}  // namespace nightdial
