/*
 * Assembles the app's main page: small builder functions each fill one configuration, and the
 * constructor hands them all to a single scaffold. What depends on the login or on the finished
 * window waits for the first onShown, which starts the WebID lookup and queues the reopening of
 * the desktop clock. Both callbacks are tied to the page's lifetime token, since either may come
 * after the page is gone.
 */
#include "app/home.h"

#include "app/constants/app_constants.h"
#include "app/constants/app_settings.h"
#include "app/constants/assets.h"
#include "app/screens/clock_screen.h"
#include "app/screens/desktop_clock.h"
#include "app/screens/display_screen.h"
#include "app/screens/fullscreen_clock.h"
#include "app/services/desktop_window.h"
#include "frame/services/login/current_web_id.h"
#include "frame/views/scaffold/solid_scaffold.h"
#include "platform/log.h"

namespace nightdial {
namespace {

SolidAboutConfig aboutConfig() {
  SolidAboutConfig about;
  about.applicationName = appTitleLines();
  about.applicationIcon = appIconResource;
  about.applicationIconSize = 64;
  about.applicationLegalese = appSettings::legalese();
  // Starting from a std::string makes the whole chain string concatenation. Each address appears
  // twice, as the link's visible text and as its target.
  about.text = std::string(Home::aboutIntro) + appSettings::creditText() + "\n\n**Source code:** [" +
               appSettings::sourceCodeUrl() + "](" + appSettings::sourceCodeUrl() + ")\n\n**Author:** [" +
               appSettings::authorUrl() + "](" + appSettings::authorUrl() + ")\n";
  return about;
}

SolidAppBarConfig appBarConfig() {
  SolidAppBarConfig bar;
  bar.title = "Nightdial";
  bar.actions = {
      SolidAppBarAction{"fullscreen", Home::fullscreenTooltip,
                        [](Gtk::Widget& context) { FullscreenClock::open(context); }, "Fullscreen"},
      SolidAppBarAction{"desktop_windows_outlined", Home::desktopClockTooltip,
                        [](Gtk::Widget& context) { DesktopClock::open(context); }, "Desktop Clock"},
  };
  bar.versionConfig.changelogUrl = appSettings::changelogUrl();
  bar.narrowScreenThreshold = 600;
  return bar;
}

SolidThemeToggleConfig themeToggleConfig() {
  // The app's choices for its theme toggle: on, with an animated icon, on
  // narrow and wide windows; every other choice keeps its default.
  SolidThemeToggleConfig toggle;
  toggle.enabled = true;
  toggle.animateIcon = true;
  toggle.showOnNarrow = true;
  toggle.showOnWide = true;
  return toggle;
}

}  // namespace

Home::Home() {
  // Pages are given as factories, so none is built here. The casts give both lambdas the return
  // type Gtk::Widget*.
  std::vector<SolidMenuItem> menu = {
      {"Clock", "access_time", [] { return static_cast<Gtk::Widget*>(Gtk::manage(new ClockScreen())); },
       clockTooltip},
      {"Display", "tune", [] { return static_cast<Gtk::Widget*>(Gtk::manage(new DisplayScreen())); },
       displayTooltip},
  };
  // The WebID is still empty at this point, so the status bar starts without a server until
  // _loadWebId replaces its configuration.
  _scaffold = Gtk::manage(new SolidScaffold(std::move(menu), appBarConfig(), statusBarConfig(_webId),
                                            themeToggleConfig(), aboutConfig()));
  _box.pack_start(*_scaffold, Gtk::PACK_EXPAND_WIDGET);
  _box.show_all();
}

Home::~Home() = default;

SolidStatusBarConfig Home::statusBarConfig(const std::optional<std::string>& webId) {
  SolidStatusBarConfig config;
  // Without a WebID the server information keeps its default, while the login status below is
  // still told that there is none.
  if (webId) config.serverInfo = SolidServerInfo::fromWebId(*webId);
  config.loginStatus.webId = webId;
  config.mediumHeight = 56;
  config.wideHeight = 40;
  config.contentInsets = SolidStatusBarInsets{16, 0, 16, 0};
  return config;
}

void Home::onShown() {
  // The page can be shown again, for instance after a page pushed over it is popped; the lookup
  // and the reopening must not repeat then.
  if (_shownOnce) return;
  _shownOnce = true;
  _loadWebId();
  // The desktop clock reopens once the window's widget tree is complete.
  Glib::signal_idle().connect_once([alive = _lifetime.token(), this] {
    // The token is checked before anything is reached through this, because the page may be
    // destroyed before the idle callback runs.
    if (!alive.expired()) _reopenDesktopClock();
  });
}

void Home::_loadWebId() {
  loadCurrentWebId(
      WebIdQuery::stored,
      [this](std::optional<std::string> webId) {
        // Stored first, so that webId() and the status bar built from it agree.
        _webId = std::move(webId);
        _scaffold->setStatusBarConfig(statusBarConfig(_webId));
      },
      [](const std::string& error) { debugLog("Home", "_loadWebId: " + error); }, _lifetime.token());
}

void Home::_reopenDesktopClock() {
  // Closing the program with the desktop clock open skips DesktopWindow::leave, so the flag is
  // still on at the next start. DesktopClock::open finds the navigator through _box and only logs
  // if there is none.
  if (DesktopWindow::wasOn()) DesktopClock::open(_box);
}

}  // namespace nightdial
