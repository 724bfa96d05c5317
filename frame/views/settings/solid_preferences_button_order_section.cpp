/*
 * Keeps the working list in _buttons and one row widget for each item in _rows, with _rows[i]
 * showing _buttons[i]. Keys and drags both end in move, which changes the two lists alike and then
 * has the list box sort again; the sort function reads its order from _rows. The toggles change
 * one item in place. setButtons reuses the rows when it can and otherwise calls _build, which
 * drops the old rows and gestures and starts anew.
 */
#include "frame/views/settings/solid_preferences_button_order_section.h"

#include <algorithm>
#include <cmath>

#include "frame/services/settings/solid_app_bar_arrangement.h"
#include "frame/views/theme/style_classes.h"

namespace nightdial {
namespace {

/// Where the pointer of the gesture's latest event is on the screen. The
/// row moves under the pointer while it is dragged, so the handle's own
/// coordinates would jump with every move.
std::optional<double> pointerScreenY(Gtk::GestureDrag* drag) {
  GtkGesture* gesture = GTK_GESTURE(drag->gobj());
  const GdkEvent* event = gtk_gesture_get_last_event(gesture, gtk_gesture_get_last_updated_sequence(gesture));
  double x = 0;
  double y = 0;
  // Without an event, or for one that has no screen position, there is no value and the drag
  // handlers skip that step.
  if (!event || !gdk_event_get_root_coords(event, &x, &y)) return std::nullopt;
  return y;
}

// The target is the place after the removal: moving 0 to 2 in a, b, c, d leaves b, c, d and then
// gives b, c, a, d. Both indexes must be below the size.
template <typename T>
void moveWithin(std::vector<T>& list, std::size_t from, std::size_t to) {
  auto moved = std::move(list[from]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
}

}  // namespace

SolidPreferencesButtonOrderSection::SolidPreferencesButtonOrderSection(std::vector<SolidAppBarActionItem> buttons)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), _buttons(std::move(buttons)) {
  _card.get_style_context()->add_class(styleClass::boxedList);
  _inner.set_border_width(16);
  _card.pack_start(_inner, Gtk::PACK_SHRINK);
  pack_start(_card, Gtk::PACK_SHRINK);
  _text.set_xalign(0);
  _text.set_line_wrap(true);
  // Keeps the natural width small, so the wrapped text fills the width it is given instead of
  // asking for one long line.
  _text.set_max_width_chars(1);
  _inner.pack_start(_text, Gtk::PACK_SHRINK);
  _build();
}

void SolidPreferencesButtonOrderSection::_build() {
  // The drag and the gestures go first, since they refer to rows; the list box leaves _inner
  // before it is destroyed.
  _drag.reset();
  _drags.clear();
  if (_list) _inner.remove(*_list);
  _list.reset();
  _rows.clear();

  if (_buttons.empty()) {
    _text.set_text(empty);
    _text.get_style_context()->add_class("dim-label");
    show_all_children();
    return;
  }
  _text.set_text(intro);
  _text.get_style_context()->remove_class("dim-label");

  _list = std::make_unique<Gtk::ListBox>();
  _list->set_selection_mode(Gtk::SELECTION_NONE);
  _list->set_margin_top(12);
  _list->get_accessible()->set_name("Buttons");
  // The rows stay in the list while they move; the sort puts them in the
  // sequence of the working list.
  _list->set_sort_func([this](Gtk::ListBoxRow* a, Gtk::ListBoxRow* b) {
    const auto ia = _indexOf(*static_cast<SolidPreferencesButtonItem*>(a));
    const auto ib = _indexOf(*static_cast<SolidPreferencesButtonItem*>(b));
    // Subtracted as int, because unsigned indexes would wrap where a stands before b.
    return static_cast<int>(ia.value_or(0)) - static_cast<int>(ib.value_or(0));
  });
  SolidPreferencesButtonItem::Callbacks callbacks{
      [this](SolidPreferencesButtonItem& row) { _toggle(row, true); },
      [this](SolidPreferencesButtonItem& row) { _toggle(row, false); },
  };
  for (const auto& item : _buttons) {
    auto row = std::make_unique<SolidPreferencesButtonItem>(item, callbacks);
    row->get_accessible()->set_description("Alt+Up and Alt+Down move this button.");
    row->signal_key_press_event().connect([this, r = row.get()](GdkEventKey* event) { return _onRowKey(*r, event); },
                                          false);
    _attachDrag(*row);
    // Known before it is added, so that the sort finds its place.
    _rows.push_back(std::move(row));
    _list->add(*_rows.back());
  }
  _list->invalidate_sort();
  _inner.pack_start(*_list, Gtk::PACK_SHRINK);
  show_all_children();
}

// Handlers look the index up at each event instead of storing it, since a move can change it.
std::optional<std::size_t> SolidPreferencesButtonOrderSection::_indexOf(const SolidPreferencesButtonItem& row) const {
  for (std::size_t i = 0; i < _rows.size(); ++i)
    if (_rows[i].get() == &row) return i;
  return std::nullopt;
}

std::vector<SolidPreferencesButtonItem*> SolidPreferencesButtonOrderSection::rows() {
  std::vector<SolidPreferencesButtonItem*> shown;
  for (auto& row : _rows) shown.push_back(row.get());
  return shown;
}

SolidPreferencesButtonItem* SolidPreferencesButtonOrderSection::row(const std::string& id) {
  for (auto& row : _rows)
    if (row->id() == id) return row.get();
  return nullptr;
}

void SolidPreferencesButtonOrderSection::setButtons(std::vector<SolidAppBarActionItem> buttons) {
  // The same buttons in another arrangement keep their rows (and the
  // keyboard focus); any other list is built anew.
  std::vector<std::unique_ptr<SolidPreferencesButtonItem>> reordered;
  for (const auto& item : buttons) {
    // A row already taken is null and passed over, so no row serves two items. From rows a, b, c
    // the list c, a, b reuses all three; a, b alone finds two of three and is built anew, as is an
    // empty list, which needs the other text.
    auto found = std::find_if(_rows.begin(), _rows.end(), [&](const auto& row) { return row && row->id() == item.id; });
    if (found == _rows.end()) break;
    reordered.push_back(std::move(*found));
  }
  const bool sameButtons = reordered.size() == buttons.size() && reordered.size() == _rows.size() && !buttons.empty();
  if (!sameButtons) {
    _buttons = std::move(buttons);
    _build();
    return;
  }
  _rows = std::move(reordered);
  _buttons = std::move(buttons);
  for (std::size_t i = 0; i < _rows.size(); ++i) _rows[i]->update(_buttons[i]);
  _list->invalidate_sort();
}

void SolidPreferencesButtonOrderSection::move(std::size_t from, std::size_t to) {
  // The rows follow only when a move is reported, or the two lists would fall out of step.
  if (!moveAppBarAction(_buttons, from, to)) return;
  moveWithin(_rows, from, to);
  for (std::size_t i = 0; i < _rows.size(); ++i) _rows[i]->update(_buttons[i]);
  _list->invalidate_sort();
}

void SolidPreferencesButtonOrderSection::_toggle(SolidPreferencesButtonItem& row, bool visibility) {
  const auto index = _indexOf(row);
  if (!index) return;
  auto& item = _buttons[*index];
  item = visibility ? item.copyWith(std::nullopt, !item.isVisible) : item.copyWith(!item.showInOverflow);
  row.update(item);
}

bool SolidPreferencesButtonOrderSection::_onRowKey(SolidPreferencesButtonItem& row, GdkEventKey* event) {
  // The mask drops Caps Lock and Num Lock, and the exact comparison turns down Alt together with
  // Shift or Control.
  const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  if (modifiers != GDK_MOD1_MASK) return false;
  const bool up = event->keyval == GDK_KEY_Up || event->keyval == GDK_KEY_KP_Up;
  const bool down = event->keyval == GDK_KEY_Down || event->keyval == GDK_KEY_KP_Down;
  if (!up && !down) return false;
  const auto index = _indexOf(row);
  if (!index) return false;
  // At either end the key is used up all the same: it does nothing else.
  if (up && *index > 0) move(*index, *index - 1);
  if (down && *index + 1 < _rows.size()) move(*index, *index + 1);
  return true;
}

void SolidPreferencesButtonOrderSection::_attachDrag(SolidPreferencesButtonItem& row) {
  auto drag = Gtk::GestureDrag::create(row.handle());
  drag->set_button(GDK_BUTTON_PRIMARY);
  // The section keeps the gesture; its handlers hold it only weakly.
  Gtk::GestureDrag* gesture = drag.get();
  gesture->signal_drag_begin().connect([this, &row, gesture](double, double) {
    const auto index = _indexOf(row);
    const auto y = pointerScreenY(gesture);
    if (!index || !y) return;
    // Claiming the press keeps other gestures, such as scrolling, from taking it over.
    gesture->set_state(Gtk::EVENT_SEQUENCE_CLAIMED);
    _drag = Drag{&row, *index, *y};
    // The row being carried looks picked up.
    row.set_state_flags(Gtk::STATE_FLAG_SELECTED, false);
  });
  gesture->signal_drag_update().connect([this, &row, gesture](double, double) {
    if (!_drag || _drag->row != &row) return;
    const auto y = pointerScreenY(gesture);
    const auto index = _indexOf(row);
    if (!y || !index) return;
    // Counted from where the drag began, not from the last move. With rows 60 high and a start at
    // index 1, 95 down is 1.58, rounded to 2, so the target is 3; 25 down rounds to 0 and stays.
    const double steps = std::round((*y - _drag->startY) / SolidPreferencesButtonItem::height);
    const double wanted = static_cast<double>(_drag->startIndex) + steps;
    // Clamped while still a double: from index 1, 200 up gives 1 - 3 = -2, which becomes 0 and not
    // a huge unsigned number. The row was found above, so _rows is not empty.
    const auto target =
        static_cast<std::size_t>(std::clamp(wanted, 0.0, static_cast<double>(_rows.size() - 1)));
    if (target != *index) move(*index, target);
  });
  // Serves both an end and a cancel; the first clears _drag, so a second does nothing. Moves
  // already made stay after a cancel.
  auto finish = [this, &row] {
    if (!_drag || _drag->row != &row) return;
    _drag.reset();
    row.unset_state_flags(Gtk::STATE_FLAG_SELECTED);
  };
  gesture->signal_drag_end().connect([finish](double, double) { finish(); });
  gesture->signal_cancel().connect([finish](GdkEventSequence*) { finish(); });
  _drags.push_back(drag);
}

}  // namespace nightdial
