#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/base/security_key_field.h"

namespace nightdial {

/// The form fields of the account dialogs.
namespace accountField {
inline constexpr const char* email = "account_email";
inline constexpr const char* newPassword = "new_password";
inline constexpr const char* newPasswordRepeat = "new_password_repeat";
inline constexpr const char* podName = "pod_name";
inline constexpr const char* currentPassword = "current_password";
}  // namespace accountField

using CheckedText = std::optional<std::string_view>;

// The checks of the Create Account form. Each answers the error shown under
// its field, or nothing.
std::optional<std::string> checkAccountEmail(CheckedText text);
std::optional<std::string> checkAccountPassword(CheckedText text);
/// Differs only when both texts are present.
std::optional<std::string> checkAccountPasswordRepeat(CheckedText repeat, CheckedText password);
std::optional<std::string> checkPodName(CheckedText text);

// The checks of the Change Pod Password form.
std::optional<std::string> checkChangeEmail(CheckedText text);
std::optional<std::string> checkCurrentPassword(CheckedText text);
/// No minimum length; it must differ from a non-empty current password.
std::optional<std::string> checkChangedPassword(CheckedText fresh, CheckedText current);
/// Differs only when both texts are present.
std::optional<std::string> checkChangedPasswordRepeat(CheckedText repeat, CheckedText fresh);

/// Reads another field's text in place (none while it was never edited),
/// for the checks that compare two fields.
using FieldPeek = std::function<CheckedText(const std::string& fieldKey)>;

/// The Create Account form's fields, in display order, and those shown in
/// clear.
std::vector<SecurityKeyInputField> createAccountFields(FieldPeek peek);
std::vector<std::string> createAccountPlainFields();

/// The Change Pod Password form's fields, in display order, and those shown
/// in clear.
std::vector<SecurityKeyInputField> changePasswordFields(FieldPeek peek);
std::vector<std::string> changePasswordPlainFields();

}  // namespace nightdial
