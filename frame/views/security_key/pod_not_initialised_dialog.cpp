/*
 * Keeps at most one alert alive in a process-wide holder, which show() fills and the alert's own
 * response empties. The response hides the dialog at once and leaves its destruction to an idle
 * callback.
 */
#include "frame/views/security_key/pod_not_initialised_dialog.h"

#include <memory>

namespace nightdial {
namespace {

std::unique_ptr<Gtk::MessageDialog>& shown() {
  static auto* dialog = new std::unique_ptr<Gtk::MessageDialog>();
  return *dialog;
}

}  // namespace

Gtk::MessageDialog* PodNotInitialisedDialog::current() { return shown().get(); }

void PodNotInitialisedDialog::show(const WidgetContext& context) {
  auto dialog =
      std::make_unique<Gtk::MessageDialog>(title, false, Gtk::MESSAGE_WARNING, Gtk::BUTTONS_NONE, true);
  dialog->set_name("pod-not-initialised");
  if (Gtk::Window* parent = context.window()) dialog->set_transient_for(*parent);
  dialog->set_title(title);
  dialog->set_secondary_text(text);
  auto* ok = dialog->add_button("OK", Gtk::RESPONSE_OK);
  ok->get_accessible()->set_name("OK");
  dialog->set_default_response(Gtk::RESPONSE_OK);
  Gtk::MessageDialog* raw = dialog.get();
  dialog->signal_response().connect([raw](int) {
    raw->hide();
    // Not destroyed inside its own signal: on the next turn.
    Glib::signal_idle().connect_once([raw] {
      // The pointer is only compared here, never dereferenced, since a later show() may already
      // have destroyed this dialog.
      if (shown().get() == raw) shown().reset();
    });
  });
  // Assigning destroys an alert left from an earlier call.
  shown() = std::move(dialog);
  shown()->show();
  ok->grab_focus();
}

}  // namespace nightdial
