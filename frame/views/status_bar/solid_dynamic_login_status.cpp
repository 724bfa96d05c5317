#include "frame/views/status_bar/solid_dynamic_login_status.h"

#include "platform/start_timing.h"
#include "frame/services/login/current_web_id.h"
#include "frame/services/login/login_announcements.h"
#include "frame/services/login/login_backend_access.h"
#include "frame/services/login/solid_auth_handler.h"
#include "frame/services/login/solid_login_status_notifier.h"
#include "frame/views/status_bar/solid_status_bar.h"
#include "platform/log.h"

namespace nightdial {

SolidDynamicLoginStatus::SolidDynamicLoginStatus(SolidStatusBarConfig config, SolidLoginTap onLoginTap)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), _config(std::move(config)), _onLoginTap(std::move(onLoginTap)) {
  get_accessible()->set_name("Status bar");
  _loginSubscription = SolidLoginStatusNotifier::instance().listen([this] {
    // The last answer wins, whether it is the first check or a change.
    finishCheck(SolidLoginStatusNotifier::instance().webId());
  });
  // A device that never logged in has nothing to check: the bar itself is
  // in the first frame, not a spinner that a turn later makes way for it.
  if (!mayHoldStoredLogin() && !SolidLoginStatusNotifier::instance().secureStoreUnavailable()) {
    _checking = false;
    rebuild();
    return;
  }
  rebuild();
  // A keyring already found unreadable in this run is not asked again: the
  // bar shows why at once and offers to try again.
  if (SolidLoginStatusNotifier::instance().secureStoreUnavailable()) {
    Glib::signal_idle().connect_once([this, alive = _lifetime.token()] {
      if (!alive.expired()) finishCheck(SolidLoginStatusNotifier::instance().webId());
    });
    return;
  }
  loadCurrentWebId(
      WebIdQuery::loggedIn, [this](std::optional<std::string> webId) { finishCheck(std::move(webId)); },
      [this](const WebIdReadError& error) {
        debugLog("SolidDynamicLoginStatus", "Error checking login status: " + error.text);
        // Noting it notifies, which rebuilds the bar with the notice.
        if (error.secureStore) SolidLoginStatusNotifier::instance().noteSecureStoreUnavailable();
        finishCheck(std::nullopt);
      },
      _lifetime.token());
}

SolidDynamicLoginStatus::~SolidDynamicLoginStatus() {
  _loginSubscription.reset();
  _refresh.cancel();
}

namespace {

// Whether two configurations make the same bar. The bar takes its login
// state from this widget's own check, never from `loginStatus`.
bool sameBar(const SolidStatusBarConfig& a, const SolidStatusBarConfig& b) {
  return a.serverInfo == b.serverInfo && a.mediumHeight == b.mediumHeight && a.wideHeight == b.wideHeight &&
         a.contentInsets.left == b.contentInsets.left && a.contentInsets.top == b.contentInsets.top &&
         a.contentInsets.right == b.contentInsets.right && a.contentInsets.bottom == b.contentInsets.bottom;
}

}  // namespace

void SolidDynamicLoginStatus::setConfig(SolidStatusBarConfig config) {
  // The same bar again is not rebuilt: at start the same answer arrives from
  // more than one place, each before the first frame.
  const bool same = _bar != nullptr && sameBar(config, _config);
  _config = std::move(config);
  if (!_checking && !same) rebuild();
}

void SolidDynamicLoginStatus::setNarrow(bool narrow) {
  _narrow = narrow;
  updateVisibility();
}

void SolidDynamicLoginStatus::updateVisibility() { set_visible(_checking || !_narrow); }

void SolidDynamicLoginStatus::finishCheck(std::optional<std::string> webId) {
  const auto& status = SolidLoginStatusNotifier::instance();
  const bool notice = status.secureStoreUnavailable();
  const bool retrying = status.retryingSecureStore();
  if (!_checking && _bar != nullptr && webId == _webId && notice == _notice && retrying == _retrying)
    return;  // the bar already shows it
  _notice = notice;
  _retrying = retrying;
  _webId = std::move(webId);
  _checking = false;
  rebuild();
}

void SolidDynamicLoginStatus::rebuild() {
  const bool hadFocus = _bar && _bar->get_focus_child() != nullptr;
  for (auto* child : get_children()) remove(*child);  // managed: destroyed
  _spinner = nullptr;
  _bar = nullptr;
  if (_checking) {
    _spinner = Gtk::manage(new Gtk::Spinner());
    _spinner->set_size_request(spinnerSize, spinnerSize);
    _spinner->set_halign(Gtk::ALIGN_CENTER);
    _spinner->get_accessible()->set_name("Checking the login");
    pack_start(*_spinner, false, false);
    _spinner->start();
    _spinner->show();
    updateVisibility();
    return;
  }
  SolidStatusBarConfig config = _config;
  const bool hasWebId = _webId && !_webId->empty();
  if (hasWebId) config.serverInfo = SolidServerInfo::fromWebId(*_webId);
  config.loginStatus = SolidLoginStatus{_webId, [this](Gtk::Widget& context) { onLoginTapped(context); }};
  if (_notice && !hasWebId)
    config.notice = SolidStatusNotice{loginMessages::secureStorage,
                                      [] { SolidLoginStatusNotifier::instance().retrySecureStore(); }, _retrying};
  _bar = Gtk::manage(new SolidStatusBar(std::move(config)));
  pack_start(*_bar, false, false);
  _bar->show();
  updateVisibility();
  // A press that changed the state keeps the keyboard on the login state.
  if (hadFocus) _bar->loginButton().grab_focus();
}

void SolidDynamicLoginStatus::onLoginTapped(Gtk::Widget& context) {
  // Whatever the press leads to, the state is read again half a second
  // later while the bar is shown (the handle goes with the bar).
  _refresh = timers().oneShot(refreshDelay, [] { SolidLoginStatusNotifier::instance().refreshStatus(); });
  auto& handler = SolidAuthHandler::instance();
  if (_webId && !_webId->empty()) {
    if (_onLoginTap) {
      _onLoginTap(context);
    } else {
      handler.handleLogout(context);
    }
  } else {
    handler.handleLogin(context);
  }
}

}  // namespace nightdial
