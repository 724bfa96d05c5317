#pragma once

#include <gtkmm.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/services/login/solid_login_flow.h"
#include "frame/views/login/solid_login_config.h"
#include "frame/views/login/solid_login_layout.h"
#include "platform/async.h"
#include "platform/gtk/navigator.h"
#include "platform/notifier.h"

namespace nightdial {

class MarkdownTooltip;
class MaterialIcon;
class PodButton;
class SolidServerField;

/// The app's first screen: it restores a remembered login and goes on, or
/// skips itself as the user chose, or shows the login panel with the server
/// field and the buttons Login, Continue and Register. Until it knows which,
/// it shows only a progress indicator. Login and Continue open the child as
/// the only page. UI thread only.
class SolidLogin final : public Page {
 public:
  /// A login screen for `config`. `startupSkip` is the start-up skip
  /// decision when startPage already made it.
  explicit SolidLogin(SolidLoginConfig config, std::optional<bool> startupSkip = std::nullopt);
  ~SolidLogin() override;

  /// The window's first page. When start-up skips the login screen and this
  /// device never held a login, the decision is made here, before anything
  /// is drawn, and the answer is the child itself: the login side is not
  /// loaded and the keyring not asked. Otherwise a SolidLogin.
  static std::unique_ptr<Page> startPage(SolidLoginConfig config);

  Gtk::Widget& widget() override { return _root; }
  void onShown() override;

  const SolidLoginConfig& config() const { return _config; }

  /// Whether the panel shows (rather than the progress indicator).
  bool panelShown() const;
  bool autoLoginInProgress() const { return _autoLoginInProgress; }
  bool skippingLogin() const { return _skippingLogin; }
  bool startupChecked() const { return _startupChecked; }
  bool staySignedIn() const { return _staySignedIn; }
  /// Whether the screen is dark: the theme mode is dark, or system on a
  /// dark desktop.
  bool dark() const;
  /// The layout for the current width.
  const SolidLoginLayout& layout() const { return _layout; }

  Gtk::Spinner& progress() { return _spinner; }
  PodButton& loginButton() { return *_login; }
  PodButton* continueButton() { return _continue; }
  PodButton& registerButton() { return *_register; }
  Gtk::Grid& buttonGrid() { return _buttons; }
  SolidServerField& serverField() { return *_server; }
  Gtk::CheckButton& staySignedInBox() { return _stay; }
  Gtk::Button& tryAnotherButton() { return _tryAnother; }
  /// The close button, when this run may skip the login screen and Continue
  /// is hidden; else null.
  Gtk::Button* closeButton() { return _close; }
  Gtk::Button& themeToggle() { return _themeToggle; }
  Gtk::Widget& card() { return _cardScroller; }
  Gtk::Widget& picture() { return _picture; }
  Gtk::Label& titleLabel() { return _title; }
  Gtk::Label& versionLabel() { return _version; }

  /// The controls in the order Tab moves through them.
  std::vector<Gtk::Widget*> focusOrder();

  /// The busy dialog's Cancel: the login running is to be ignored.
  void updateState() { _dialogCanceled = true; }
  bool dialogCanceled() const { return _dialogCanceled; }

  /// Shows a message with this screen's look, for `duration` (the
  /// configured default when none), with an "OK" action that dismisses it
  /// when `showAction`.
  void showSnackbar(const std::string& message, std::optional<std::chrono::milliseconds> duration = std::nullopt,
                    bool showAction = true);

  /// What the flow of this screen needs (tests use it too).
  LoginFlowContext flowContext();

  /// The Login action (also Enter in the server field).
  void login();
  /// Continue and the close button.
  void performContinue(bool silent = false);

 private:
  void buildPanel();
  void startUp();
  void checkAutoLogin(std::function<void(bool)> then);
  void refreshView();
  void applyColours();
  void updateThemeToggle();
  void registerAccount();
  void tryAnotherAccount();
  void resetDialogCanceledState() { _dialogCanceled = false; }
  bool onGetChildPosition(Gtk::Widget* widget, Gdk::Rectangle& allocation);
  bool drawPicture(const Cairo::RefPtr<Cairo::Context>& cr);
  bool onKey(GdkEventKey* event);

  SolidLoginConfig _config;
  std::optional<bool> _startupSkip;

  // The screen's state.
  std::string _appVersion;
  bool _dialogCanceled = false;
  std::vector<std::string> _defaultFolders;
  PodFileLists _defaultFiles;
  Glib::RefPtr<Gdk::Pixbuf> _backgroundImage;
  Glib::RefPtr<Gdk::Pixbuf> _logoImage;
  bool _imagesResolved = false;
  bool _autoLoginInProgress = false;
  bool _skippingLogin = false;
  bool _startupChecked = false;
  bool _staySignedIn = true;
  bool _sessionCleared = false;
  bool _shown = false;
  bool _startUpRun = false;
  bool _focusedOnce = false;
  SolidLoginLayout _layout;

  // The widgets.
  Gtk::Stack _root;
  Gtk::Box _progressPage{Gtk::ORIENTATION_VERTICAL};
  Gtk::Spinner _spinner;
  Gtk::EventBox _screen;
  Gtk::Overlay _layers;
  Gtk::DrawingArea _picture;
  Gtk::Box _column{Gtk::ORIENTATION_VERTICAL};
  Gtk::ScrolledWindow _cardScroller;
  Gtk::Box _card{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box _panel{Gtk::ORIENTATION_VERTICAL};
  Gtk::Image _logo;
  Gtk::Separator _divider;
  Gtk::Label _title;
  SolidServerField* _server = nullptr;
  Gtk::Grid _buttons;
  PodButton* _login = nullptr;
  PodButton* _continue = nullptr;
  PodButton* _register = nullptr;
  Gtk::FlowBox _extras;
  Gtk::CheckButton _stay;
  Gtk::Label _stayLabel;
  Gtk::Button _tryAnother;
  Gtk::Label _tryAnotherLabel;
  Gtk::Label _version;
  Gtk::Button* _close = nullptr;
  Gtk::Button _themeToggle;
  MaterialIcon* _themeIcon = nullptr;
  MarkdownTooltip* _themeTooltip = nullptr;

  Subscription _modeSubscription;
  Subscription _brightnessSubscription;
  Lifetime _lifetime;
};

/// Shows a message with the login screen's look for `config` over the window
/// of `context`, for `duration` (the configured default when none), with an
/// "OK" action that dismisses it when `showAction`.
void showLoginSnackbar(const WidgetContext& context, const SolidLoginConfig& config, const std::string& message,
                       std::optional<std::chrono::milliseconds> duration, bool showAction);

}  // namespace nightdial
