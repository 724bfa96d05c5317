#include "frame/views/app_bar/solid_about_button.h"

#include "frame/views/app_bar/solid_app_bar_button_ids.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/markdown_markup.h"
#include "frame/views/markdown_tooltip.h"
#include "platform/log.h"
#include "platform/package_info.h"

namespace nightdial {
namespace {

std::unique_ptr<Gtk::AboutDialog>& dialogSlot() {
  static auto* slot = new std::unique_ptr<Gtk::AboutDialog>();
  return *slot;
}

}  // namespace

Gtk::Button* SolidAboutButton::build(const SolidAboutConfig& config) {
  auto* button = Gtk::manage(new Gtk::Button());
  button->set_relief(Gtk::RELIEF_NONE);
  button->get_style_context()->add_class("image-button");
  button->add(*Gtk::manage(new MaterialIcon(SolidAppBarButtonIds::aboutIcon, 24)));
  button->get_accessible()->set_name("About");
  button->set_tooltip_text("About");
  button->signal_clicked().connect([button, config] { showAboutDialog(*button, config); });
  button->show_all();
  return button;
}

Glib::RefPtr<Gdk::Pixbuf> SolidAboutButton::loadIcon(const SolidAboutConfig& config) {
  const std::string& path = config.applicationIcon;
  if (path.empty()) return {};
  const int size = config.applicationIconSize > 0 ? static_cast<int>(config.applicationIconSize) : 64;
  try {
    if (Gio::Resource::get_file_exists_global_nothrow(path)) return Gdk::Pixbuf::create_from_resource(path, size, size);
    return Gdk::Pixbuf::create_from_file(path, size, size);
  } catch (const Glib::Error& e) {
    debugLog("SolidAboutButton", "icon " + path + ": " + e.what().raw());
  }
  return {};
}

void SolidAboutButton::showAboutDialog(Gtk::Widget& context, const SolidAboutConfig& config) {
  auto& slot = dialogSlot();
  slot = std::make_unique<Gtk::AboutDialog>();
  auto& dialog = *slot;
  auto* top = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  if (top && top->get_is_toplevel()) dialog.set_transient_for(*top);
  dialog.set_modal(true);
  dialog.set_program_name(config.applicationName);
  dialog.set_version(packageInfo().version);
  if (auto icon = loadIcon(config)) {
    dialog.set_logo(icon);
  } else {
    // Without this GTK shows its "missing image" picture.
    dialog.set_logo_icon_name("");
  }
  if (!config.applicationLegalese.empty()) dialog.set_copyright(config.applicationLegalese);
  dialog.set_comments(markdownToMarkup(config.text, "#000000").plainText);
  // GTK titles (again with every change of name or version) the window after the whole name; its first line reads
  // better in a title bar.
  dialog.set_title("About " + config.applicationName.substr(0, config.applicationName.find('\n')));
  dialog.signal_response().connect([](int) {
    // Hidden now, destroyed on a later turn: the dialog is still inside
    // its own signal here.
    if (auto* shown = shownDialog()) shown->hide();
    Glib::signal_idle().connect_once([] {
      if (auto* shown = shownDialog(); shown && !shown->get_visible()) dialogSlot().reset();
    });
  });
  dialog.present();
}

Gtk::AboutDialog* SolidAboutButton::shownDialog() { return dialogSlot().get(); }

void SolidAboutButton::closeDialog() { dialogSlot().reset(); }

}  // namespace nightdial
