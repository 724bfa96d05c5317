#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>

#include "frame/services/solid_app_bar_action_item.h"

namespace nightdial {

class MarkdownTooltip;
class MaterialIcon;

/// One row of the Settings dialog's button list, keyed by the button's id:
/// the drag handle at the start, the button's icon (its label in a markdown
/// tooltip), and at the end the two toggles for showing the button and for
/// keeping it in the overflow menu. The row draws the item it is given; the
/// list owns the working values and calls `update` after each change.
class SolidPreferencesButtonItem : public Gtk::ListBoxRow {
 public:
  /// What the row's toggles ask of the list.
  struct Callbacks {
    std::function<void(SolidPreferencesButtonItem& row)> toggleVisible;
    std::function<void(SolidPreferencesButtonItem& row)> toggleOverflow;
  };

  SolidPreferencesButtonItem(const SolidAppBarActionItem& item, Callbacks callbacks);

  /// Draws `item` (the same id, new settings).
  void update(const SolidAppBarActionItem& item);

  const std::string& id() const { return _id; }
  /// The row's exact height.
  static constexpr int height = 60;

  static constexpr const char* hideTooltip = "**Hide button**\n\nTake this button off the AppBar.";
  static constexpr const char* showTooltip = "**Show button**\n\nPut this button back on the AppBar.";
  static constexpr const char* toOverflowTooltip =
      "**Move to overflow menu**\n\nKeep this button in the menu at the end of the AppBar instead.";
  static constexpr const char* toBarTooltip = "**Show in AppBar**\n\nShow this button on the AppBar itself.";

  /// The label as the title's tooltip shows it: in bold unless it already
  /// starts so.
  static std::string titleTooltipFor(const std::string& label);
  /// The label's first line without markup: the row's accessible name.
  static std::string plainNameFor(const std::string& label);

  // The row's parts, for the list and for tests.
  Gtk::Widget& handle() { return _handle; }
  MaterialIcon& titleIcon() { return *_icon; }
  Gtk::Button& visibilityButton() { return _visibility; }
  Gtk::Button& placementButton() { return _placement; }
  MaterialIcon& visibilityIcon() { return *_visibilityIcon; }
  MaterialIcon& placementIcon() { return *_placementIcon; }
  MarkdownTooltip& titleTooltip() { return *_titleTooltip; }
  MarkdownTooltip& visibilityTooltip() { return *_visibilityTooltip; }
  MarkdownTooltip& placementTooltip() { return *_placementTooltip; }

 protected:
  /// The primary colour follows the theme.
  void on_style_updated() override;

 private:
  SolidAppBarActionItem _item;
  std::string _id;
  /// The plain name for assistive technologies.
  std::string _label;
  Callbacks _callbacks;
  Gtk::Box _box{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::EventBox _handle;
  MaterialIcon* _handleIcon = nullptr;
  MaterialIcon* _icon = nullptr;
  MarkdownTooltip* _titleTooltip = nullptr;
  Gtk::Button _visibility;
  Gtk::Button _placement;
  MaterialIcon* _visibilityIcon = nullptr;
  MaterialIcon* _placementIcon = nullptr;
  MarkdownTooltip* _visibilityTooltip = nullptr;
  MarkdownTooltip* _placementTooltip = nullptr;
};

}  // namespace nightdial
