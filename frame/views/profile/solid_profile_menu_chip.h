#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/async.h"
#include "platform/notifier.h"

namespace nightdial {

class MarkdownTooltip;
class SolidProfileAvatar;

/// What the chip's entries open. Each takes a widget inside the window. An
/// empty callback leaves its entry shown and logs "not available" when
/// chosen.
struct SolidProfileMenuChipConfig {
  /// The Settings dialog.
  std::function<void(Gtk::Widget& context)> openSettings;
  /// The Change Pod Password dialog; it calls `notSignedIn` when it cannot
  /// open because nobody is logged in.
  std::function<void(Gtk::Widget& context, std::function<void()> notSignedIn)> changePassword;
  /// The security-key card, for a key not given at the login.
  std::function<void(Gtk::Widget& context)> giveSecurityKey;
  /// The backup dialog.
  std::function<void(Gtk::Widget& context)> openBackup;
  std::function<void(Gtk::Widget& context)> onLogout;
  std::function<void(Gtk::Widget& context)> onLogin;
};

/// The profile chip at the end of the app bar: the avatar as a menu button
/// whose menu offers the profile editor, Settings, and while logged in (or
/// before the login status is known) Security Key, Change Pod Password,
/// Backup Pod and Logout, else Login. The status is checked when the chip is made, when
/// its menu opens and 500 ms after every choice.
class SolidProfileMenuChip : public Gtk::Box {
 public:
  static constexpr const char* notSignedInMessage = "You must be signed in to change your Pod password.";

  struct Entry {
    const char* id;
    const char* label;
    const char* icon;
    const char* tooltip;
  };
  static const std::vector<Entry>& entries();

  explicit SolidProfileMenuChip(SolidProfileMenuChipConfig config);
  ~SolidProfileMenuChip() override { _laterCheck.disconnect(); }

  /// The chip's tooltip for the current profile.
  static std::string tooltipText();
  /// The ids of the entries the menu offers now, in order.
  std::vector<std::string> shownEntryIds() const;

  Gtk::MenuButton& menuButton() { return _button; }
  Gtk::Popover& popover() { return _popover; }
  MarkdownTooltip* tooltip() const { return _tooltip; }
  bool statusChecked() const { return _statusChecked; }
  bool isLoggedIn() const { return _isLoggedIn; }
  /// The entry button of `id` while the menu holds it, else null.
  Gtk::Button* entryButton(const std::string& id) const;

  /// Runs the entry of `id`, as choosing it does.
  void choose(const std::string& id);

 private:
  void refreshLoginStatus();
  void rebuildMenu();
  void notAvailable(const std::string& what);

  SolidProfileMenuChipConfig _config;
  bool _isLoggedIn = false;
  bool _statusChecked = false;
  Gtk::MenuButton _button;
  SolidProfileAvatar* _avatar = nullptr;
  MarkdownTooltip* _tooltip = nullptr;
  Gtk::Popover _popover;
  // Whether the entries have been made (the menu opened once).
  bool _menuBuilt = false;
  Gtk::Box _menu{Gtk::ORIENTATION_VERTICAL};
  std::vector<std::pair<std::string, Gtk::Button*>> _entryButtons;
  sigc::connection _laterCheck;
  Subscription _profileSubscription;
  Lifetime _lifetime;
};

}  // namespace nightdial
