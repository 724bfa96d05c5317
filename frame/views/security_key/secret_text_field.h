#pragma once

#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "frame/base/security_key_field.h"

namespace nightdial {

class MaterialIcon;

/// A text field of a secure form: the label in upper case above, the text
/// box (named for assistive technology by the label), an eye toggle at its
/// end when the text is secret, and the error below. A secret text stays
/// hidden until the toggle shows it; the toggle is left out of the keyboard
/// focus chain, and Alt+S in the text box does what it does. A plain field
/// shows its text and has no toggle.
class SecretTextField : public Gtk::Box {
 public:
  /// `onSubmit`, when given, runs when Enter is pressed in the text box.
  SecretTextField(std::string fieldName, std::string label, SecurityKeyValidator validator, bool secret,
                  bool autofocus = false, std::function<void()> onSubmit = {});

  const std::string& fieldName() const { return _fieldName; }
  bool secret() const { return _secret; }
  /// Whether the text has been changed since the field was made.
  bool edited() const { return _edited; }

  /// The text in place (no copy), or none while the field was never edited.
  std::optional<std::string_view> text() const;

  /// Runs the checks: the field must not be empty, and the validator must
  /// accept it. Answers the error (none when both pass) and, when `show`,
  /// shows it under the field.
  std::optional<std::string> validate(bool show);
  /// Shows `error` under the field and marks it invalid until the next
  /// change.
  void showError(const std::string& error);
  /// The error shown, or none.
  std::optional<std::string> shownError() const;

  /// Whether a secret text is shown in clear at the moment.
  bool textShown() const { return _entry.get_visibility(); }
  void setTextShown(bool shown);

  Gtk::Entry& entry() { return _entry; }
  /// The eye toggle, or null for a plain field.
  Gtk::ToggleButton* toggle() { return _secret ? &_toggle : nullptr; }

  /// Runs on every change of the text.
  sigc::signal<void>& signalChanged() { return _changed; }

 private:
  void updateToggle();

  std::string _fieldName;
  std::string _label;
  SecurityKeyValidator _validator;
  bool _secret;
  bool _edited = false;
  std::function<void()> _onSubmit;
  Gtk::Label _title;
  Gtk::Box _row{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::Entry _entry;
  Gtk::ToggleButton _toggle;
  MaterialIcon* _eye = nullptr;
  Gtk::Label _error;
  sigc::signal<void> _changed;
};

/// The text of the required-field check, for a field whose own validator
/// accepts an empty text.
inline constexpr const char* requiredFieldMessage = "This field cannot be empty.";

}  // namespace nightdial
