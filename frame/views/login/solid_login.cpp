#include "frame/views/login/solid_login.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>

#include "frame/views/account/account_popups.h"
#include "frame/services/login/login_backend_access.h"
#include "frame/services/login/solid_auth_handler.h"
#include "frame/services/login/solid_login_actions.h"
#include "frame/services/login/solid_login_auth_handler.h"
#include "frame/services/login/solid_login_status_notifier.h"
#include "frame/services/login/solid_skip_login.h"
#include "frame/services/login/stored_login_restore.h"
#include "frame/views/animation_dialog.h"
#include "frame/views/focus_in_view.h"
#include "frame/views/focus_order.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/login/login_behind_child.h"
#include "frame/views/login/login_image_assets.h"
#include "frame/views/login/pod_button.h"
#include "frame/views/login/secure_storage_error_dialog.h"
#include "frame/views/login/solid_default_login.h"
#include "frame/views/login/solid_server_field.h"
#include "frame/views/markdown_tooltip.h"
#include "frame/views/snack_bar.h"
#include "frame/views/theme/login_screen_style.h"
#include "frame/views/theme/solid_theme_notifier.h"
#include "frame/views/theme/solid_theme_toggle_helpers.h"
#include "frame/views/theme/theme_style_sheet.h"
#include "frame/base/theme_mode.h"
#include "platform/async.h"
#include "platform/desktop_brightness.h"
#include "platform/log.h"
#include "platform/login_settings.h"
#include "platform/package_info.h"
#include "platform/services.h"
#include "platform/trim.h"
#include "platform/url.h"
#include "platform/url_launcher.h"

namespace nightdial {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The frame's own pictures, used when the app's are missing.
// The loading animation of the busy dialog while a login or Continue runs.
constexpr int busyDialogAnimation = 7;
// The frame's own pictures, used when the app's are missing.
constexpr const char* frameImage = "assets/images/app_image.jpg";
constexpr const char* frameLogo = "assets/images/app_icon.png";
constexpr int logoWidth = 200;
// Room around the card for its shadow.
constexpr int shadowRoom = 16;

// Hands the login screen's values to the frame's login handler, so that it
// can build an equivalent page after a logout.
void configureAuthHandler(const SolidLoginConfig& config) {
  // The look goes to SolidDefaultLogin and the other values to the handler's configuration; the
  // registered builder joins the two when it makes a page.
  SolidDefaultLogin::registerWithAuthHandler();
  SolidDefaultLogin::keepLook(config);
  SolidAuthHandlerConfig handler;
  handler.appName = config.appDirectory;
  handler.title = config.title;
  handler.defaultServer = config.defaultServer;
  handler.link = config.link;
  handler.clientId = config.clientIdDocumentUrl;
  handler.redirectUris = config.redirectUris;
  handler.child = config.child;
  handler.continueVisible = config.continueButtonStyle.visible;
  SolidAuthHandler::instance().autoConfigureFromLogin(std::move(handler));
}

// An unreadable preference counts as not skipping, so the login screen is shown.
bool readSkip(const SolidLoginConfig& config) {
  try {
    return SolidSkipLogin::atStartup(config.skipLoginByDefault, config.continueButtonStyle.visible);
  } catch (const std::exception& error) {
    debugLog("SolidLogin", std::string("[SolidLogin] could not read the skip preference: ") + error.what());
    return false;
  }
}

}  // namespace

std::unique_ptr<Page> SolidLogin::startPage(SolidLoginConfig config) {
  configureAuthHandler(config);
  const bool skip = readSkip(config);
  // A device that never logged in has no session to restore or to clear:
  // skipping needs nothing from the login side.
  // With a stored login, the clock shows as fast all the same: the login is
  // restored and the Pod checked behind it.
  if (skip && config.child) {
    if (auto child = config.child()) {
      if (mayHoldStoredLogin()) startBehindChild(*child, config);
      return child;
    }
  }
  return std::make_unique<SolidLogin>(std::move(config), skip);
}

SolidLogin::SolidLogin(SolidLoginConfig config, std::optional<bool> startupSkip)
    : _config(std::move(config)), _startupSkip(startupSkip) {
  configureAuthHandler(_config);

  _root.set_name("solid-login");
  _root.set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
  _spinner.set_size_request(36, 36);
  _spinner.set_halign(Gtk::ALIGN_CENTER);
  _spinner.set_valign(Gtk::ALIGN_CENTER);
  _spinner.set_vexpand(true);
  _spinner.get_accessible()->set_name("Loading");
  _spinner.start();
  _progressPage.get_style_context()->add_class(loginScreenClass::progress);
  _progressPage.pack_start(_spinner, Gtk::PACK_EXPAND_WIDGET);
  _root.add(_progressPage, "progress");

  // The look follows the theme mode and the desktop's brightness.
  _modeSubscription = solidThemeNotifier().listen([this] { applyColours(); });
  _brightnessSubscription = desktopBrightness().listen([this] { applyColours(); });
  solidThemeNotifier().initialize([this, alive = _lifetime.token()] {
    if (!alive.expired()) applyColours();
  });

  // Stay signed in, the pictures, and a session the last login asked to
  // forget.
  _staySignedIn = SolidLoginAuthHandler::getStaySignedIn();
  _backgroundImage = resolveImageAsset(_config.image, frameImage);
  _logoImage = resolveImageAsset(_config.logo, frameLogo);
  _imagesResolved = true;
  SolidLoginAuthHandler::clearSessionIfRequired([this, alive = _lifetime.token()] {
    if (alive.expired()) return;
    _sessionCleared = true;
    if (_shown && !_startUpRun) startUp();
  });

  // The version line.
  _appVersion = packageInfo().version;

  buildPanel();
  _root.add(_screen, "screen");
  _root.show_all();
  _root.set_visible_child(_progressPage);
  _root.signal_key_press_event().connect(sigc::mem_fun(*this, &SolidLogin::onKey), false);

  // The login side prepares the login in the background, when it may be
  // needed: a device that never logged in and skips the screen leaves it
  // unloaded.
  if (!(_startupSkip.value_or(false) && !mayHoldStoredLogin()))
    prewarmLoginSide(_config.clientIdDocumentUrl, _config.redirectUris);
  applyColours();
  refreshView();
}

SolidLogin::~SolidLogin() = default;

void SolidLogin::onShown() {
  // Recorded even when start-up can't run yet, because the session-clearing callback tests it.
  _shown = true;
  // After the first frame.
  if (_startUpRun) return;
  Glib::signal_idle().connect_once([this, alive = _lifetime.token()] {
    // Everything is tested again on the idle turn: the page may have gone, or the clearing may
    // have ended and run start-up meanwhile. If the clearing is still under way, its callback
    // starts things later.
    if (alive.expired() || _startUpRun || !_sessionCleared) return;
    startUp();
  });
}

void SolidLogin::buildPanel() {
  _screen.set_name("solid-login-screen");
  _screen.set_above_child(false);
  _screen.add_events(Gdk::BUTTON_PRESS_MASK);
  // A tap outside every control hides the message.
  _screen.signal_button_press_event().connect([this](GdkEventButton*) {
    hideSnackBar(_root);
    return false;
  });
  _screen.add(_layers);

  _picture.set_name("login-picture");
  _picture.set_hexpand(true);
  _picture.set_vexpand(true);
  _picture.signal_draw().connect(sigc::mem_fun(*this, &SolidLogin::drawPicture));
  _layers.add(_picture);
  _layers.signal_get_child_position().connect(sigc::mem_fun(*this, &SolidLogin::onGetChildPosition), false);

  // The card in a vertical scroll view.
  _cardScroller.set_name("login-card-scroller");
  _cardScroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // A scroll bar that stays shown while the card is taller than the window
  // (at the default 900 × 600 "Stay signed in" is below the edge): an
  // overlay bar shows only once the pointer moves over it. The control
  // that takes the focus is scrolled whole into view.
  _cardScroller.set_overlay_scrolling(false);
  keepFocusInView(_cardScroller);
  _card.set_name("login-card");
  _card.get_style_context()->add_class(loginScreenClass::card);
  _card.set_valign(Gtk::ALIGN_CENTER);
  _card.set_margin_top(shadowRoom);
  _card.set_margin_bottom(shadowRoom);
  _card.set_margin_start(shadowRoom);
  _card.set_margin_end(shadowRoom);
  _panel.set_name("login-panel");
  _panel.get_style_context()->add_class(loginScreenClass::panel);
  _panel.set_size_request(-1, 500);
  _card.pack_start(_panel, Gtk::PACK_EXPAND_WIDGET);
  _cardScroller.add(_card);
  // Only the card shows: the scroll view and its viewport are see-through.
  _cardScroller.get_style_context()->add_class(loginScreenClass::seeThrough);
  if (auto* viewport = _cardScroller.get_child()) viewport->get_style_context()->add_class(loginScreenClass::seeThrough);
  _layers.add_overlay(_cardScroller);

  // The logo, 200 wide.
  if (_logoImage) {
    const int height = std::max(1, _logoImage->get_height() * logoWidth / std::max(1, _logoImage->get_width()));
    _logo.set(_logoImage->scale_simple(logoWidth, height, Gdk::INTERP_BILINEAR));
  }
  _logo.set_halign(Gtk::ALIGN_CENTER);
  _logo.get_accessible()->set_name("Logo");
  _panel.pack_start(_logo, Gtk::PACK_SHRINK);
  _divider.get_style_context()->add_class(loginScreenClass::divider);
  _divider.set_margin_top(6);
  _divider.set_margin_bottom(6);
  _panel.pack_start(_divider, Gtk::PACK_SHRINK);

  _title.set_text(_config.title);
  _title.get_style_context()->add_class(loginScreenClass::title);
  _title.set_justify(Gtk::JUSTIFY_CENTER);
  _title.set_line_wrap(true);
  _title.set_halign(Gtk::ALIGN_CENTER);
  _title.set_margin_top(50);
  _panel.pack_start(_title, Gtk::PACK_SHRINK);

  _server = Gtk::make_managed<SolidServerField>(_config.defaultServer, settings::knownServers(), [this] { login(); });
  _server->set_margin_top(20);
  _panel.pack_start(*_server, Gtk::PACK_SHRINK);

  // The buttons, two to a row: Login, Continue when shown, Register.
  _buttons.set_name("login-buttons");
  _buttons.set_row_spacing(15);
  _buttons.set_column_spacing(15);
  _buttons.set_column_homogeneous(true);
  _buttons.set_margin_top(20);
  _login = Gtk::make_managed<PodButton>(_config.loginButtonStyle, [this] { login(); });
  std::vector<PodButton*> shown{_login};
  if (_config.continueButtonStyle.visible) {
    _continue = Gtk::make_managed<PodButton>(_config.continueButtonStyle, [this] { performContinue(); });
    shown.push_back(_continue);
  }
  _register = Gtk::make_managed<PodButton>(_config.registerButtonStyle, [this] { registerAccount(); });
  shown.push_back(_register);
  for (std::size_t i = 0; i < shown.size(); ++i)
    _buttons.attach(shown[i]->withTooltip(), static_cast<int>(i % 2), static_cast<int>(i / 2));
  if (shown.size() % 2 == 1) {
    // An odd last button shares its row with an empty slot.
    auto* slot = Gtk::make_managed<Gtk::Box>();
    slot->set_name("empty-slot");
    slot->set_hexpand(true);
    _buttons.attach(*slot, 1, static_cast<int>(shown.size() / 2));
  }
  _panel.pack_start(_buttons, Gtk::PACK_SHRINK);

  // "Stay signed in" and "Try another WebID", side by side, wrapping.
  _stayLabel.set_text("Stay signed in");
  _stayLabel.get_style_context()->add_class(loginScreenClass::option);
  _stay.add(_stayLabel);
  _stay.set_active(_staySignedIn);
  _stay.get_accessible()->set_name("Stay signed in");
  _stay.signal_toggled().connect([this] {
    _staySignedIn = _stay.get_active();
    SolidLoginAuthHandler::setStaySignedIn(_staySignedIn);
  });
  _tryAnotherLabel.set_markup("<u>Try another WebID</u>");
  _tryAnotherLabel.get_style_context()->add_class(loginScreenClass::option);
  _tryAnotherLabel.get_style_context()->add_class(loginScreenClass::tryAnother);
  _tryAnother.add(_tryAnotherLabel);
  _tryAnother.set_relief(Gtk::RELIEF_NONE);
  _tryAnother.get_accessible()->set_name("Try another WebID");
  _tryAnother.signal_clicked().connect([this] { tryAnotherAccount(); });
  _extras.set_selection_mode(Gtk::SELECTION_NONE);
  // Across the whole line: a centred flow box is given only one child's
  // width and would always wrap.
  _extras.set_halign(Gtk::ALIGN_FILL);
  _extras.set_homogeneous(true);
  _extras.set_max_children_per_line(2);
  _extras.set_min_children_per_line(1);
  _extras.set_column_spacing(16);
  _extras.set_margin_top(15);
  _extras.add(*Gtk::make_managed<MarkdownTooltip>(_stay, loginTexts::staySignedInTooltip));
  _extras.add(_tryAnother);
  // The flow box's own children are only holders: the controls take the
  // focus themselves.
  for (auto* child : _extras.get_children()) {
    child->set_can_focus(false);
    if (auto* holder = dynamic_cast<Gtk::Bin*>(child); holder && holder->get_child())
      holder->get_child()->set_halign(Gtk::ALIGN_CENTER);
  }
  _panel.pack_start(_extras, Gtk::PACK_SHRINK);

  _version.set_text("Version " + _appVersion);
  _version.get_style_context()->add_class(loginScreenClass::version);
  _version.set_selectable(true);
  _version.set_can_focus(false);
  _version.set_halign(Gtk::ALIGN_CENTER);
  _version.set_margin_top(20);
  _panel.pack_start(_version, Gtk::PACK_SHRINK);

  // The corners: the close button, only when this run may skip the screen
  // and Continue is hidden; the theme toggle.
  if (SolidSkipLogin::featureActive() && !_config.continueButtonStyle.visible) {
    _close = Gtk::make_managed<Gtk::Button>();
    _close->set_name("login-close");
    _close->set_relief(Gtk::RELIEF_NONE);
    _close->add(*Gtk::make_managed<MaterialIcon>("close", 24));
    _close->get_accessible()->set_name("Close");
    _close->signal_clicked().connect([this] { performContinue(); });
    auto* holder = Gtk::make_managed<MarkdownTooltip>(*_close, loginTexts::closeTooltip);
    holder->set_halign(Gtk::ALIGN_START);
    holder->set_valign(Gtk::ALIGN_START);
    holder->set_margin_start(10);
    holder->set_margin_top(10);
    _layers.add_overlay(*holder);
  }
  _themeIcon = Gtk::make_managed<MaterialIcon>("dark_mode", 24);
  _themeToggle.add(*_themeIcon);
  _themeToggle.set_name("login-theme-toggle");
  _themeToggle.set_relief(Gtk::RELIEF_NONE);
  _themeToggle.signal_clicked().connect([] { solidThemeNotifier().toggleTheme(); });
  _themeTooltip = Gtk::make_managed<MarkdownTooltip>(_themeToggle, loginTexts::themeToDark);
  _themeTooltip->set_halign(Gtk::ALIGN_END);
  _themeTooltip->set_valign(Gtk::ALIGN_START);
  _themeTooltip->set_margin_end(10);
  _themeTooltip->set_margin_top(10);
  _layers.add_overlay(*_themeTooltip);
}

bool SolidLogin::onGetChildPosition(Gtk::Widget* widget, Gdk::Rectangle& allocation) {
  // Answering false leaves the close button and the theme toggle to GTK, which places them by
  // their alignment and margins.
  if (widget != &_cardScroller) return false;
  const auto whole = _layers.get_allocation();
  _layout = SolidLoginLayout::forWidth(whole.get_width());
  // The card's own room for its shadow is part of the margin.
  const int margin = std::max(0, _layout.sideMargin - shadowRoom);
  // Beside the picture the card's column begins where the picture ends; otherwise it begins at the
  // left edge, over the picture.
  const int columnX = _layout.sideBySide ? _layout.pictureWidth : 0;
  allocation.set_x(columnX + margin);
  allocation.set_y(0);
  // The margin is taken off both sides, and the width stays at least 1 in a very narrow window.
  allocation.set_width(std::max(1, _layout.panelColumnWidth - 2 * margin));
  allocation.set_height(whole.get_height());
  return true;
}

bool SolidLogin::drawPicture(const Cairo::RefPtr<Cairo::Context>& cr) {
  const int width = _picture.get_allocated_width();
  const int height = _picture.get_allocated_height();
  const auto layout = SolidLoginLayout::forWidth(width);
  // Beside the picture, the panel's column in the panel's colour.
  const auto background = styleClassColour(_picture, loginScreenClass::panelColour);
  cr->set_source_rgba(background.get_red(), background.get_green(), background.get_blue(), 1);
  cr->paint();
  const int areaWidth = layout.sideBySide ? layout.pictureWidth : width;
  if (!_backgroundImage || areaWidth <= 0 || height <= 0) return true;
  // The picture covers its area: scaled to fill, centred, the rest cut off.
  const double scale = std::max(static_cast<double>(areaWidth) / _backgroundImage->get_width(),
                                static_cast<double>(height) / _backgroundImage->get_height());
  cr->save();
  cr->rectangle(0, 0, areaWidth, height);
  cr->clip();
  cr->translate((areaWidth - _backgroundImage->get_width() * scale) / 2,
                (height - _backgroundImage->get_height() * scale) / 2);
  cr->scale(scale, scale);
  Gdk::Cairo::set_source_pixbuf(cr, _backgroundImage, 0, 0);
  cr->paint();
  cr->restore();
  return true;
}

bool SolidLogin::dark() const {
  return themeBrightness(solidThemeNotifier().themeMode(), desktopBrightness().brightness()) == Brightness::dark;
}

void SolidLogin::applyColours() {
  // The style sheet colours the screen for the theme's brightness; the
  // picture's column and the toggle are drawn here.
  updateThemeToggle();
  _picture.queue_draw();
}

void SolidLogin::updateThemeToggle() {
  const ThemeMode next = nextThemeMode(solidThemeNotifier().themeMode(), desktopBrightness().brightness());
  const bool lightDesktop = desktopBrightness().brightness() == Brightness::light;
  const bool sun = next == ThemeMode::light || (next == ThemeMode::system && lightDesktop);
  _themeIcon->setName(sun ? "wb_sunny" : "dark_mode");
  auto iconStyle = _themeIcon->get_style_context();
  iconStyle->remove_class(sun ? themeToggleClass::moon : themeToggleClass::sun);
  iconStyle->add_class(sun ? themeToggleClass::sun : themeToggleClass::moon);
  _themeIcon->queue_draw();
  _themeToggle.get_accessible()->set_name(SolidThemeToggleHelpers::actionLabelForNextMode(next));
  _themeTooltip->setMessage(next == ThemeMode::dark    ? loginTexts::themeToDark
                            : next == ThemeMode::light ? loginTexts::themeToLight
                                                       : loginTexts::themeToSystem);
}

bool SolidLogin::panelShown() const { return _root.get_visible_child_name() == "screen"; }

void SolidLogin::refreshView() {
  // Any one of these keeps the spinner up. Code that changes one of the flags calls this method
  // afterwards, as nothing else switches the stack.
  const bool progress = !_startupChecked || !_imagesResolved || _autoLoginInProgress || _skippingLogin;
  if (progress) {
    _spinner.start();
    _root.set_visible_child(_progressPage);
    return;
  }
  _spinner.stop();
  _root.set_visible_child(_screen);
  // Only the first showing sets the focus, so a later refresh doesn't pull it away from a field
  // the user is typing in.
  if (!_focusedOnce) {
    // Login takes the focus when the panel first shows.
    _focusedOnce = true;
    Glib::signal_idle().connect_once([this, alive = _lifetime.token()] {
      if (alive.expired()) return;
      if (_login->get_mapped()) {
        _login->grab_focus();
        return;
      }
      // GTK gives the focus only to a widget on screen.
      auto once = std::make_shared<sigc::connection>();
      *once = _login->signal_map().connect([this, once] {
        once->disconnect();
        _login->grab_focus();
      });
    });
  }
}

void SolidLogin::startUp() {
  // Set first, so the other of the two triggers finds start-up already run.
  _startUpRun = true;
  // Whether the login is skipped: decided once.
  _skippingLogin = _startupSkip ? *_startupSkip : readSkip(_config);
  _startupChecked = true;
  // When the screen is to be skipped the spinner stays; otherwise the panel is chosen, until
  // checkAutoLogin() finds reason to wait.
  refreshView();
  // A stored login opens the app; else a skipped login continues without
  // one, or the login page shows.
  checkAutoLogin([this, alive = _lifetime.token()](bool opened) {
    // Once the session check has opened the app's page there is nothing left to show here.
    if (alive.expired() || opened) return;
    if (_skippingLogin) {
      // The stored session is tried first, so a skipped screen still continues as the logged-in
      // user where possible. If continuing fails, clearing the flag brings up the panel instead of
      // leaving the spinner running.
      SolidLoginActions::performContinue(flowContext(), true, [this, alive](bool continued) {
        if (alive.expired() || continued) return;
        _skippingLogin = false;
        refreshView();
      });
      return;
    }
    refreshView();
  });
}

void SolidLogin::checkAutoLogin(std::function<void(bool)> then) {
  // Stay signed in, read afresh: the user may have changed it on another screen.
  if (!SolidLoginAuthHandler::getStaySignedIn() || !mayHoldStoredLogin()) return then(false);
  _autoLoginInProgress = true;
  refreshView();
  auto alive = _lifetime.token();
  auto stop = [this, then, alive] {
    if (alive.expired()) return;
    _autoLoginInProgress = false;
    refreshView();
    then(false);
  };
  restoreStoredSession(alive, [this, then, alive, stop](bool restored) {
    if (alive.expired()) return;
    if (!restored) return stop();
    SolidLoginActions::performContinue(flowContext(), true, [this, then, alive](bool opened) {
      if (alive.expired()) return;
      if (!opened) {
        _autoLoginInProgress = false;
        refreshView();
      }
      then(opened);
    });
  });
}

LoginFlowContext SolidLogin::flowContext() {
  LoginFlowContext flow;
  flow.screen = WidgetContext(_root);
  flow.alive = _lifetime.token();
  flow.child = _config.child;
  flow.freshLoginPage = [config = _config]() -> std::unique_ptr<Page> { return std::make_unique<SolidLogin>(config); };
  flow.clientId = _config.clientIdDocumentUrl;
  flow.redirectUris = _config.redirectUris;
  flow.defaultFolders = _defaultFolders;
  flow.defaultFiles = _defaultFiles;
  flow.defaultServer = _config.defaultServer.empty() ? settings::defaultServer() : _config.defaultServer;
  auto alive = _lifetime.token();
  flow.isDialogCanceled = [this, alive] { return alive.expired() || _dialogCanceled; };
  flow.onDialogCancel = [this, alive] {
    if (!alive.expired()) updateState();
  };
  flow.showBusyDialog = [screen = flow.screen, onCancel = flow.onDialogCancel](const std::string& message) {
    const AnimationDialogHandle dialog = showAnimationDialog(screen, busyDialogAnimation, message, onCancel);
    return CloseBusyDialog([dialog] { dialog.close(); });
  };
  flow.showSecureStorageError = [screen = flow.screen](const std::string& error) {
    showSecureStorageErrorDialog(screen, error);
  };
  flow.showSnackbar = [this, alive](const std::string& message, std::optional<milliseconds> duration, bool action) {
    if (!alive.expired()) showSnackbar(message, duration, action);
  };
  // Over the navigator: the message may come once the app has opened.
  Navigator* navigator = Navigator::of(_root);
  flow.showSnackbarOverApp = [screen = navigator ? WidgetContext(navigator->widget()) : WidgetContext(_root),
                              config = _config](const std::string& message, std::optional<milliseconds> duration,
                                                bool action) { showLoginSnackbar(screen, config, message, duration, action); };
  flow.hideSnackbar = [this, alive] {
    if (!alive.expired()) hideSnackBar(_root);
  };
  flow.staySignedIn = _staySignedIn;
  return flow;
}

void SolidLogin::showSnackbar(const std::string& message, std::optional<milliseconds> duration, bool showAction) {
  showLoginSnackbar(_root, _config, message, duration, showAction);
}

void showLoginSnackbar(const WidgetContext& context, const SolidLoginConfig& config, const std::string& message,
                       std::optional<milliseconds> duration, bool showAction) {
  showSnackBar(context, message, SnackBarTone::login, duration.value_or(seconds(config.snackbarConfig.durationSeconds)),
               showAction ? std::optional<std::string>("OK") : std::nullopt);
}

void SolidLogin::login() {
  // A cancellation left from an earlier attempt would make isDialogCanceled answer true at once,
  // so it is cleared before the new flow begins.
  resetDialogCanceledState();
  SolidLoginActions::performLogin(flowContext(), _server->text(), {});
}

void SolidLogin::performContinue(bool silent) {
  resetDialogCanceledState();
  SolidLoginActions::performContinue(flowContext(), silent, {});
}

void SolidLogin::registerAccount() {
  // Trimming comes before the test, so a field holding only spaces counts as empty and the
  // configured server is used.
  std::string server = trimmed(_server->text());
  if (server.empty()) server = _config.defaultServer;
  // A hook that has been set replaces the account popup altogether.
  if (auto& hook = LoginFlowHooks::instance().registerAccount) return hook(_root, server);
  createAccountPopup(_root, _config.child, server, {});
}

void SolidLogin::tryAnotherAccount() {
  auto alive = _lifetime.token();
  SolidLoginActions::performTryAnotherAccount(_root, [this, alive](LoginFlowDone done) {
    // The waiting flow is still answered, with false, when the page has gone in the meantime.
    if (alive.expired()) return done(false);
    resetDialogCanceledState();
    // The context and the server text are taken now and not when the button was pressed, so
    // changes made meanwhile count.
    SolidLoginActions::performLogin(flowContext(), _server->text(), done);
  });
}

std::vector<Gtk::Widget*> SolidLogin::focusOrder() {
  std::vector<Gtk::Widget*> order{_login};
  if (_continue) order.push_back(_continue);
  order.push_back(_register);
  order.push_back(&_server->entry());
  order.push_back(&_server->listButton());
  // The list takes part only while it is open; closed, Tab goes from its button straight to the
  // check box.
  if (_server->listOpen()) order.push_back(&_server->list());
  order.push_back(&_stay);
  order.push_back(&_tryAnother);
  if (_close) order.push_back(_close);
  order.push_back(&_themeToggle);
  return order;
}

bool SolidLogin::onKey(GdkEventKey* event) {
  // Tab follows the panel's own order (Login, Continue, Register, then the
  // server field) rather than GTK's order by position.
  bool backwards = false;
  // On the spinner page the key is left to GTK. isTabKey() also reports the direction through its
  // second argument.
  if (!panelShown() || !isTabKey(event, backwards)) return false;
  auto* window = dynamic_cast<Gtk::Window*>(_root.get_toplevel());
  // With no window or nothing focused, the search starts from a null widget.
  Gtk::Widget* next = nextInFocusOrder(window ? window->get_focus() : nullptr, focusOrder(), backwards);
  if (!next) return false;
  if (next == &_server->list()) {
    // The list is a container, so child_focus() moves the focus to something inside it. The
    // direction passed is forward even when Tab was pressed with Shift.
    _server->list().child_focus(Gtk::DIR_TAB_FORWARD);
  } else {
    next->grab_focus();
  }
  // Answering true ends the handling of the key, so GTK doesn't move the focus a second time.
  return true;
}

}  // namespace nightdial
