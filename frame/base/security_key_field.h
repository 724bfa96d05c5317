#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nightdial {

/// Checks a field's text (none while the field was never edited) and
/// answers an error text, or none when the text is fine. It sees the text
/// in place and must not keep it: the text may be a secret.
using SecurityKeyValidator = std::function<std::optional<std::string>(std::optional<std::string_view> text)>;

/// One field of a secure form: its name in the form's values, its label
/// and its check.
struct SecurityKeyInputField {
  std::string fieldKey;
  std::string fieldLabel;
  SecurityKeyValidator validateFunc;
};

/// How a secure form is shown: the card alone, for use inside a dialog, or
/// centred on a page of its own.
enum class SecurityKeyDisplayMode { dialog, fullscreen };

}  // namespace nightdial
