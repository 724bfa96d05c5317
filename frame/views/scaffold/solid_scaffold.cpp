#include "frame/views/scaffold/solid_scaffold.h"

#include <algorithm>
#include <string>

#include "frame/services/login/current_web_id.h"
#include "frame/services/login/login_backend_access.h"
#include "frame/services/login/solid_auth_handler.h"
#include "frame/services/login/solid_login_status_notifier.h"
#include "frame/services/login/stored_login_restore.h"
#include "frame/services/profile/solid_profile_service.h"
#include "frame/services/solid_preferences.h"
#include "frame/views/app_bar/solid_app_bar.h"
#include "frame/views/app_bar/solid_scaffold_app_bar_builder.h"
#include "frame/views/scaffold/solid_nav_bar.h"
#include "frame/views/scaffold/solid_nav_drawer.h"
#include "frame/views/scaffold/solid_nav_tab.h"
#include "frame/views/scaffold/solid_scaffold_last_index.h"
#include "frame/views/status_bar/solid_dynamic_login_status.h"
#include "frame/views/theme/solid_theme_notifier.h"
#include "frame/views/theme/style_classes.h"
#include "platform/desktop_brightness.h"
#include "platform/log.h"
#include "platform/package_info.h"
#include "pod/key_status/security_key_notifier.h"

namespace nightdial {
namespace {

/// How far the drawer leaves the page visible at its right on the
/// narrowest windows.
constexpr int drawerMinGap = 56;

template <class W>
void destroyManaged(W*& widget) {
  if (widget == nullptr) return;
  // Removing a managed widget from its parent destroys it.
  if (auto* parent = widget->get_parent()) {
    if (auto* container = dynamic_cast<Gtk::Container*>(parent)) container->remove(*widget);
  } else {
    delete widget;
  }
  widget = nullptr;
}

}  // namespace

SolidScaffold::SolidScaffold(std::vector<SolidMenuItem> menu, SolidAppBarConfig appBar,
                             SolidThemeToggleConfig themeToggle, SolidAboutConfig aboutConfig,
                             double narrowScreenThreshold)
    : SolidScaffold(std::move(menu), std::move(appBar), SolidStatusBarConfig{}, themeToggle, std::move(aboutConfig),
                    narrowScreenThreshold) {}

SolidScaffold::SolidScaffold(std::vector<SolidMenuItem> menu, SolidAppBarConfig appBar, SolidStatusBarConfig statusBar,
                             SolidThemeToggleConfig themeToggle, SolidAboutConfig aboutConfig,
                             double narrowScreenThreshold)
    : _menu(std::move(menu)),
      _appBarConfig(std::move(appBar)),
      _themeToggle(themeToggle),
      _aboutConfig(std::move(aboutConfig)),
      _threshold(narrowScreenThreshold),
      _pageWidgets(_menu.size(), nullptr) {
  get_style_context()->add_class("nightdial-scaffold");
  _column.get_style_context()->add_class("background");
  add(_column);

  _column.pack_start(_barSlot, false, false);
  _divider.get_style_context()->add_class(styleClass::bodyDivider);
  _column.pack_start(_divider, false, false);
  _pages.set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
  _pages.set_hhomogeneous(false);
  _pages.set_vhomogeneous(false);
  _body.pack_end(_pages, true, true);
  _column.pack_start(_body, true, true);
  _column.pack_start(_bottomSlot, false, false);
  // The status bar first, the bottom navigation bar (when there is one)
  // below it.
  auto tap = statusBar.loginStatus.onTap;
  _statusBar = Gtk::manage(new SolidDynamicLoginStatus(std::move(statusBar), std::move(tap)));
  _bottomSlot.pack_start(*_statusBar, false, false);

  // The drawer slides over everything from the left; the dimmed layer
  // behind it closes it on a click.
  _scrim.set_visible_window(true);
  _scrim.get_style_context()->add_class(styleClass::scrim);
  _scrim.add_events(Gdk::BUTTON_PRESS_MASK);
  _scrim.signal_button_press_event().connect([this](GdkEventButton*) {
    closeDrawer();
    return true;
  });
  _scrim.set_no_show_all(true);
  add_overlay(_scrim);
  _drawerRevealer.set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_SLIDE_RIGHT);
  _drawerRevealer.set_transition_duration(200);
  _drawerRevealer.set_halign(Gtk::ALIGN_START);
  _drawerRevealer.set_valign(Gtk::ALIGN_FILL);
  _drawerRevealer.set_no_show_all(true);
  _drawerRevealer.property_child_revealed().signal_changed().connect([this] {
    if (!_drawerRevealer.get_child_revealed() && !_drawerRevealer.get_reveal_child()) _drawerRevealer.hide();
  });
  add_overlay(_drawerRevealer);

  // The store keeps its values in memory, so the remembered page is known
  // before anything is shown.
  if (auto remembered = SolidScaffoldLastIndex::load(static_cast<int>(_menu.size()))) _selected = *remembered;

  solidPreferencesNotifier().initialize();
  solidThemeNotifier().initialize();
  _themeSubscription = solidThemeNotifier().listen([this] { scheduleRebuild(true, false); });
  _brightnessSubscription = desktopBrightness().listen([this] { scheduleRebuild(true, false); });
  // A change of the preferences is applied after the frame being drawn.
  _prefsSubscription = solidPreferencesNotifier().listen([this] { scheduleRebuild(true, true); });
  // The app bar follows the login status; the drawer shows its user.
  _loginSubscription = SolidLoginStatusNotifier::instance().listen(
      [this] {
        setCurrentWebId(SolidLoginStatusNotifier::instance().webId());
        scheduleRebuild(true, false);
        SolidProfileService::instance().loadProfile(/*ifOwnerChanged=*/true);
      });

  rebuildAppBar();
  rebuildNavigation();
  if (_selected < static_cast<int>(_menu.size())) showPage(_selected);
  show_all();
  loadCurrentWebId();
  SolidProfileService::instance().loadProfile();
}

SolidScaffold::~SolidScaffold() {
  _rebuildIdle.disconnect();
  _firstDraw.disconnect();
  _themeSubscription.reset();
  _brightnessSubscription.reset();
  _prefsSubscription.reset();
  _loginSubscription.reset();
}

void SolidScaffold::setStatusBarConfig(SolidStatusBarConfig config) {
  _statusBar->setConfig(std::move(config));
}

void SolidScaffold::loadCurrentWebId() {
  nightdial::loadCurrentWebId(
      WebIdQuery::loggedIn, [this](std::optional<std::string> webId) { setCurrentWebId(std::move(webId)); },
      [this](const std::string& error) {
        debugLog("SolidScaffold", "Error loading current webId: " + error);
        setCurrentWebId(std::nullopt);
      },
      _lifetime.token());
}

void SolidScaffold::setCurrentWebId(std::optional<std::string> webId) {
  if (webId && webId->empty()) webId.reset();
  if (webId == _currentWebId) return;
  _currentWebId = std::move(webId);
  if (_drawer) _drawer->setUserInfo(_currentWebId);
  scheduleRebuild(true, false);
}

void SolidScaffold::on_map() {
  Gtk::Overlay::on_map();
  if (_mappedOnce) return;
  _mappedOnce = true;
  // After the first frame the login status is read once more, so that the
  // app bar shows who is logged in.
  Glib::signal_idle().connect_once([alive = _lifetime.token()] {
    if (!alive.expired()) SolidLoginStatusNotifier::instance().refreshStatus();
  });
  // Once the first frame has been drawn, the security key status is
  // determined, on a device that may hold a login at all: one that never
  // logged in neither loads the login side nor asks the keyring for it.
  if (!mayHoldStoredLogin()) return;
  _firstDraw = signal_draw().connect(
      [this](const Cairo::RefPtr<Cairo::Context>&) {
        _firstDraw.disconnect();
        // A restore still running behind the app asks for it when it ends.
        Glib::signal_idle().connect_once([alive = _lifetime.token()] {
          if (!alive.expired() && mayHoldStoredLogin() && !startupRestorePending())
            SecurityKeyNotifier::instance().refreshStatus();
        });
        return false;
      },
      true);
}

bool SolidScaffold::menuAtBottom() const {
  return _narrow && !_menu.empty() && solidPreferencesNotifier().menuInBottomBarForScaffold();
}

double SolidScaffold::offeredWidth() const {
  // Until the first allocation the scaffold takes itself to be just wide.
  return _width >= 0 ? _width : _threshold;
}

Gtk::Widget* SolidScaffold::page(int index) const {
  if (index < 0 || index >= static_cast<int>(_pageWidgets.size())) return nullptr;
  return _pageWidgets[index];
}

void SolidScaffold::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Overlay::on_size_allocate(allocation);
  _width = allocation.get_width();
  const bool narrow = _width < _threshold;
  // Children cannot be swapped or resized in the middle of an allocation:
  // the new layout is made on the next turn and allocated in the next frame.
  if (narrow != _narrow) {
    scheduleRebuild(true, true);
  } else if (_drawer) {
    int requested = 0, unused = 0;
    _drawer->get_size_request(requested, unused);
    if (requested != drawerWidth()) scheduleRebuild(false, false);
  }
}

int SolidScaffold::drawerWidth() const {
  return std::clamp(static_cast<int>(offeredWidth()) - drawerMinGap, 0, SolidNavDrawer::maxWidth);
}

void SolidScaffold::scheduleRebuild(bool bar, bool navigation) {
  _pendingBar = _pendingBar || bar;
  _pendingNavigation = _pendingNavigation || navigation;
  if (_rebuildIdle.connected()) return;
  _rebuildIdle = Glib::signal_idle().connect(
      [this] {
        runRebuild();
        return false;
      },
      Glib::PRIORITY_DEFAULT_IDLE);
}

void SolidScaffold::runRebuild() {
  const bool narrow = _width >= 0 && _width < _threshold;
  const bool flipped = narrow != _narrow;
  _narrow = narrow;
  const bool bar = _pendingBar || flipped;
  const bool navigation = _pendingNavigation || flipped;
  _pendingBar = _pendingNavigation = false;
  if (bar) rebuildAppBar();
  if (navigation) rebuildNavigation();
  _statusBar->setNarrow(_narrow);
  if (_drawer) _drawer->set_size_request(drawerWidth(), -1);
}

void SolidScaffold::rebuildAppBar() {
  const bool hadFocus = _appBar && _appBar->get_focus_child() != nullptr;
  destroyManaged(_appBar);
  _appBar = SolidScaffoldAppBarBuilder::buildAppBar(
      *this, _appBarConfig, solidThemeNotifier().themeMode(), [] { solidThemeNotifier().toggleTheme(); },
      _aboutConfig, offeredWidth(), [this] { openDrawer(); });
  _barSlot.pack_start(*_appBar, false, false);
  _appBar->show();
  // A rebuild after a press of one of the bar's buttons (the theme toggle)
  // keeps the keyboard in the bar.
  if (hadFocus) {
    if (auto* item = _appBar->trailingItem("theme_toggle")) {
      // The button itself, inside its tooltip wrapper.
      auto* bin = dynamic_cast<Gtk::Bin*>(item);
      (bin && bin->get_child() && !dynamic_cast<Gtk::Button*>(item) ? bin->get_child() : item)->grab_focus();
    } else if (auto* menu = _appBar->menuButton()) {
      menu->grab_focus();
    }
  }
}

void SolidScaffold::rebuildNavigation() {
  const auto tabs = SolidNavTab::fromMenu(_menu);
  const auto select = [this](int index) { onMenuSelected(index); };
  const bool hasPages = _selected >= 0 && _selected < static_cast<int>(_menu.size());
  // Without a page to show the body is empty: no rail, no divider, no page.
  _divider.set_visible(hasPages);
  _body.set_visible(hasPages);

  const bool wantRail = !_narrow && hasPages;
  if (wantRail && !_rail) {
    _rail = Gtk::manage(new SolidNavBar(SolidNavBar::Layout::rail, tabs, _selected, select));
    _body.pack_start(*_rail, false, false);
  } else if (!wantRail) {
    destroyManaged(_rail);
  }

  destroyManaged(_bottomBar);
  if (menuAtBottom()) {
    _bottomBar = Gtk::manage(new SolidNavBar(SolidNavBar::Layout::bottom, tabs, _selected, select));
    _bottomSlot.pack_start(*_bottomBar, false, false);
  }

  const bool wasOpen = drawerOpen();
  if (_drawer) {
    _drawerRevealer.set_reveal_child(false);
    _drawerRevealer.hide();
    _scrim.hide();
    destroyManaged(_drawer);
  }
  if (_narrow) {
    _drawer = Gtk::manage(new SolidNavDrawer(tabs, _selected, select, !menuAtBottom(), [this] { closeDrawer(); }));
    _drawer->setUserInfo(_currentWebId);
    _drawer->header().setVersion(packageInfo().version, _appBarConfig.versionConfig.changelogUrl);
    _drawer->setLoginAction([](Gtk::Widget& asked) { SolidAuthHandler::instance().handleAuthAction(asked); });
    _drawer->set_size_request(drawerWidth(), -1);
    _drawerRevealer.add(*_drawer);
    // A drawer open while the preferences changed stays open.
    if (wasOpen) openDrawer();
  }
}

void SolidScaffold::showPage(int index) {
  if (index < 0 || index >= static_cast<int>(_menu.size())) return;
  auto& widget = _pageWidgets[index];
  if (widget == nullptr) {
    const auto& factory = _menu[index].child;
    widget = factory ? factory() : nullptr;
    if (widget == nullptr) {
      debugLog("SolidScaffold", "page " + std::to_string(index) + " (" + _menu[index].title + ") made no widget");
      widget = Gtk::manage(new Gtk::Box());
    }
    _pages.add(*widget, "page" + std::to_string(index));
    widget->show();
  }
  _pages.set_visible_child(*widget);
}

void SolidScaffold::onMenuSelected(int index) {
  if (index < 0 || index >= static_cast<int>(_menu.size())) {
    debugLog("SolidScaffold", "onMenuSelected: no page " + std::to_string(index));
    return;
  }
  _selected = index;
  if (_rail) _rail->setSelectedIndex(index);
  if (_bottomBar) _bottomBar->setSelectedIndex(index);
  if (_drawer) _drawer->setSelectedIndex(index);
  showPage(index);
  SolidScaffoldLastIndex::save(index);
}

void SolidScaffold::openDrawer() {
  if (!_drawer) return;
  _scrim.show();
  _drawerRevealer.show();
  _drawer->show();
  _drawerRevealer.set_reveal_child(true);
  _drawer->focusFirst();
}

void SolidScaffold::closeDrawer() {
  if (!_drawer || !_drawerRevealer.get_reveal_child()) return;
  _drawerRevealer.set_reveal_child(false);
  _scrim.hide();
  if (_appBar && _appBar->menuButton()) _appBar->menuButton()->grab_focus();
}

bool SolidScaffold::drawerOpen() const { return _drawer && _drawerRevealer.get_reveal_child(); }

bool SolidScaffold::on_key_press_event(GdkEventKey* event) {
  if (event->keyval == GDK_KEY_Escape && drawerOpen()) {
    closeDrawer();
    return true;
  }
  return Gtk::Overlay::on_key_press_event(event);
}

}  // namespace nightdial
