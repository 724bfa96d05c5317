#pragma once

#include <gtkmm.h>

#include <string>
#include <vector>

#include "frame/views/app_bar/solid_app_bar_ordered_actions_builder.h"

namespace nightdial {

class MarkdownTooltip;

/// The bar across the top of the scaffold: the menu button on narrow bars,
/// the title, and the trailing buttons. It keeps no state: the scaffold
/// builds a new one whenever what it shows changes.
class SolidAppBar : public Gtk::Box {
 public:
  /// The bar's height in logical pixels.
  static constexpr int height = 56;

  /// `menuButton` (narrow bars only, else null) is shown at the start in a
  /// MarkdownTooltip with `menuTooltip`.
  SolidAppBar(const std::string& title, Gtk::Button* menuButton, const std::string& menuTooltip,
              std::vector<SolidAppBarButton> trailing, Gtk::Widget* profileChip = nullptr);

  Gtk::Label& title() { return _title; }
  /// The menu button, on narrow bars only.
  Gtk::Button* menuButton() const { return _menuButton; }
  /// The menu button's tooltip, on narrow bars only.
  MarkdownTooltip* menuTooltip() const { return _menuTooltip; }
  /// The trailing items, left to right.
  const std::vector<SolidAppBarButton>& trailing() const { return _trailing; }
  /// The ids of the trailing items, left to right.
  std::vector<std::string> trailingIds() const;
  /// The trailing item with `id`, or null.
  Gtk::Widget* trailingItem(const std::string& id) const;
  /// The profile chip, the bar's last item.
  Gtk::Widget* profileChip() const { return _profileChip; }

  /// Shows `label` (the version label of wide bars) before the trailing
  /// items, 8 from them.
  void setVersionLabel(Gtk::Widget* label);
  /// The version label, on wide bars only.
  Gtk::Widget* versionLabel() const { return _versionLabel; }

 private:
  Gtk::Label _title;
  Gtk::Button* _menuButton;
  MarkdownTooltip* _menuTooltip = nullptr;
  std::vector<SolidAppBarButton> _trailing;
  Gtk::Widget* _versionLabel = nullptr;
  Gtk::Widget* _profileChip = nullptr;
};

}  // namespace nightdial
