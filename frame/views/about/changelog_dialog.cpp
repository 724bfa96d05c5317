#include "frame/views/about/changelog_dialog.h"

#include <glib.h>

#include <algorithm>
#include <memory>

#include "frame/views/about/markdown_blocks.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/theme/about_style.h"
#include "frame/views/widget_style.h"

namespace nightdial {
namespace {

// The slot is allocated once and never deleted, so a dialog still open at exit is not destroyed
// among the static objects, when GTK may no longer be usable.
std::unique_ptr<Gtk::Dialog>& dialogSlot() {
  static auto* slot = new std::unique_ptr<Gtk::Dialog>();
  return *slot;
}

void closeOnResponse(Gtk::Dialog& dialog) {
  dialog.signal_response().connect([](int) {
    // Hidden now, destroyed on a later turn: the dialog is still inside its
    // own signal here.
    if (auto* shown = shownChangelogDialog()) shown->hide();
    Glib::signal_idle().connect_once([] {
      // Looked up again because the slot may have changed by then: it can be empty, or hold a
      // newly opened dialog, which is visible and must stay.
      if (auto* shown = shownChangelogDialog(); shown && !shown->get_visible()) dialogSlot().reset();
    });
  });
}

Gtk::Window* windowOf(Gtk::Widget& context) {
  // For a widget outside a window, get_toplevel() returns the topmost ancestor or the widget
  // itself, so the result has to be tested before it can serve as a parent.
  auto* top = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  return top && top->get_is_toplevel() ? top : nullptr;
}

}  // namespace

std::string ChangelogDialog::openButtonText(const std::string& changelogUrl) {
  std::string host;
  // An address that cannot be parsed, or has no host, leaves `host` empty and gets the general
  // text.
  if (GUri* uri = g_uri_parse(changelogUrl.c_str(), G_URI_FLAGS_NONE, nullptr)) {
    if (const char* h = g_uri_get_host(uri)) host = h;
    g_uri_unref(uri);
  }
  return host.find("github") != std::string::npos ? "View on GitHub" : "Open changelog";
}

ChangelogDialog::ChangelogDialog(Gtk::Window* parent, const std::string& changelog, const std::string& changelogUrl)
    : _changelogUrl(changelogUrl) {
  set_title("Changelog");
  if (parent) set_transient_for(*parent);
  set_modal(true);
  get_accessible()->set_name("Changelog");
  const int parentHeight = parent ? parent->get_allocated_height() : 800;
  const int parentWidth = parent ? parent->get_allocated_width() : 800;
  set_default_size(std::min(800, std::max(320, parentWidth - 48)), std::max(240, parentHeight * 8 / 10));

  const Gdk::RGBA primary = themePrimaryColour(parent ? static_cast<Gtk::Widget&>(*parent) : *this);
  _band.get_style_context()->add_class(aboutClass::changelogBand);
  _heading.set_text("Changelog");
  _heading.set_xalign(0);
  Pango::AttrList attributes;
  auto white = Pango::Attribute::create_attr_foreground(0xFFFF, 0xFFFF, 0xFFFF);
  auto size = Pango::Attribute::create_attr_scale(1.3);
  auto bold = Pango::Attribute::create_attr_weight(Pango::WEIGHT_BOLD);
  attributes.insert(white);
  attributes.insert(size);
  attributes.insert(bold);
  _heading.set_attributes(attributes);
  _band.pack_start(_heading, true, true);
  Gdk::RGBA onPrimary;
  onPrimary.set_rgba(1, 1, 1, 1);
  _headerClose.add(*Gtk::make_managed<MaterialIcon>("close", 22, onPrimary));
  _headerClose.set_relief(Gtk::RELIEF_NONE);
  _headerClose.get_accessible()->set_name("Close");
  _headerClose.set_tooltip_text("Close");
  _headerClose.signal_clicked().connect([this] { response(Gtk::RESPONSE_CLOSE); });
  _band.pack_end(_headerClose, false, false);
  get_content_area()->pack_start(_band, false, false);

  _content = Gtk::make_managed<MarkdownBlocks>(changelog, markupColour(primary), 8, 90);
  _content->set_margin_start(16);
  _content->set_margin_end(16);
  _content->set_margin_top(16);
  _content->set_margin_bottom(16);
  _scroll.add(*_content);
  _scroll.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  _scroll.set_vexpand(true);
  get_content_area()->pack_start(_scroll, true, true);

  auto* openContent = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  openContent->pack_start(*Gtk::make_managed<MaterialIcon>("open_in_new", 18), false, false);
  openContent->pack_start(*Gtk::make_managed<Gtk::Label>(openButtonText(changelogUrl)), false, false);
  _open = Gtk::make_managed<Gtk::Button>();
  _open->add(*openContent);
  _open->set_relief(Gtk::RELIEF_NONE);
  _open->get_accessible()->set_name(openButtonText(changelogUrl));
  _open->signal_clicked().connect([this] { MarkdownBlocks::openLink(_changelogUrl, "ChangelogDialog"); });
  _close = Gtk::make_managed<Gtk::Button>("Close");
  _close->get_style_context()->add_class("suggested-action");
  _close->signal_clicked().connect([this] { response(Gtk::RESPONSE_CLOSE); });
  // The footer is a row of its own, not the dialog's action area, whose
  // every button would end the dialog.
  auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  footer->set_margin_start(16);
  footer->set_margin_end(16);
  footer->set_margin_top(8);
  footer->set_margin_bottom(12);
  footer->pack_start(*_open, false, false);
  footer->pack_end(*_close, false, false);
  get_content_area()->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL), false, false);
  get_content_area()->pack_start(*footer, false, false);
  show_all();
  _close->grab_focus();
}

void showChangelogDialog(Gtk::Widget& context, const std::string& changelog, const std::string& changelogUrl) {
  Gtk::Window* parent = windowOf(context);
  auto& slot = dialogSlot();
  if (changelog.empty()) {
    auto alert = std::make_unique<Gtk::MessageDialog>("Changelog", false, Gtk::MESSAGE_OTHER, Gtk::BUTTONS_NONE, true);
    if (parent) alert->set_transient_for(*parent);
    alert->set_title("Changelog");
    alert->set_secondary_text("Changelog content is not available.");
    alert->add_button("Close", Gtk::RESPONSE_CLOSE);
    alert->set_default_response(Gtk::RESPONSE_CLOSE);
    // Assigning to the slot destroys a dialog that was still there, which keeps it to one at a
    // time.
    slot = std::move(alert);
  } else {
    slot = std::make_unique<ChangelogDialog>(parent, changelog, changelogUrl);
  }
  // Connected anew for each dialog, as the handler belongs to the dialog and goes with it.
  closeOnResponse(*slot);
  slot->present();
}

Gtk::Dialog* shownChangelogDialog() { return dialogSlot().get(); }

// Destroys the dialog immediately, unlike the response path, so it must not be called from within
// one of the dialog's own signals. An empty slot is fine.
void closeChangelogDialog() { dialogSlot().reset(); }

}  // namespace nightdial
