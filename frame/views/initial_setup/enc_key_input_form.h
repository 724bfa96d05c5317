#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>

#include "frame/views/accessible_widgets.h"

namespace nightdial {

class MaterialIcon;
class MarkdownTooltip;

/// One key field of the form: a caption, the hidden text with an eye button
/// that shows and hides it, and the field's message below it.
class KeyField final : public Gtk::Box {
 public:
  /// `name` is the field's form name ("_security_key"), `label` its caption
  /// and accessible name, `tooltip` its markdown explanation.
  KeyField(std::string name, const std::string& label, const std::string& tooltip);

  const std::string& name() const { return _name; }
  Gtk::Entry& entry() { return _entry; }
  Gtk::Button& visibilityToggle() { return _toggle; }
  /// Whether the text is shown (false until toggled).
  bool textVisible() const { return _visible; }
  void setTextVisible(bool visible);
  /// Shows `message` under the field; empty hides it.
  void setError(const std::string& message);
  std::string error() const { return _error.get_visible() ? std::string(_error.get_text()) : std::string(); }

 private:
  void revealError();

  std::string _name;
  bool _visible = false;
  Gtk::Label _caption;
  // The row and what it holds are inside the scrolling wizard, in a
  // tooltip's window: their accessibles report where they really are.
  AccessibleBox _row{Gtk::ORIENTATION_HORIZONTAL};
  AccessibleEntry _entry;
  AccessibleButton _toggle;
  MaterialIcon* _eye = nullptr;
  MarkdownTooltip* _tooltip = nullptr;
  Gtk::Label _error;
};

/// The security key form of the set-up wizard: the key field and, for a new
/// Pod, the field that repeats it. Enter in the last field runs the submit
/// action; in the key field of a two-field form it moves on to the second.
/// The values are kept as typed; they are checked only on submit.
class EncKeyInputForm final : public Gtk::Box {
 public:
  static constexpr const char* keyFieldName = "_security_key";
  static constexpr const char* retypeFieldName = "__security_key";

  EncKeyInputForm(std::function<void()> onSubmit, bool showRetype);

  /// Checks the fields and shows their messages: both filled, and the
  /// second equal to the first. Answers whether the form is valid.
  bool validate();
  /// The typed key as the field holds it, valid until the field changes.
  /// Whoever copies it wipes the copy when done with it.
  const char* securityKey() const;
  bool showsRetype() const { return _retype != nullptr; }

  KeyField& keyField() { return _key; }
  /// Null for an update.
  KeyField* retypeField() { return _retype; }
  /// Puts the keyboard focus into the key field.
  void focusKey() { _key.entry().grab_focus(); }

 private:
  std::function<void()> _onSubmit;
  KeyField _key;
  KeyField* _retype = nullptr;
};

}  // namespace nightdial
