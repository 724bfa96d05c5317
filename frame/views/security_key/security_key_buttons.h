#pragma once

#include <gtkmm.h>

#include <functional>

namespace nightdial {

/// The card's buttons, right-aligned: "Cancel" (a text button) and
/// "Submit" (raised, in the card's primary colour). Submit is enabled only
/// while the form is valid and nothing is being submitted; while a
/// submission runs it shows a small white spinner instead of its label and
/// Cancel is disabled too.
class SecurityKeyButtons : public Gtk::Box {
 public:
  SecurityKeyButtons(std::function<void()> onSubmit, std::function<void()> onCancel);

  void setState(bool formValid, bool submitting);

  Gtk::Button& submitButton() { return _submit; }
  Gtk::Button& cancelButton() { return _cancel; }
  Gtk::Spinner& spinner() { return _spinner; }
  bool showsSpinner() const { return _content.get_visible_child_name() == "spinner"; }

 private:
  Gtk::Button _cancel;
  Gtk::Button _submit;
  Gtk::Stack _content;
  Gtk::Label _submitLabel;
  Gtk::Spinner _spinner;
};

}  // namespace nightdial
