#include "frame/views/backup/backup_key_dialog.h"

#include <gtkmm.h>

#include <algorithm>
#include <memory>

#include "frame/views/backup/backup_style.h"
#include "frame/views/backup/backup_title_row.h"
#include "frame/views/security_key/secret_text_field.h"

namespace nightdial {

void wipeBackupKeys(BackupKeys& keys) {
  // The bytes are overwritten before the map is cleared, as clearing alone would free the strings
  // with their contents still in memory.
  for (auto& [name, text] : keys) std::fill(text.begin(), text.end(), '\0');
  keys.clear();
}

void askForBackupKeys(Gtk::Window* parent, const std::string& title, const std::string& explanation,
                      const std::vector<BackupKeyRequest>& keys,
                      std::function<void(std::optional<BackupKeys>)> done) {
  auto* dialog = new Gtk::Dialog(title, true);
  if (parent) dialog->set_transient_for(*parent);
  dialog->set_resizable(false);
  dialog->set_default_size(500, -1);
  dialog->get_accessible()->set_name(title);
  dialog->get_style_context()->add_class(backupStyle::keysDialog);

  // The border takes in the buttons too: they sit in the content area's box.
  dialog->get_content_area()->set_border_width(16);
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  box->set_size_request(420, -1);
  auto* heading = backupTitleRow(nullptr, nullptr, title);
  heading->set_margin_bottom(16);
  box->pack_start(*heading, false, false);
  auto* text = Gtk::make_managed<Gtk::Label>(explanation);
  text->set_line_wrap(true);
  text->set_max_width_chars(60);
  text->set_xalign(0);
  text->set_margin_bottom(16);
  box->pack_start(*text, false, false);

  auto fields = std::make_shared<std::vector<SecretTextField*>>();
  auto finished = std::make_shared<bool>(false);
  auto finish = [dialog, fields, finished, done](bool accepted) {
    if (*finished) return;
    std::optional<BackupKeys> answer;
    if (accepted) {
      for (auto* field : *fields)
        if (field->validate(true)) return;  // stays open, the errors shown
      answer.emplace();
      for (auto* field : *fields) (*answer)[field->fieldName()] = std::string(field->text().value_or(""));
    }
    *finished = true;
    dialog->hide();
    Glib::signal_idle().connect_once([dialog] { delete dialog; });
    if (done) done(std::move(answer));
    if (answer) wipeBackupKeys(*answer);
  };

  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string label = keys[i].label;
    auto onSubmit = [fields, i, finish] {
      if (i + 1 < fields->size())
        (*fields)[i + 1]->entry().grab_focus();
      else
        finish(true);
    };
    auto* field = Gtk::make_managed<SecretTextField>(
        keys[i].name, label,
        [label](std::optional<std::string_view> t) -> std::optional<std::string> {
          if (!t || t->empty()) return "Please enter " + label + ".";
          return std::nullopt;
        },
        true, i == 0, onSubmit);
    field->set_margin_bottom(8);
    fields->push_back(field);
    box->pack_start(*field, false, false);
  }
  dialog->get_content_area()->pack_start(*box, true, true);
  dialog->add_button("Cancel", Gtk::RESPONSE_CANCEL);
  dialog->add_button("Continue", Gtk::RESPONSE_OK);
  dialog->signal_response().connect([finish](int response) { finish(response == Gtk::RESPONSE_OK); });
  dialog->show_all();
  if (!fields->empty()) fields->front()->entry().grab_focus();
}

}  // namespace nightdial
