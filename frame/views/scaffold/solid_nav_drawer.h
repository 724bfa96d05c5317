#pragma once

#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frame/views/scaffold/solid_nav_drawer_header.h"
#include "frame/views/scaffold/solid_nav_drawer_login_tile.h"
#include "frame/views/scaffold/solid_nav_tab.h"

namespace nightdial {

class MarkdownTooltip;

class MaterialIcon;

/// The navigation drawer of narrow windows: the header, and when
/// `listPages` is set the list of pages (icon 22, title 14 pt; the selected
/// row tinted in the primary container colour with icon and title in the
/// primary colour, the title bold). Choosing a row selects its page, then
/// closes the drawer. Below them, after a divider, the login tile and,
/// while logged in, the Security Key tile that asks for the key. Its outer corners on the open side are rounded (16).
/// The rows are list rows: they take the focus, Enter or Space choose them,
/// and a screen reader announces their titles.
class SolidNavDrawer : public Gtk::Box {
 public:
  static constexpr int iconSize = 22;
  static constexpr int titlePoints = 14;
  static constexpr int maxWidth = 304;

  SolidNavDrawer(std::vector<SolidNavTab> tabs, int selectedIndex, SolidNavSelect onSelected, bool listPages,
                 std::function<void()> onClose);

  void setSelectedIndex(int index);
  int selectedIndex() const { return _selected; }

  SolidNavDrawerHeader& header() { return _header; }
  SolidNavDrawerLoginTile& loginTile() { return _loginTile; }
  /// The Security Key tile: shown while logged in; a press closes the
  /// drawer and asks for the key.
  Gtk::Button& securityKeyTile() { return _keyTile; }
  /// Shows the user of `webId` in the header and the login tile.
  void setUserInfo(const std::optional<std::string>& webId);
  /// What a press on the login tile runs after the drawer has closed.
  void setLoginAction(std::function<void(Gtk::Widget&)> onLogin);
  /// Whether the pages are listed.
  bool listsPages() const { return _listPages; }
  int rowCount() const { return static_cast<int>(_rows.size()); }
  Gtk::ListBoxRow& row(int index) const { return *_rows.at(index).row; }
  Gtk::Label& rowTitle(int index) const { return *_rows.at(index).title; }
  MaterialIcon& rowIcon(int index) const { return *_rows.at(index).icon; }
  /// Whether the row shows the selected tint.
  bool rowTinted(int index) const;
  /// Gives the keyboard focus to the selected row, or the first.
  void focusFirst();

 private:
  struct Row {
    Gtk::ListBoxRow* row;
    MaterialIcon* icon;
    Gtk::Label* title;
  };
  void style(int index, bool selected);

  std::vector<SolidNavTab> _tabs;
  int _selected;
  SolidNavSelect _onSelected;
  bool _listPages;
  std::function<void()> _onClose;
  SolidNavDrawerHeader _header;
  Gtk::ListBox _list;
  Gtk::Separator _loginDivider{Gtk::ORIENTATION_HORIZONTAL};
  SolidNavDrawerLoginTile _loginTile;
  Gtk::Button _keyTile;
  MarkdownTooltip* _keyTip = nullptr;
  std::vector<Row> _rows;
};

}  // namespace nightdial
