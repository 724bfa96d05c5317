#include "frame/views/scaffold/solid_nav_drawer.h"

#include "frame/views/security_key/security_key_entry.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/markdown_tooltip.h"
#include "frame/views/scaffold/solid_nav_style.h"
#include "frame/views/theme/style_classes.h"

namespace nightdial {
namespace {
// One name for the class, so that style() and rowTinted() cannot disagree.
constexpr const char* tintClass = styleClass::drawerRowSelected;
}  // namespace

SolidNavDrawer::SolidNavDrawer(std::vector<SolidNavTab> tabs, int selectedIndex, SolidNavSelect onSelected,
                               bool listPages, std::function<void()> onClose)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), _tabs(std::move(tabs)), _selected(selectedIndex),
      _onSelected(std::move(onSelected)), _listPages(listPages), _onClose(std::move(onClose)) {
  get_style_context()->add_class(styleClass::drawer);
  pack_start(_header, false, false);

  if (_listPages) {
    _list.set_selection_mode(Gtk::SELECTION_NONE);
    _list.get_accessible()->set_name("Pages");
    _list.set_activate_on_single_click(true);
    _list.set_margin_top(8);
    _list.set_margin_start(12);
    _list.set_margin_end(12);
    for (std::size_t i = 0; i < _tabs.size(); ++i) {
      const auto& tab = _tabs[i];
      auto* row = Gtk::manage(new Gtk::ListBoxRow());
      row->get_style_context()->add_class(styleClass::drawerRow);
      row->get_accessible()->set_name(tab.title);
      auto* line = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
      auto* icon = Gtk::manage(new MaterialIcon(tab.icon, iconSize));
      icon->set_valign(Gtk::ALIGN_CENTER);
      line->pack_start(*icon, false, false);
      auto* title = Gtk::manage(new Gtk::Label(tab.title));
      title->set_xalign(0);
      title->set_ellipsize(Pango::ELLIPSIZE_END);
      line->pack_start(*title, true, true);
      row->add(*line);
      row->set_margin_bottom(2);
      _list.append(*row);
      _rows.push_back({row, icon, title});
      style(static_cast<int>(i), static_cast<int>(i) == _selected);
    }
    _list.signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
      const int index = row->get_index();
      if (_onSelected) _onSelected(index);
      if (_onClose) _onClose();
    });
    pack_start(_list, false, false);
  }
  _loginDivider.set_margin_top(8);
  _loginDivider.set_margin_bottom(8);
  pack_start(_loginDivider, false, false);
  _loginTile.set_margin_start(12);
  _loginTile.set_margin_end(12);
  pack_start(_loginTile, false, false);
  _loginTile.setActions(_onClose, {});

  // The key, for a login whose key card was cancelled.
  _keyTile.set_relief(Gtk::RELIEF_NONE);
  _keyTile.get_style_context()->add_class(styleClass::drawerLoginTile);
  auto* keyRow = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
  auto* keyIcon = Gtk::manage(new MaterialIcon("vpn_key", 24));
  keyIcon->set_valign(Gtk::ALIGN_CENTER);
  keyRow->pack_start(*keyIcon, false, false);
  auto* keyText = Gtk::manage(new Gtk::Label(securityKeyEntryLabel));
  keyText->set_xalign(0);
  SolidNavStyle::setLabelFont(*keyText, 14, false);
  keyRow->pack_start(*keyText, true, true);
  _keyTile.add(*keyRow);
  _keyTile.get_accessible()->set_name(securityKeyEntryLabel);
  _keyTile.signal_clicked().connect([this] {
    // The drawer closes first; the card then goes over the page.
    WidgetContext context(_keyTile);
    if (_onClose) _onClose();
    giveSecurityKey(context);
  });
  _keyTip = Gtk::manage(new MarkdownTooltip(_keyTile, securityKeyEntryTooltip));
  _keyTip->setPlacement(MarkdownTooltip::Placement::right);
  _keyTip->set_margin_start(12);
  _keyTip->set_margin_end(12);
  pack_start(*_keyTip, false, false);
  show_all();
  _keyTip->set_no_show_all(true);
  _keyTip->hide();
}

void SolidNavDrawer::setUserInfo(const std::optional<std::string>& webId) {
  _header.setWebId(webId);
  _loginTile.setWebId(webId);
  _keyTip->set_visible(webId && !webId->empty());
}

void SolidNavDrawer::setLoginAction(std::function<void(Gtk::Widget&)> onLogin) {
  // setActions() replaces both callbacks, so the close callback has to be passed again or the tile
  // would lose it.
  _loginTile.setActions(_onClose, std::move(onLogin));
}

// Needs a valid row index, as at() throws otherwise; setSelectedIndex() checks the range before
// calling.
void SolidNavDrawer::style(int index, bool selected) {
  auto& r = _rows.at(index);
  auto context = r.row->get_style_context();
  if (selected) {
    context->add_class(tintClass);
  } else {
    context->remove_class(tintClass);
  }
  SolidNavStyle::setPrimary(*r.icon, selected);
  SolidNavStyle::setPrimary(*r.title, selected);
  SolidNavStyle::setLabelFont(*r.title, titlePoints, selected);
}

// With no listed pages rowCount() is 0, so both range checks fail and just the index is
// remembered.
void SolidNavDrawer::setSelectedIndex(int index) {
  if (index == _selected) return;
  if (_selected >= 0 && _selected < rowCount()) style(_selected, false);
  _selected = index;
  if (_selected >= 0 && _selected < rowCount()) style(_selected, true);
}

bool SolidNavDrawer::rowTinted(int index) const {
  return _rows.at(index).row->get_style_context()->has_class(tintClass);
}

namespace {

// Searches depth first, in the order foreach visits the children, and returns null when nothing
// below the widget can take the focus. The widget itself is not considered.
Gtk::Widget* firstControl(Gtk::Widget& widget) {
  auto* container = dynamic_cast<Gtk::Container*>(&widget);
  if (!container) return nullptr;
  Gtk::Widget* found = nullptr;
  container->foreach([&found](Gtk::Widget& child) {
    // foreach cannot be stopped early, so once a control is found the remaining children are
    // passed over here. A hidden or insensitive child is skipped with everything inside it.
    if (found || !child.get_visible() || !child.is_sensitive()) return;
    // A focusable child is taken as it is, without looking inside; otherwise the search goes down
    // into it.
    found = child.get_can_focus() ? &child : firstControl(child);
  });
  return found;
}

}  // namespace

void SolidNavDrawer::focusFirst() {
  if (_rows.empty()) {
    // No pages to choose: the first control of the drawer (the header's,
    // the login tile) takes the focus, so that Escape reaches the scaffold
    // from inside it. Only a drawer without any control holds the focus
    // itself, as a focusable container keeps Tab from its children.
    // The drawer is still sliding in and not yet on screen, where GTK's own
    // focus moves do not reach, so the first control is looked up in order.
    if (auto* control = firstControl(*this)) {
      control->grab_focus();
    } else {
      set_can_focus(true);
      grab_focus();
    }
    return;
  }
  // A selection outside the rows falls back to the first one: with 5 rows, both -1 and 7 give 0.
  // The early return above guarantees that row 0 exists.
  const int index = _selected >= 0 && _selected < rowCount() ? _selected : 0;
  _rows.at(index).row->grab_focus();
}

}  // namespace nightdial
