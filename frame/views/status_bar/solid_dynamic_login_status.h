#pragma once

#include <gtkmm.h>

#include <chrono>
#include <optional>
#include <string>

#include "frame/views/status_bar/solid_status_bar_config.h"
#include "platform/async.h"
#include "platform/notifier.h"
#include "platform/timer.h"

namespace nightdial {

class SolidStatusBar;

/// The status bar as the scaffold places it: it checks the stored login
/// once, showing a 16 × 16 spinner until the check has finished, and then a
/// SolidStatusBar for the login state, which from then on follows the login
/// status notifier. A press on the login state logs in (nobody logged in)
/// or runs `onLoginTap`, else the logout dialog (someone logged in); half a
/// second later the login status is read again.
class SolidDynamicLoginStatus : public Gtk::Box {
 public:
  static constexpr int spinnerSize = 16;
  static constexpr std::chrono::milliseconds refreshDelay{500};

  SolidDynamicLoginStatus(SolidStatusBarConfig config, SolidLoginTap onLoginTap = {});
  ~SolidDynamicLoginStatus() override;
  SolidDynamicLoginStatus(const SolidDynamicLoginStatus&) = delete;
  SolidDynamicLoginStatus& operator=(const SolidDynamicLoginStatus&) = delete;

  /// Below 600 the bar takes no space: the scaffold, which always knows
  /// its width, tells it (GTK gives every shown widget at least one pixel).
  /// The spinner of the first check shows at every width.
  void setNarrow(bool narrow);

  /// Takes a new configuration from the app (its server, its tap action),
  /// keeping the login state it knows.
  void setConfig(SolidStatusBarConfig config);

  bool checking() const { return _checking; }
  const std::optional<std::string>& webId() const { return _webId; }
  /// The spinner while checking, else null.
  Gtk::Spinner* spinner() const { return _spinner; }
  /// The bar once checked, else null.
  SolidStatusBar* bar() const { return _bar; }

 private:
  void finishCheck(std::optional<std::string> webId);
  void rebuild();
  void updateVisibility();
  void onLoginTapped(Gtk::Widget& context);

  SolidStatusBarConfig _config;
  SolidLoginTap _onLoginTap;
  bool _checking = true;
  bool _narrow = false;
  /// The secure store could not be read (the bar says so), and a retry runs.
  bool _notice = false;
  bool _retrying = false;
  std::optional<std::string> _webId;
  Gtk::Spinner* _spinner = nullptr;
  SolidStatusBar* _bar = nullptr;
  Subscription _loginSubscription;
  TimerHandle _refresh;
  Lifetime _lifetime;
};

}  // namespace nightdial
