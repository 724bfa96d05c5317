#include "frame/views/app_bar/profile_chip_destinations.h"

#include <exception>
#include <string>

#include "frame/views/account/account_popups.h"
#include "frame/services/login/solid_auth_handler.h"
#include "frame/views/security_key/security_key_entry.h"
#include "frame/views/backup/solid_backup_dialog.h"
#include "frame/views/settings/solid_preferences_dialog.h"
#include "platform/log.h"
#include "pod/base/pod_exceptions.h"

namespace nightdial {

SolidProfileMenuChipConfig withFrameDestinations(SolidProfileMenuChipConfig chip) {
  if (!chip.openSettings) {
    chip.openSettings = [](Gtk::Widget& context) { SolidPreferencesDialog::show(context); };
  }
  if (!chip.changePassword) {
    chip.changePassword = [](Gtk::Widget& context, std::function<void()> notSignedIn) {
      changePasswordPopup(context, [notSignedIn = std::move(notSignedIn)](ChangePasswordResult result) {
        if (!result.error) return;
        try {
          std::rethrow_exception(result.error);
        } catch (const NotLoggedInException&) {
          if (notSignedIn) notSignedIn();
        } catch (const std::exception& error) {
          debugLog("SolidProfileMenuChip", std::string("changePasswordPopup() failed: ") + error.what());
        }
      });
    };
  }
  if (!chip.giveSecurityKey) {
    chip.giveSecurityKey = [](Gtk::Widget& context) { giveSecurityKey(context); };
  }
  if (!chip.openBackup) {
    chip.openBackup = [](Gtk::Widget& context) { SolidBackupDialog::show(context); };
  }
  if (!chip.onLogout) {
    chip.onLogout = [](Gtk::Widget& context) { SolidAuthHandler::instance().handleLogout(context); };
  }
  if (!chip.onLogin) {
    chip.onLogin = [](Gtk::Widget& context) { SolidAuthHandler::instance().handleLogin(context); };
  }
  return chip;
}

}  // namespace nightdial
