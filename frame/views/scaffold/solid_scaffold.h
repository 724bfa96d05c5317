#pragma once

#include <gtkmm.h>

#include <optional>
#include <string>
#include <vector>

#include "frame/views/about/solid_about_config.h"
#include "frame/views/app_bar/solid_app_bar_config.h"
#include "frame/views/scaffold/solid_menu_item.h"
#include "frame/views/status_bar/solid_status_bar_config.h"
#include "frame/views/theme/solid_theme_toggle_config.h"
#include "platform/async.h"
#include "platform/notifier.h"

namespace nightdial {

class SolidAppBar;
class SolidNavBar;
class SolidNavDrawer;
class SolidDynamicLoginStatus;

/// The frame every page of the app lives in: the app bar across the top, a
/// one-pixel divider, and the selected page. How the pages are reached
/// follows the width the scaffold is given: from `narrowScreenThreshold`
/// (600) up a navigation rail at the left; below it the drawer, opened by
/// the app bar's menu button, and, when the user keeps the menu at the
/// bottom (the default), a bottom navigation bar instead of the drawer's
/// page list. The selected page is remembered across starts and survives
/// every change of width.
///
/// Each page is made from its item's `child` once, when it is first shown,
/// and kept in a Gtk::Stack for the scaffold's life; pages not shown are
/// unmapped (their tickers stop).
///
/// The bar is rebuilt when the width class, the theme mode, the desktop's
/// brightness or the frame preferences change, always on a later turn of
/// the main loop, after the frame being drawn, never in the middle of a
/// build or of the handler of one of the bar's own buttons.
///
/// Along the bottom sits the status bar (from 600 wide) above the bottom
/// navigation bar. The scaffold reads the current login's WebID at start
/// and follows the login status from then on: the drawer's header and login
/// tile show it, and the app bar's menu lines turn wavy while someone is
/// logged in.
class SolidScaffold : public Gtk::Overlay {
 public:
  SolidScaffold(std::vector<SolidMenuItem> menu, SolidAppBarConfig appBar, SolidStatusBarConfig statusBar,
                SolidThemeToggleConfig themeToggle, SolidAboutConfig aboutConfig, double narrowScreenThreshold = 600);
  /// A scaffold whose status bar shows no server until someone logs in.
  SolidScaffold(std::vector<SolidMenuItem> menu, SolidAppBarConfig appBar, SolidThemeToggleConfig themeToggle,
                SolidAboutConfig aboutConfig, double narrowScreenThreshold = 600);
  ~SolidScaffold() override;

  SolidScaffold(const SolidScaffold&) = delete;
  SolidScaffold& operator=(const SolidScaffold&) = delete;

  /// Makes `index` the shown page and remembers it. The rail, the bottom
  /// bar and the drawer call it; an index that names no page is ignored.
  void onMenuSelected(int index);
  int selectedIndex() const { return _selected; }

  /// The width class of the last allocation (wide until the first).
  bool isNarrow() const { return _narrow; }
  /// Whether the pages sit in the bottom navigation bar.
  bool menuAtBottom() const;

  /// The parts shown now (null when absent in this width class).
  SolidAppBar* appBar() const { return _appBar; }
  SolidNavBar* navBar() const { return _rail; }
  SolidNavBar* bottomBar() const { return _bottomBar; }
  SolidNavDrawer* drawer() const { return _drawer; }
  Gtk::Stack& pageStack() { return _pages; }
  Gtk::Separator& divider() { return _divider; }
  SolidDynamicLoginStatus& statusBar() const { return *_statusBar; }
  /// The area below the body: the status bar, then the bottom bar.
  Gtk::Box& bottomArea() { return _bottomSlot; }
  /// Hands the status bar a new configuration (the app's server once it
  /// knows the WebID).
  void setStatusBarConfig(SolidStatusBarConfig config);
  /// The current login's WebID as the scaffold knows it.
  const std::optional<std::string>& currentWebId() const { return _currentWebId; }
  /// The page widget of `index` once it has been made, else null.
  Gtk::Widget* page(int index) const;

  /// Opens and closes the drawer (narrow windows only).
  void openDrawer();
  void closeDrawer();
  bool drawerOpen() const;

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_key_press_event(GdkEventKey* event) override;
  void on_map() override;

 private:
  void scheduleRebuild(bool bar, bool navigation);
  void runRebuild();
  void rebuildAppBar();
  void rebuildNavigation();
  void showPage(int index);
  double offeredWidth() const;
  void loadCurrentWebId();
  void setCurrentWebId(std::optional<std::string> webId);
  /// The drawer's width: 304, less on windows too narrow to leave 56 of
  /// the page beside it.
  int drawerWidth() const;

  std::vector<SolidMenuItem> _menu;
  SolidAppBarConfig _appBarConfig;
  SolidThemeToggleConfig _themeToggle;
  SolidAboutConfig _aboutConfig;
  double _threshold;

  int _selected = 0;
  bool _narrow = false;
  int _width = -1;

  Gtk::Box _column{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box _barSlot{Gtk::ORIENTATION_VERTICAL};
  Gtk::Separator _divider{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Box _body{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Stack _pages;
  Gtk::Box _bottomSlot{Gtk::ORIENTATION_VERTICAL};
  Gtk::EventBox _scrim;
  Gtk::Revealer _drawerRevealer;

  SolidAppBar* _appBar = nullptr;
  SolidNavBar* _rail = nullptr;
  SolidNavBar* _bottomBar = nullptr;
  SolidNavDrawer* _drawer = nullptr;
  SolidDynamicLoginStatus* _statusBar = nullptr;
  std::optional<std::string> _currentWebId;
  bool _mappedOnce = false;
  std::vector<Gtk::Widget*> _pageWidgets;

  bool _pendingBar = false;
  bool _pendingNavigation = false;
  sigc::connection _rebuildIdle;
  sigc::connection _firstDraw;
  Subscription _themeSubscription;
  Subscription _prefsSubscription;
  Subscription _brightnessSubscription;
  Subscription _loginSubscription;
  Lifetime _lifetime;
};

}  // namespace nightdial
