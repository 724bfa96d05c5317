/*
 * Shows the login state as one wide button and runs two callbacks when it is pressed. setWebId()
 * derives everything visible from whether a WebID is present: text, accessible name, icon, colour
 * class and tooltip. setActions() supplies the callbacks, and a press runs the close one before
 * the login one.
 */
#include "frame/views/scaffold/solid_nav_drawer_login_tile.h"

#include "frame/views/icons/material_icon.h"
#include "frame/views/markdown_tooltip.h"
#include "frame/views/scaffold/solid_nav_style.h"
#include "frame/views/theme/style_classes.h"

namespace nightdial {

SolidNavDrawerLoginTile::SolidNavDrawerLoginTile()
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), _icon(Gtk::manage(new MaterialIcon("person_outline", 24))) {
  _button.set_relief(Gtk::RELIEF_NONE);
  _button.get_style_context()->add_class(styleClass::drawerLoginTile);
  _icon->set_valign(Gtk::ALIGN_CENTER);
  _row.pack_start(*_icon, false, false);
  _text.set_xalign(0);
  SolidNavStyle::setLabelFont(_text, 14, false);
  _row.pack_start(_text, true, true);
  _button.add(_row);
  _button.signal_clicked().connect([this] {
    // The drawer closes first; the action may replace the whole page.
    auto onLogin = _onLogin;
    // The login action runs from the local copy, so it stays intact even if closing leads to
    // _onLogin being replaced.
    if (_onClose) _onClose();
    if (onLogin) onLogin(_button);
  });
  _tooltip = Gtk::manage(new MarkdownTooltip(_button, loggedOutTooltip));
  _tooltip->setPlacement(MarkdownTooltip::Placement::right);
  pack_start(*_tooltip, false, false);
  // Gives the tile its logged-out look through the same path as later changes. The tooltip must
  // exist by now, because setWebId() sets its message.
  setWebId(std::nullopt);
  show_all();
}

void SolidNavDrawerLoginTile::setWebId(const std::optional<std::string>& webId) {
  _loggedIn = webId && !webId->empty();
  const char* text = _loggedIn ? "Logged In" : "Not Logged In";
  _text.set_text(text);
  _button.get_accessible()->set_name(text);
  _icon->setName(_loggedIn ? "person" : "person_outline");
  // The casts give the icon and the label a common type for the list. Both status classes are
  // removed before one is added, so exactly one of them remains after repeated calls.
  for (Gtk::Widget* part : {static_cast<Gtk::Widget*>(_icon), static_cast<Gtk::Widget*>(&_text)}) {
    auto style = part->get_style_context();
    style->remove_class(styleClass::statusLoggedIn);
    style->remove_class(styleClass::statusLoggedOut);
    style->add_class(_loggedIn ? styleClass::statusLoggedIn : styleClass::statusLoggedOut);
    part->queue_draw();
  }
  _tooltip->setMessage(_loggedIn ? loggedInTooltip : loggedOutTooltip);
}

// Replaces both callbacks at once. An empty one is skipped on a press.
void SolidNavDrawerLoginTile::setActions(std::function<void()> onClose, std::function<void(Gtk::Widget&)> onLogin) {
  _onClose = std::move(onClose);
  _onLogin = std::move(onLogin);
}

}  // namespace nightdial
