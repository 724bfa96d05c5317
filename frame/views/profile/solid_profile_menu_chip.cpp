#include "frame/views/profile/solid_profile_menu_chip.h"

#include <algorithm>

#include "frame/services/login/current_web_id.h"
#include "frame/views/security_key/security_key_entry.h"
#include "frame/services/profile/solid_profile_notifier.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/markdown_tooltip.h"
#include "frame/views/profile/solid_profile_avatar.h"
#include "frame/views/profile/solid_profile_editor.h"
#include "frame/views/snack_bar.h"
#include "platform/log.h"
#include "platform/trim.h"

namespace nightdial {

namespace {

constexpr const char* logOwner = "ProfileMenuChip";

bool needsLogin(const std::string& id) {
  return id == "security_key" || id == "change_password" || id == "backup" || id == "logout";
}

}  // namespace

const std::vector<SolidProfileMenuChip::Entry>& SolidProfileMenuChip::entries() {
  static const std::vector<Entry> all = {
      {"profile", "Profile", "person_outline",
       "**Profile**\n\nManage your profile including your display name, avatar, and privacy controls."},
      {"settings", "Settings", "settings_outlined",
       "**Settings**\n\nCustomise which buttons appear in the AppBar, where the menu sits on a narrow screen, and "
       "the size of the app window on the desktop."},
      {"security_key", securityKeyEntryLabel, "vpn_key", securityKeyEntryTooltip},
      {"change_password", "Change Pod Password", "lock_reset",
       "**Change Pod Password**\n\nChange the password of your Pod account.\n\n**Important:** this password is "
       "shared across **all** applications that use this Pod. Changing it here changes it everywhere, so you will "
       "need the new password to sign in to every Pod application in future."},
      {"backup", "Backup Pod", "backup_outlined",
       "**Backup Pod**\n\nExport all of this app's data in your Pod to a single encrypted, compressed backup file "
       "— or restore a backup created here or on another Pod."},
      {"logout", "Logout", "logout", "**Logout**\n\nSign out of your current Pod session on this device."},
      {"login", "Login", "login", "**Login**\n\nSign in to your Pod to access your data."},
  };
  return all;
}

std::string SolidProfileMenuChip::tooltipText() {
  std::string text = "**Profile**\n\n";
  const auto& notifier = solidProfileNotifier();
  // With the name "Ann" the second paragraph starts "Signed in as Ann. Tap to manage". Without a
  // name that sentence is left out.
  if (notifier.hasDisplayName()) text += "Signed in as " + trimmed(*notifier.displayName()) + ". ";
  return text +
         "Tap to manage your profile, the Pod user interface related settings and activities, and the Pod session.";
}

SolidProfileMenuChip::SolidProfileMenuChip(SolidProfileMenuChipConfig config)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), _config(std::move(config)) {
  set_valign(Gtk::ALIGN_CENTER);
  _avatar = Gtk::manage(new SolidProfileAvatar(32));
  _avatar->set_margin_top(4);
  _avatar->set_margin_bottom(4);
  _avatar->set_margin_start(4);
  _avatar->set_margin_end(4);
  _button.add(*_avatar);
  _button.set_relief(Gtk::RELIEF_NONE);
  _button.get_style_context()->add_class("circular");
  _button.get_accessible()->set_name("Profile menu");
  _button.set_popover(_popover);
  _popover.set_relative_to(_button);
  _popover.set_position(Gtk::POS_BOTTOM);
  _popover.set_margin_top(8);
  _popover.get_style_context()->add_class("nightdial-profile-menu");
  _menu.set_margin_top(8);
  _menu.set_margin_bottom(8);
  _popover.add(_menu);
  // The entries are made when the menu first opens: the first frame shows
  // only the chip.
  _popover.signal_show().connect(
      [this] {
        if (_menuBuilt) return;
        _menuBuilt = true;
        rebuildMenu();
      },
      false);
  _popover.signal_show().connect([this] {
    refreshLoginStatus();
    // The first entry takes the keyboard, so arrows and Tab walk the menu.
    if (!_entryButtons.empty()) _entryButtons.front().second->grab_focus();
  });

  _tooltip = Gtk::manage(new MarkdownTooltip(_button, tooltipText()));
  pack_start(*_tooltip, false, false);
  _profileSubscription = solidProfileNotifier().listen([this] {
    if (_tooltip) _tooltip->setMessage(tooltipText());
  });
  refreshLoginStatus();
  show_all();
}

void SolidProfileMenuChip::refreshLoginStatus() {
  loadCurrentWebId(
      WebIdQuery::loggedIn,
      [this](std::optional<std::string> webId) {
        _isLoggedIn = webId.has_value();
        _statusChecked = true;
        rebuildMenu();
      },
      [this](const std::string& error) {
        debugLog(logOwner, "ProfileMenuChip: login status check failed: " + error);
        // A failed check counts as logged out, so the menu offers Login instead of entries that
        // need a session.
        _isLoggedIn = false;
        _statusChecked = true;
        rebuildMenu();
      },
      _lifetime.token());
}

std::vector<std::string> SolidProfileMenuChip::shownEntryIds() const {
  std::vector<std::string> ids;
  // Until the first answer the user is taken to be logged in: the menu holds profile, settings,
  // change_password, backup and logout. Once known to be logged out, it holds profile, settings
  // and login.
  const bool loggedInMenu = !_statusChecked || _isLoggedIn;
  for (const auto& entry : entries()) {
    const std::string id = entry.id;
    if (needsLogin(id) && !loggedInMenu) continue;
    if (id == "login" && loggedInMenu) continue;
    ids.push_back(id);
  }
  return ids;
}

// The pointer is good only until rebuildMenu() next replaces the entries, which destroys the
// buttons.
Gtk::Button* SolidProfileMenuChip::entryButton(const std::string& id) const {
  for (const auto& [entryId, button] : _entryButtons) {
    if (entryId == id) return button;
  }
  return nullptr;
}

void SolidProfileMenuChip::rebuildMenu() {
  if (!_menuBuilt) return;
  const auto ids = shownEntryIds();
  std::vector<std::string> current;
  for (const auto& [id, button] : _entryButtons) current.push_back(id);
  if (ids == current) return;

  Gtk::Widget* focused = nullptr;
  for (const auto& [id, button] : _entryButtons) {
    if (button->has_focus()) focused = button;
  }
  for (auto* child : _menu.get_children()) {
    // Managed: removing an entry destroys it.
    _menu.remove(*child);
  }
  _entryButtons.clear();
  for (const auto& id : ids) {
    const auto& entry = *std::find_if(entries().begin(), entries().end(), [&](const Entry& e) { return e.id == id; });
    // A divider of 16 before the account entries and before Logout/Login.
    if (id == "security_key" || id == "logout" || id == "login") {
      auto* divider = Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_HORIZONTAL));
      divider->set_margin_top(7);
      divider->set_margin_bottom(8);
      _menu.pack_start(*divider, false, false);
    }
    auto* button = Gtk::manage(new Gtk::Button());
    button->set_relief(Gtk::RELIEF_NONE);
    button->set_size_request(-1, 48);
    auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
    row->set_margin_start(4);
    row->set_margin_end(12);
    row->pack_start(*Gtk::manage(new MaterialIcon(entry.icon, 20)), false, false);
    auto* label = Gtk::manage(new Gtk::Label(entry.label));
    label->set_xalign(0);
    row->pack_start(*label, true, true);
    button->add(*row);
    button->get_accessible()->set_name(entry.label);
    button->signal_clicked().connect([this, id] {
      _popover.popdown();
      choose(id);
    });
    auto* tip = Gtk::manage(new MarkdownTooltip(*button, entry.tooltip));
    tip->setPlacement(MarkdownTooltip::Placement::right);
    _menu.pack_start(*tip, false, false);
    _entryButtons.emplace_back(id, button);
  }
  _menu.show_all();
  if (focused && !_entryButtons.empty()) _entryButtons.front().second->grab_focus();
}

void SolidProfileMenuChip::notAvailable(const std::string& what) {
  debugLog(logOwner, what + " is not available");
}

void SolidProfileMenuChip::choose(const std::string& id) {
  Gtk::Widget& context = *this;
  if (id == "profile") {
    SolidProfileEditor::show(context);
  } else if (id == "settings") {
    if (_config.openSettings) _config.openSettings(context); else notAvailable("Settings");
  } else if (id == "security_key") {
    if (_config.giveSecurityKey) _config.giveSecurityKey(context); else notAvailable("Security Key");
  } else if (id == "change_password") {
    if (_config.changePassword) {
      _config.changePassword(context, [this] {
        showSnackBar(*this, notSignedInMessage, SnackBarTone::error);
      });
    } else {
      notAvailable("Change Pod Password");
    }
  } else if (id == "backup") {
    if (_config.openBackup) _config.openBackup(context); else notAvailable("Backup Pod");
  } else if (id == "logout") {
    if (_config.onLogout) _config.onLogout(context); else notAvailable("Logout");
  } else if (id == "login") {
    if (_config.onLogin) _config.onLogin(context); else notAvailable("Login");
  }
  _laterCheck.disconnect();
  _laterCheck = Glib::signal_timeout().connect(
      [this, alive = _lifetime.token()] {
        // The bar may have been rebuilt meanwhile (after a logout).
        if (alive.expired()) return false;
        refreshLoginStatus();
        return false;
      },
      500);
}

}  // namespace nightdial
