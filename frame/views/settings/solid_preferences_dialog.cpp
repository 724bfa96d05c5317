#include "frame/views/settings/solid_preferences_dialog.h"

#include <algorithm>

#include "frame/services/login/solid_skip_login.h"
#include "frame/services/settings/solid_app_bar_arrangement.h"
#include "frame/services/solid_preferences.h"
#include "frame/views/icons/material_icon.h"
#include "platform/log.h"

namespace nightdial {
namespace {

std::unique_ptr<SolidPreferencesDialog>& shownDialog() {
  static auto* dialog = new std::unique_ptr<SolidPreferencesDialog>();
  return *dialog;
}

/// A section heading: bold text.
Gtk::Label* heading(const char* text) {
  auto* label = Gtk::manage(new Gtk::Label(text));
  label->set_xalign(0);
  Pango::AttrList attributes;
  auto bold = Pango::Attribute::create_attr_weight(Pango::WEIGHT_BOLD);
  attributes.insert(bold);
  label->set_attributes(attributes);
  return label;
}

/// The room the dialog's fixed parts (title, buttons, the window's frame)
/// take besides the scrolling content.
constexpr int chromeHeight = 190;

}  // namespace

SolidPreferencesDialog* SolidPreferencesDialog::current() { return shownDialog().get(); }

SolidPreferencesDialog* SolidPreferencesDialog::show(Gtk::Widget& context, std::function<void()> onClosed) {
  auto* window = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  if (!window || !window->get_is_toplevel()) {
    debugLog("SolidPreferencesDialog", "no window to show the settings over");
    if (onClosed) onClosed();
    return nullptr;
  }
  if (auto* open = current()) open->cancel();
  shownDialog().reset(new SolidPreferencesDialog(*window, std::move(onClosed)));
  shownDialog()->present();
  return shownDialog().get();
}

SolidPreferencesDialog::SolidPreferencesDialog(Gtk::Window& parent, std::function<void()> onClosed)
    : Gtk::Dialog(title, parent, true),
      _onClosed(std::move(onClosed)),
      _buttonOrder(solidPreferencesNotifier().config().appBarActions),
      _menu(solidPreferencesNotifier().menuInBottomBarForScaffold()) {
  set_name("solid-preferences-dialog");
  get_accessible()->set_name(title);
  // The copy is edited on its own; only the window size may be reset at
  // once, and nothing else grows the dialog sideways.
  set_resizable(false);

  auto* area = get_content_area();
  area->set_spacing(0);

  // The title inside the dialog too, with its icon: not every window
  // manager shows the window's title.
  auto* icon = Gtk::manage(new MaterialIcon("tune", 24));
  icon->set_valign(Gtk::ALIGN_CENTER);
  _header.pack_start(*icon, Gtk::PACK_SHRINK);
  _title.set_text(title);
  _title.set_xalign(0);
  Pango::AttrList attributes;
  auto bold = Pango::Attribute::create_attr_weight(Pango::WEIGHT_BOLD);
  auto scale = Pango::Attribute::create_attr_scale(1.3);
  attributes.insert(bold);
  attributes.insert(scale);
  _title.set_attributes(attributes);
  _header.pack_start(_title, Gtk::PACK_EXPAND_WIDGET);
  _header.set_margin_start(24);
  _header.set_margin_end(24);
  _header.set_margin_top(20);
  _header.set_margin_bottom(16);
  area->pack_start(_header, Gtk::PACK_SHRINK);

  _content.set_size_request(contentWidth, -1);
  _content.set_margin_start(24);
  _content.set_margin_end(24);
  _content.set_margin_bottom(8);
  _addSection("Button Order", _buttonOrder, true);
  _addSection("Menu Layout", _menu, false);
  _addSection("Window Size", _windowSize, false);
  if (SolidSkipLogin::featureActive()) {
    _login = std::make_unique<SolidSettingsLoginSection>(!SolidSkipLogin::skipping());
    _addSection("Login Page", *_login, false);
  }
  _scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  _scroller.set_propagate_natural_height(true);
  _scroller.add(_content);
  area->pack_start(_scroller, Gtk::PACK_EXPAND_WIDGET);

  _default.set_relief(Gtk::RELIEF_NONE);
  _default.get_style_context()->add_class("flat");
  _cancel.set_relief(Gtk::RELIEF_NONE);
  _cancel.get_style_context()->add_class("flat");
  _save.get_style_context()->add_class("suggested-action");
  for (auto* button : {&_default, &_cancel, &_save}) button->get_accessible()->set_name(button->get_label());
  _actions.pack_start(_default, Gtk::PACK_SHRINK);
  _actions.pack_end(_save, Gtk::PACK_SHRINK);
  _actions.pack_end(_cancel, Gtk::PACK_SHRINK);
  _actions.set_margin_start(16);
  _actions.set_margin_end(16);
  _actions.set_margin_top(12);
  _actions.set_margin_bottom(16);
  area->pack_end(_actions, Gtk::PACK_SHRINK);

  _default.signal_clicked().connect([this] { resetToDefault(); });
  _cancel.signal_clicked().connect([this] { cancel(); });
  _save.signal_clicked().connect([this] { save(); });
  // Escape and the window manager's close are Cancel.
  signal_response().connect([this](int) { cancel(); });
  // Enter in a field saves. The dialog picks its own default as it is
  // shown, so Save takes it once the dialog is up.
  _save.set_can_default(true);
  signal_show().connect([this] { _save.grab_default(); }, true);

  _fitToScreen();
  area->show_all();
  if (auto* actions = get_action_area()) actions->hide();
}

SolidPreferencesDialog::~SolidPreferencesDialog() = default;

void SolidPreferencesDialog::_addSection(const char* title, Gtk::Widget& section, bool first) {
  if (!first) {
    // A divider 32 high between sections.
    auto* divider = Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_HORIZONTAL));
    divider->set_margin_top(16);
    divider->set_margin_bottom(15);
    _content.pack_start(*divider, Gtk::PACK_SHRINK);
  }
  auto* label = heading(title);
  label->set_margin_bottom(8);
  _content.pack_start(*label, Gtk::PACK_SHRINK);
  _content.pack_start(section, Gtk::PACK_SHRINK);
}

void SolidPreferencesDialog::_fitToScreen() {
  // The content scrolls once the dialog would be taller than the screen
  // that shows the window it belongs to.
  int height = 600;
  auto display = Gdk::Display::get_default();
  auto* parent = get_transient_for();
  if (display && parent && parent->get_window()) {
    if (auto monitor = display->get_monitor_at_window(parent->get_window())) {
      Gdk::Rectangle area;
      monitor->get_workarea(area);
      height = area.get_height();
    }
  }
  _scroller.set_max_content_height(std::max(120, height - chromeHeight));
}

void SolidPreferencesDialog::save() {
  if (_closed) return;
  // An unacceptable window size keeps the dialog open with the section's
  // errors, and nothing else is stored.
  if (!_windowSize.save()) return;
  if (_login) SolidSkipLogin::setSkipping(!_login->showLoginPage());
  auto& prefs = solidPreferencesNotifier();
  prefs.setConfig(SolidPreferencesConfig{SolidThemeModeConfig{}, _buttonOrder.buttons(), std::nullopt});
  prefs.setMenuInBottomBar(_menu.menuInBottomBar());
  _close();
}

void SolidPreferencesDialog::cancel() { _close(); }

void SolidPreferencesDialog::resetToDefault() {
  if (_closed) return;
  _buttonOrder.setButtons(solidDefaultAppBarActions(_buttonOrder.buttons()));
  _menu.setMenuInBottomBar(true);
  if (_login) _login->setShowLoginPage(!SolidSkipLogin::defaultSkip().value_or(false));
  _windowSize.restoreDefault();
}

void SolidPreferencesDialog::_close() {
  if (_closed) return;
  _closed = true;
  hide();
  auto onClosed = std::move(_onClosed);
  // Not destroyed inside its own signal: on the next turn.
  SolidPreferencesDialog* self = this;
  Glib::signal_idle().connect_once([self] {
    if (shownDialog().get() == self) shownDialog().reset();
  });
  if (onClosed) onClosed();
}

}  // namespace nightdial
