/*
 * Shows the resource list in a borderless modal window and keeps at most one such dialog in a
 * single static holder. show() replaces whatever the holder has, and each way of closing (the
 * button, Escape, the window manager) goes through dismiss(). That hides the window at once and
 * empties the holder later, from an idle callback, so a dialog is never deleted while its own
 * handler is still running.
 */
#include "frame/views/initial_setup/resources_dialog.h"

#include <algorithm>

#include "frame/services/initial_setup/initial_setup_texts.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/initial_setup/initial_setup_style.h"
#include "frame/views/initial_setup/resource_list_view.h"

namespace nightdial {
namespace {

// Room around the card for its shadow, where a compositor shows it.
constexpr int shadowSpace = 16;
// The card keeps this far from the parent window's edges when that is small.
constexpr int outerSpace = 24;

// The holder is allocated once and never freed, so a dialog still open at exit is not destroyed
// along with the program's static objects, when GTK may already be gone.
std::unique_ptr<ResourcesDialog>& shownDialog() {
  static auto* dialog = new std::unique_ptr<ResourcesDialog>();
  return *dialog;
}

}  // namespace

ResourcesDialog* ResourcesDialog::current() { return shownDialog().get(); }

ResourcesDialog* ResourcesDialog::show(const WidgetContext& context, const std::string& base,
                                       const std::vector<std::string>& names) {
  Gtk::Window* parent = context.window();
  if (!parent) return nullptr;
  if (shownDialog()) shownDialog()->dismiss();
  // The new dialog is built before reset() deletes the old one, so the two exist together for a
  // moment and have different addresses.
  shownDialog().reset(new ResourcesDialog(*parent, base, names));
  shownDialog()->present();
  return shownDialog().get();
}

ResourcesDialog::ResourcesDialog(Gtk::Window& parent, std::string base, const std::vector<std::string>& names)
    : Gtk::Window(Gtk::WINDOW_TOPLEVEL), _base(std::move(base)) {
  set_name("resources-dialog");
  set_title(initialSetupTexts::resourcesTitle);
  get_accessible()->set_name(initialSetupTexts::resourcesTitle);
  set_transient_for(parent);
  set_modal(true);
  set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
  set_decorated(false);
  set_resizable(false);
  set_skip_taskbar_hint(true);
  set_skip_pager_hint(true);
  set_position(Gtk::WIN_POS_CENTER_ON_PARENT);
  get_style_context()->add_class(setupStyle::resourcesWindow);

  auto screen = get_screen();
  // Transparency needs both a running compositor and a visual with an alpha channel; without
  // either the solid look is used.
  const bool composited = screen->is_composited() && screen->get_rgba_visual();
  // A widget's visual has to be chosen before it is realized, so this comes well ahead of
  // show_all().
  if (composited) gtk_widget_set_visual(GTK_WIDGET(gobj()), screen->get_rgba_visual()->gobj());
  // Without a compositor the window cannot be see-through: the card fills
  // it, square and outlined.
  get_style_context()->add_class(composited ? "composited" : "solid");
  const int margin = composited ? shadowSpace : 0;

  // Leaves 24 on each side of the parent, within 200 and the card's full size. A parent of 500 ×
  // 400 gives 452 × 352, one of 1000 × 800 gives 600 × 500, and one 240 wide gives 200 rather than
  // 192.
  const int width = std::clamp(parent.get_allocated_width() - 2 * outerSpace, 200, cardWidth);
  const int height = std::clamp(parent.get_allocated_height() - 2 * outerSpace, 200, cardHeight);
  _card.set_size_request(width, height);
  _card.set_margin_start(margin);
  _card.set_margin_end(margin);
  _card.set_margin_top(margin);
  _card.set_margin_bottom(margin);
  _card.get_style_context()->add_class(setupStyle::resourcesCard);

  _title.set_text(initialSetupTexts::resourcesTitle);
  _title.set_xalign(0);
  _title.set_hexpand(true);
  Pango::AttrList attributes;
  auto size = Pango::Attribute::create_attr_scale(1.4);
  auto weight = Pango::Attribute::create_attr_weight(Pango::WEIGHT_BOLD);
  attributes.insert(size);
  attributes.insert(weight);
  _title.set_attributes(attributes);
  _header.pack_start(_title, Gtk::PACK_EXPAND_WIDGET);
  _close.add(*Gtk::make_managed<MaterialIcon>(setupStyle::setupIcons::close, 22));
  _close.set_relief(Gtk::RELIEF_NONE);
  _close.get_accessible()->set_name("Close");
  _close.set_tooltip_text("Close");
  _close.signal_clicked().connect([this] { dismiss(); });
  _header.pack_start(_close, Gtk::PACK_SHRINK);
  _card.pack_start(_header, Gtk::PACK_SHRINK);

  _within.set_text(initialSetupTexts::withinPrefix + _base);
  _within.set_xalign(0);
  _within.set_line_wrap(true);
  _within.set_line_wrap_mode(Pango::WRAP_CHAR);
  _within.set_selectable(false);
  _within.get_style_context()->add_class(setupStyle::resourcesWithin);
  _card.pack_start(_within, Gtk::PACK_SHRINK);
  _card.pack_start(_divider, Gtk::PACK_SHRINK);

  _listView = Gtk::make_managed<ResourceListView>(names);
  _card.pack_start(*_listView, Gtk::PACK_EXPAND_WIDGET);
  add(_card);

  // Connected ahead of the default handler, so Escape closes the dialog whichever widget has the
  // focus; other keys pass on.
  signal_key_press_event().connect(
      [this](GdkEventKey* event) {
        if (event->keyval != GDK_KEY_Escape) return false;
        dismiss();
        return true;
      },
      false);
  signal_delete_event().connect([this](GdkEventAny*) {
    dismiss();
    // True stops GTK's default answer to a close request, which would destroy the window while the
    // holder still owns it.
    return true;
  });
  show_all();
  _close.grab_focus();
}

ResourcesDialog::~ResourcesDialog() = default;

// Until the idle callback runs, current() still answers the hidden dialog. A second call before
// then does no more than hide it again and queue a callback that finds the holder changed.
void ResourcesDialog::dismiss() {
  hide();
  // Not deleted inside one of its own signal handlers: on the next turn.
  Glib::signal_idle().connect_once([this] {
    // If show() has put another dialog in the holder meanwhile, this one is already deleted;
    // `this` is then only compared, not used, and the newer dialog stays.
    if (shownDialog().get() == this) shownDialog().reset();
  });
}

}  // namespace nightdial
