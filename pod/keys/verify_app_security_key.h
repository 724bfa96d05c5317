#pragma once

#include <string>
#include <string_view>

namespace nightdial {

/// Checks `securityKey` against the key file of another app folder (a
/// backup's source, say) without holding or storing anything. Returns when
/// the key verifies; throws NotLoggedInException without a login,
/// AppEncryptionNotSetupException when the folder has no usable key file,
/// and SecurityKeyVerificationException ("Unable to verify the security
/// key") when the key does not match.
void verifyAppSecurityKey(const std::string& appFolderUrl, std::string_view securityKey);

}  // namespace nightdial
