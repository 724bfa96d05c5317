#include "frame/views/settings/solid_preferences_button_item.h"

#include "frame/views/icons/material_icon.h"
#include "frame/views/markdown_markup.h"
#include "frame/views/markdown_tooltip.h"
#include "frame/views/widget_style.h"

namespace nightdial {
namespace {

constexpr double dimmed = 0.38;
constexpr double overflowOpacity = 0.6;

/// A round icon button without a frame, as the app bar's are.
void setUpIconButton(Gtk::Button& button, MaterialIcon& icon) {
  button.set_relief(Gtk::RELIEF_NONE);
  button.get_style_context()->add_class("image-button");
  button.set_valign(Gtk::ALIGN_CENTER);
  button.add(icon);
}

}  // namespace

std::string SolidPreferencesButtonItem::plainNameFor(const std::string& label) {
  // An action's label is its markdown tooltip: its first line names it.
  std::string text = markdownPlainText(label);
  text = text.substr(0, text.find('\n'));
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "Files" becomes "**Files**", while "**Files**\n\nOpen" stays as it is: rfind from position 0
// tests just the start.
std::string SolidPreferencesButtonItem::titleTooltipFor(const std::string& label) {
  if (label.rfind("**", 0) == 0) return label;
  return "**" + label + "**";
}

SolidPreferencesButtonItem::SolidPreferencesButtonItem(const SolidAppBarActionItem& item, Callbacks callbacks)
    : _item(item), _id(item.id), _label(plainNameFor(item.label)), _callbacks(std::move(callbacks)) {
  // The order section divides pointer travel by this height to count rows, so a row of another
  // height would make drags land wrong.
  set_size_request(-1, height);
  set_activatable(false);
  set_selectable(false);
  get_accessible()->set_name(_label);

  _box.set_margin_start(4);
  _box.set_margin_end(4);

  // Only the handle starts a drag (the list listens to it); the grab cursor
  // tells the pointer so.
  _handleIcon = Gtk::manage(new MaterialIcon("drag_handle", 24));
  _handle.add(*_handleIcon);
  _handle.set_valign(Gtk::ALIGN_CENTER);
  _handle.set_margin_start(4);
  _handle.set_margin_end(4);
  _handle.get_accessible()->set_name("Drag to reorder " + _label);
  // There is no window to carry a cursor until the handle is realized, so the cursor is set then.
  _handle.signal_realize().connect([this] {
    if (auto window = _handle.get_window())
      window->set_cursor(Gdk::Cursor::create(_handle.get_display(), "grab"));
  });
  _box.pack_start(_handle, Gtk::PACK_SHRINK);

  _icon = Gtk::manage(new MaterialIcon(item.icon, 20));
  _icon->set_valign(Gtk::ALIGN_CENTER);
  _titleTooltip = Gtk::manage(new MarkdownTooltip(*_icon, titleTooltipFor(item.label)));
  _titleTooltip->set_valign(Gtk::ALIGN_CENTER);
  _titleTooltip->set_margin_start(8);
  _box.pack_start(*_titleTooltip, Gtk::PACK_SHRINK);

  // pack_end fills from the end inwards: the placement button, packed first, is outermost and the
  // visibility button stands before it.
  _placementIcon = Gtk::manage(new MaterialIcon("push_pin", 24));
  setUpIconButton(_placement, *_placementIcon);
  _placementTooltip = Gtk::manage(new MarkdownTooltip(_placement, toOverflowTooltip));
  _placementTooltip->set_valign(Gtk::ALIGN_CENTER);
  _box.pack_end(*_placementTooltip, Gtk::PACK_SHRINK);

  _visibilityIcon = Gtk::manage(new MaterialIcon("visibility", 24));
  setUpIconButton(_visibility, *_visibilityIcon);
  _visibilityTooltip = Gtk::manage(new MarkdownTooltip(_visibility, hideTooltip));
  _visibilityTooltip->set_valign(Gtk::ALIGN_CENTER);
  _box.pack_end(*_visibilityTooltip, Gtk::PACK_SHRINK);

  _visibility.signal_clicked().connect([this] {
    if (_callbacks.toggleVisible) _callbacks.toggleVisible(*this);
  });
  _placement.signal_clicked().connect([this] {
    if (_callbacks.toggleOverflow) _callbacks.toggleOverflow(*this);
  });

  add(_box);
  update(item);
  show_all();
}

void SolidPreferencesButtonItem::on_style_updated() {
  Gtk::ListBoxRow::on_style_updated();
  // A style change can come before the icon exists, when update would use null pointers.
  if (_icon) update(_item);
}

void SolidPreferencesButtonItem::update(const SolidAppBarActionItem& item) {
  // Only the settings are drawn anew: the icon, its tooltip and _label keep what the constructor
  // gave them, so the item must be for the same button.
  _item = item;
  const Gdk::RGBA primary = themePrimaryColour(*this);

  _icon->setOpacityFactor(item.isVisible ? 1 : dimmed);

  if (item.isVisible) {
    _visibilityIcon->setName("visibility");
    _visibilityIcon->setColour(primary);
    _visibilityIcon->setOpacityFactor(1);
    _visibilityTooltip->setMessage(hideTooltip);
    // The accessible name tells what a press will do, not the present state.
    _visibility.get_accessible()->set_name("Hide " + _label);
  } else {
    _visibilityIcon->setName("visibility_off");
    _visibilityIcon->setColour(std::nullopt);
    _visibilityIcon->setOpacityFactor(dimmed);
    _visibilityTooltip->setMessage(showTooltip);
    _visibility.get_accessible()->set_name("Show " + _label);
  }

  if (item.showInOverflow) {
    _placementIcon->setName("more_vert");
    _placementIcon->setColour(std::nullopt);
    _placementIcon->setOpacityFactor(overflowOpacity);
    _placementTooltip->setMessage(toBarTooltip);
    _placement.get_accessible()->set_name("Show " + _label + " in AppBar");
  } else {
    _placementIcon->setName("push_pin");
    _placementIcon->setColour(primary);
    _placementIcon->setOpacityFactor(1);
    _placementTooltip->setMessage(toOverflowTooltip);
    _placement.get_accessible()->set_name("Move " + _label + " to overflow menu");
  }
}

}  // namespace nightdial
