#include "frame/services/account/account_field_checks.h"

namespace nightdial {
namespace {

// A field that was never edited (nullopt) counts the same as one edited back to no text.
bool empty(CheckedText text) { return !text || text->empty(); }

/// Letters, digits, hyphens, underscores, tildes and dots (ASCII), one or
/// more.
bool isPodName(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                         c == '_' || c == '~' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

/// The characters of a UTF-8 text: its bytes but the continuation bytes.
std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace

std::optional<std::string> checkAccountEmail(CheckedText text) {
  if (empty(text)) return "Please enter an email address.";
  if (text->find('@') == std::string_view::npos) return "Please enter a valid email address.";
  return std::nullopt;
}

std::optional<std::string> checkAccountPassword(CheckedText text) {
  if (empty(text)) return "Please enter a password.";
  if (characterCount(*text) < 8) return "Password must be at least 8 characters.";
  return std::nullopt;
}

std::optional<std::string> checkAccountPasswordRepeat(CheckedText repeat, CheckedText password) {
  // A repeat that was edited and then cleared is still present, so it is compared and reported;
  // one that was never touched passes.
  if (repeat && password && *repeat != *password) return "Passwords do not match.";
  return std::nullopt;
}

std::optional<std::string> checkPodName(CheckedText text) {
  if (empty(text)) return "Please enter a Pod name.";
  if (!isPodName(*text))
    return "Pod name may only contain letters, digits, hyphens, underscores, tildes, and dots.";
  return std::nullopt;
}

std::optional<std::string> checkChangeEmail(CheckedText text) {
  if (empty(text)) return "Please enter your account email address.";
  if (text->find('@') == std::string_view::npos) return "Please enter a valid email address.";
  return std::nullopt;
}

std::optional<std::string> checkCurrentPassword(CheckedText text) {
  if (empty(text)) return "Please enter the current password.";
  return std::nullopt;
}

std::optional<std::string> checkChangedPassword(CheckedText fresh, CheckedText current) {
  if (empty(fresh)) return "Please enter the new password.";
  // The emptiness test comes first because current may be nullopt, which must not be dereferenced.
  // A missing current password is left to checkCurrentPassword.
  if (!empty(current) && *fresh == *current) return "New password is identical to current password.";
  return std::nullopt;
}

std::optional<std::string> checkChangedPasswordRepeat(CheckedText repeat, CheckedText fresh) {
  if (repeat && fresh && *repeat != *fresh) return "New passwords do not match.";
  return std::nullopt;
}

std::vector<SecurityKeyInputField> createAccountFields(FieldPeek peek) {
  return {
      {accountField::email, "Email Address", checkAccountEmail},
      {accountField::newPassword, "Password", checkAccountPassword},
      {accountField::newPasswordRepeat, "Repeat Password",
       [peek](CheckedText text) { return checkAccountPasswordRepeat(text, peek(accountField::newPassword)); }},
      {accountField::podName, "Pod Name", checkPodName},
  };
}

std::vector<std::string> createAccountPlainFields() { return {accountField::email, accountField::podName}; }

// The new password is checked against the current one and the repeat against the new one, so an
// edit in an earlier field can change what a later field's check answers. Each lambda holds its
// own copy of peek and stays usable after this call.
std::vector<SecurityKeyInputField> changePasswordFields(FieldPeek peek) {
  return {
      {accountField::email, "Account Email Address", checkChangeEmail},
      {accountField::currentPassword, "Current Password", checkCurrentPassword},
      {accountField::newPassword, "New Password",
       [peek](CheckedText text) { return checkChangedPassword(text, peek(accountField::currentPassword)); }},
      {accountField::newPasswordRepeat, "Repeat New Password",
       [peek](CheckedText text) { return checkChangedPasswordRepeat(text, peek(accountField::newPassword)); }},
  };
}

std::vector<std::string> changePasswordPlainFields() { return {accountField::email}; }

}  // namespace nightdial
