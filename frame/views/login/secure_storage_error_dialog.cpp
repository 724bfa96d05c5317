#include "frame/views/login/secure_storage_error_dialog.h"

#include <gtkmm.h>

#include <cstdlib>

#include "frame/views/focus_in_view.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/login/secure_storage_error_content.h"
#include "frame/views/markdown_tooltip.h"
#include "frame/views/selectable_label.h"
#include "frame/views/snack_bar.h"
#include "frame/views/theme/login_screen_style.h"

namespace nightdial {
namespace {

// The text can be selected with the mouse for copying, but it takes no keyboard focus, which keeps
// it out of the Tab order.
Gtk::Label* paragraph(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_line_wrap(true);
  label->set_xalign(0);
  label->set_max_width_chars(60);
  label->set_selectable(true);
  label->set_can_focus(false);
  return label;
}

}  // namespace

Gtk::Dialog* showSecureStorageErrorDialog(const WidgetContext& context, const std::string& error) {
  Gtk::Window* parent = context.window();
  if (!parent) return nullptr;
  const char* snap = std::getenv("SNAP_NAME");
  const auto content = secureStorageErrorContent(error, snap ? snap : "");

  auto* dialog = new Gtk::Dialog("Cannot access secure storage", *parent, true);
  dialog->set_name("secure-storage-error");
  dialog->set_default_size(460, -1);
  auto* area = dialog->get_content_area();
  area->set_spacing(12);
  area->set_border_width(16);

  // The heading: a lock in the error colour and the title.
  auto* heading = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* lock = Gtk::make_managed<MaterialIcon>("lock", 24);
  lock->get_style_context()->add_class(loginScreenClass::secureStorageLock);
  heading->pack_start(*lock, Gtk::PACK_SHRINK);
  auto* title = Gtk::make_managed<Gtk::Label>();
  title->set_markup("<b>Cannot access secure storage</b>");
  title->set_xalign(0);
  heading->pack_start(*title, Gtk::PACK_EXPAND_WIDGET);
  area->pack_start(*heading, Gtk::PACK_SHRINK);

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  column->pack_start(*paragraph(content.text), Gtk::PACK_SHRINK);
  if (content.command) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    box->set_name("snap-command");
    auto* command = Gtk::make_managed<Gtk::Label>();
    command->set_markup("<span font_family=\"monospace\" size=\"12800\">" +
                        Glib::Markup::escape_text(*content.command) + "</span>");
    makeSelectable(*command);
    command->set_xalign(0);
    command->set_line_wrap(true);
    command->get_accessible()->set_name(*content.command);
    box->pack_start(*command, Gtk::PACK_EXPAND_WIDGET);
    auto* copy = Gtk::make_managed<Gtk::Button>();
    copy->set_name("copy-command");
    copy->set_relief(Gtk::RELIEF_NONE);
    copy->add(*Gtk::make_managed<MaterialIcon>("content_copy", 20));
    copy->get_accessible()->set_name("Copy");
    const std::string text = *content.command;
    copy->signal_clicked().connect([copy, text] {
      Gtk::Clipboard::get()->set_text(text);
      showSnackBar(*copy, commandCopiedMessage, SnackBarTone::standard, std::chrono::seconds(4));
    });
    box->pack_start(*Gtk::make_managed<MarkdownTooltip>(*copy, copyCommandTooltip), Gtk::PACK_SHRINK);
    column->pack_start(*box, Gtk::PACK_SHRINK);
    column->pack_start(*paragraph(content.textAfterCommand), Gtk::PACK_SHRINK);
  }
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_propagate_natural_height(true);
  scroller->set_max_content_height(420);
  // A scroll bar that stays shown when the text is longer than the room:
  // an overlay bar hid that the last lines were below the edge.
  scroller->set_overlay_scrolling(false);
  keepFocusInView(*scroller);
  scroller->add(*column);
  area->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);

  auto* ok = dialog->add_button("OK", Gtk::RESPONSE_OK);
  ok->get_accessible()->set_name("OK");
  dialog->signal_response().connect([dialog](int) {
    dialog->hide();
    // Destroyed on a later turn: the response may still be being handled.
    Glib::signal_idle().connect_once([dialog] { delete dialog; });
  });
  dialog->show_all();
  ok->grab_focus();
  return dialog;
}

}  // namespace nightdial
