/*
 * Lays out two buttons that forward clicks to the callbacks given at construction and take their
 * look from setState(). Nothing here follows the form or the submission by itself, so the owner
 * has to report each change.
 */
#include "frame/views/security_key/security_key_buttons.h"

#include "frame/views/theme/security_key_style.h"

namespace nightdial {

SecurityKeyButtons::SecurityKeyButtons(std::function<void()> onSubmit, std::function<void()> onCancel)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 16) {
  set_name("security-key-buttons");
  set_halign(Gtk::ALIGN_END);

  _cancel.set_label("Cancel");
  _cancel.set_relief(Gtk::RELIEF_NONE);
  _cancel.get_style_context()->add_class(securityKeyClass::cancel);
  _cancel.get_accessible()->set_name("Cancel");
  // Calling an empty std::function throws, so a missing callback makes the click do nothing.
  _cancel.signal_clicked().connect([onCancel = std::move(onCancel)] {
    if (onCancel) onCancel();
  });
  pack_start(_cancel, Gtk::PACK_SHRINK);

  // The label and the spinner share one place, so the button keeps its size.
  _submitLabel.set_text("Submit");
  _spinner.set_size_request(16, 16);
  _spinner.set_halign(Gtk::ALIGN_CENTER);
  _spinner.set_valign(Gtk::ALIGN_CENTER);
  _content.set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
  _content.set_homogeneous(true);
  _content.add(_submitLabel, "label");
  _content.add(_spinner, "spinner");
  _submit.add(_content);
  _submit.get_style_context()->add_class(securityKeyClass::submit);
  _submit.get_accessible()->set_name("Submit");
  _submit.signal_clicked().connect([onSubmit = std::move(onSubmit)] {
    if (onSubmit) onSubmit();
  });
  pack_start(_submit, Gtk::PACK_SHRINK);
  show_all();
  // Runs after show_all() because a Gtk::Stack only switches to a child that is itself visible.
  // Submit starts disabled and Cancel enabled until the owner reports a valid form.
  setState(false, false);
}

// Neither flag is stored, so both must be passed on every call. For example, (true, true) disables
// both buttons and spins, and (true, false) afterwards enables both and brings the label back.
void SecurityKeyButtons::setState(bool formValid, bool submitting) {
  _cancel.set_sensitive(!submitting);
  _submit.set_sensitive(formValid && !submitting);
  auto style = _submit.get_style_context();
  if (submitting) {
    style->add_class("nightdial-key-submitting");
    _content.set_visible_child(_spinner);
    _spinner.start();
  } else {
    style->remove_class("nightdial-key-submitting");
    _spinner.stop();
    _content.set_visible_child(_submitLabel);
  }
  // A busy button says so to assistive technology.
  _submit.get_accessible()->set_description(submitting ? "Submitting" : "");
}

}  // namespace nightdial
