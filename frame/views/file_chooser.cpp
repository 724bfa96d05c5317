#include "frame/views/file_chooser.h"

#include <gtkmm.h>

#include <filesystem>

namespace nightdial {
namespace {

std::string& lastFolder() {
  static std::string folder;
  return folder;
}

bool isFolder(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

std::string fileChooserStartFolder() {
  if (isFolder(lastFolder())) return lastFolder();
  const std::string documents = Glib::get_user_special_dir(Glib::USER_DIRECTORY_DOCUMENTS);
  if (isFolder(documents)) return documents;
  return Glib::get_home_dir();
}

void chooseFile(Gtk::Window& parent, const FileChoice& choice, std::function<void(std::string)> done) {
  auto chooser = Gtk::FileChooserNative::create(choice.title, parent,
                                                choice.save ? Gtk::FILE_CHOOSER_ACTION_SAVE
                                                            : Gtk::FILE_CHOOSER_ACTION_OPEN,
                                                choice.acceptLabel, "_Cancel");
  // A dialog that is not modal over a modal one gets no input: the modal
  // dialog below holds the grab.
  chooser->set_modal(true);
  chooser->set_transient_for(parent);
  if (!choice.patterns.empty()) {
    auto filter = Gtk::FileFilter::create();
    filter->set_name(choice.filterName);
    for (const auto& pattern : choice.patterns) filter->add_pattern(pattern);
    chooser->add_filter(filter);
  }
  const std::string start = fileChooserStartFolder();
  if (!start.empty()) chooser->set_current_folder(start);
  if (choice.save) {
    if (!choice.suggestedName.empty()) chooser->set_current_name(choice.suggestedName);
    chooser->set_do_overwrite_confirmation(true);
  }
  // The handler holds the chooser until it has answered once.
  auto holder = std::make_shared<Glib::RefPtr<Gtk::FileChooserNative>>(chooser);
  chooser->signal_response().connect([holder, done](int response) {
    if (!*holder) return;
    std::string path;
    if (response == Gtk::RESPONSE_ACCEPT) path = (*holder)->get_filename();
    if (!path.empty()) lastFolder() = std::filesystem::path(path).parent_path().string();
    auto keep = *holder;
    holder->reset();
    Glib::signal_idle().connect_once([keep] {});
    done(path);
  });
  chooser->show();
}

}  // namespace nightdial
