/*
 * Builds the two modal dialogs around a restore: the question before it and the notice after it.
 * Both return at once and answer later through a callback, run from the dialog's response signal.
 * Each dialog is created with new and frees itself through dispose() once it has been answered.
 */
#include "frame/views/backup/backup_confirm_dialogs.h"

#include <gtkmm.h>

#include "frame/views/backup/backup_style.h"
#include "frame/views/backup/backup_title_row.h"
#include "frame/views/icons/material_icon.h"

namespace nightdial {
namespace {

Gtk::Label* wrapped(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_line_wrap(true);
  label->set_max_width_chars(52);
  label->set_xalign(0);
  return label;
}

// The parent may be null; the dialog then opens without being tied to a window. The caller must
// see to it that dispose() is reached.
Gtk::Dialog* makeDialog(Gtk::Window* parent, const std::string& title) {
  auto* dialog = new Gtk::Dialog(title, true);
  if (parent) dialog->set_transient_for(*parent);
  dialog->set_resizable(false);
  dialog->set_default_size(420, -1);
  dialog->get_accessible()->set_name(title);
  dialog->get_content_area()->set_spacing(16);
  dialog->get_content_area()->set_border_width(16);
  return dialog;
}

// Deletion waits for the main loop's next idle moment because this runs inside the dialog's own
// response signal; deleting at once would destroy the handler, and the callback it holds, while it
// is still running.
void dispose(Gtk::Dialog* dialog) {
  dialog->hide();
  Glib::signal_idle().connect_once([dialog] { delete dialog; });
}

}  // namespace

void confirmRestartRequired(Gtk::Window* parent, std::function<void(bool)> done) {
  auto* dialog = makeDialog(parent, "Restart Required");
  auto* area = dialog->get_content_area();
  area->pack_start(*backupTitleRow(backupStyle::icons::warning, backupStyle::warningIcon, "Restart Required"), false, false);
  area->pack_start(*wrapped("Restoring a backup replaces the contents of this app's data folder on your Pod.\n\n"
                            "The app will close and you will need to open it again yourself once the restore is "
                            "done.\n\nDo you want to continue?"),
                   false, false);
  dialog->add_button("Cancel", Gtk::RESPONSE_CANCEL);
  dialog->add_button("Continue", Gtk::RESPONSE_OK);
  // Enter picks Cancel unless the user moves to the other button, so the data is not replaced by a
  // stray key press.
  dialog->set_default_response(Gtk::RESPONSE_CANCEL);
  dialog->signal_response().connect([dialog, done](int response) {
    // The dialog is hidden before the answer is given, because the callback may open the next
    // dialog.
    dispose(dialog);
    if (done) done(response == Gtk::RESPONSE_OK);
  });
  dialog->show_all();
}

void showCloseAndReopen(Gtk::Window* parent, const std::string& message, std::function<void()> closeApp) {
  auto* dialog = makeDialog(parent, "Close and Reopen");
  dialog->set_deletable(false);
  auto* area = dialog->get_content_area();
  area->pack_start(*backupTitleRow(backupStyle::icons::closeApp, backupStyle::titleIcon, "Close and Reopen"), false, false);
  area->pack_start(
      *wrapped(message + "\n\nThe app will close now. Please open it again manually to load the restored data."),
      false, false);
  auto* button = dialog->add_button("Close App", Gtk::RESPONSE_ACCEPT);
  button->set_image(*Gtk::make_managed<MaterialIcon>(backupStyle::icons::closeApp, 20));
  button->set_always_show_image(true);
  button->get_style_context()->add_class("suggested-action");
  // Neither Escape nor the window's close may dismiss it.
  dialog->signal_delete_event().connect([](GdkEventAny*) { return true; }, false);
  dialog->signal_key_press_event().connect([](GdkEventKey* e) { return e->keyval == GDK_KEY_Escape; }, false);
  dialog->signal_response().connect([dialog, closeApp](int response) {
    // A close attempt can still arrive as another response, so anything but the button is ignored
    // and the dialog stays.
    if (response != Gtk::RESPONSE_ACCEPT) return;
    dispose(dialog);
    if (closeApp) closeApp();
  });
  dialog->show_all();
  button->grab_focus();
}

}  // namespace nightdial
