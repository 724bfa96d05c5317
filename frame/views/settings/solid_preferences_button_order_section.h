#pragma once

#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/services/solid_app_bar_action_item.h"
#include "frame/views/settings/solid_preferences_button_item.h"

namespace nightdial {

/// The Settings dialog's "Button Order" section: on a card, the app-bar
/// buttons being arranged, one row each in display order. A row moves when
/// its handle is dragged with the pointer, or with Alt+Up and Alt+Down while
/// the row or one of its toggles has the keyboard focus. The section holds
/// the working list; nothing is stored here.
class SolidPreferencesButtonOrderSection : public Gtk::Box {
 public:
  explicit SolidPreferencesButtonOrderSection(std::vector<SolidAppBarActionItem> buttons);

  /// The working list, in display order.
  const std::vector<SolidAppBarActionItem>& buttons() const { return _buttons; }
  /// Replaces the working list (the dialog's Default); the rows follow.
  void setButtons(std::vector<SolidAppBarActionItem> buttons);
  /// Moves the button at `from` to the final position `to`, numbering the
  /// orders anew.
  void move(std::size_t from, std::size_t to);

  static constexpr const char* intro =
      "Drag to reorder buttons. Use the eye icon to toggle visibility, and the menu icon to move to overflow "
      "on narrow screens:";
  static constexpr const char* empty = "No configurable buttons available.";

  /// The rows in display order (tests, accessibility).
  std::vector<SolidPreferencesButtonItem*> rows();
  SolidPreferencesButtonItem* row(const std::string& id);
  /// The list of rows; null when there are no buttons.
  Gtk::ListBox* list() { return _list.get(); }

 private:
  std::optional<std::size_t> _indexOf(const SolidPreferencesButtonItem& row) const;
  void _build();
  void _toggle(SolidPreferencesButtonItem& row, bool visibility);
  bool _onRowKey(SolidPreferencesButtonItem& row, GdkEventKey* event);
  void _attachDrag(SolidPreferencesButtonItem& row);

  std::vector<SolidAppBarActionItem> _buttons;
  Gtk::Box _card{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Box _inner{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Label _text;
  std::unique_ptr<Gtk::ListBox> _list;
  // The row of each working button, in the same order as `_buttons`.
  std::vector<std::unique_ptr<SolidPreferencesButtonItem>> _rows;
  std::vector<Glib::RefPtr<Gtk::GestureDrag>> _drags;

  // The drag under way: the row, where it started and the pointer's height
  // on the screen when it was pressed.
  struct Drag {
    SolidPreferencesButtonItem* row = nullptr;
    std::size_t startIndex = 0;
    double startY = 0;
  };
  std::optional<Drag> _drag;
};

}  // namespace nightdial
