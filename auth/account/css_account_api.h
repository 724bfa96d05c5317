#pragma once

#include <optional>
#include <string>

#include "platform/net/http_client.h"

namespace nightdial {

/// Creates an account on a Community Solid Server (version 7 and later)
/// through its JSON account API, gives it a password login for `email` and,
/// unless `podName` is empty, a Pod of that name. Answers the new Pod's
/// address, or nothing when no Pod was made or the server named none.
///
/// Throws CssAccountApiNotSupportedException when the server has no usable
/// account API, CssEmailAlreadyRegisteredException when the email has a
/// login already, and std::runtime_error with the server's answer for any
/// other refusal. Every address the server names must lie on the origin of
/// `serverUrl`: the password and the account's token go nowhere else.
std::optional<std::string> createCssAccount(HttpClient& http, const std::string& email, const std::string& password,
                                            const std::string& podName, const std::string& serverUrl);

/// Changes the password of the account API's password login `email` (its
/// letter case does not matter) from `currentPassword` to `newPassword`.
///
/// Throws CssAccountApiNotSupportedException as above,
/// CssWrongCredentialsException when the email or the current password is
/// refused, and std::runtime_error for any other failure.
void changeCssAccountPassword(HttpClient& http, const std::string& email, const std::string& newPassword,
                              const std::string& currentPassword, const std::string& serverUrl);

/// The account API's index for a server address: the address, a "/" when
/// it ends without one, and ".account/".
std::string cssAccountIndexUrl(const std::string& serverUrl);

}  // namespace nightdial
