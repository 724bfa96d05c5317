#include "frame/views/preferences_reset_notice.h"

#include <gtkmm.h>

#include "frame/views/selectable_label.h"

namespace nightdial {

void showPreferencesResetNotice(Gtk::Window& parent, const std::string& text) {
  auto* dialog = new Gtk::MessageDialog(parent, preferencesResetTitle, false, Gtk::MESSAGE_WARNING,
                                        Gtk::BUTTONS_NONE, true);
  dialog->set_title(preferencesResetTitle);
  dialog->get_accessible()->set_name(preferencesResetTitle);
  dialog->set_secondary_text(text);
  // The path can be selected and copied.
  if (auto* area = dynamic_cast<Gtk::Container*>(dialog->get_message_area())) {
    for (auto* child : area->get_children())
      if (auto* label = dynamic_cast<Gtk::Label*>(child)) makeSelectable(*label);
  }
  auto* ok = dialog->add_button("OK", Gtk::RESPONSE_OK);
  ok->get_accessible()->set_name("OK");
  // The app's outlined button would otherwise meet the dialog's edges.
  ok->set_margin_start(12);
  ok->set_margin_end(12);
  ok->set_margin_bottom(12);
  dialog->set_default_response(Gtk::RESPONSE_OK);
  dialog->signal_response().connect([dialog](int) {
    dialog->hide();
    // Not destroyed inside its own signal: on the next turn.
    Glib::signal_idle().connect_once([dialog] { delete dialog; });
  });
  dialog->show();
  ok->grab_focus();
}

}  // namespace nightdial
