/*
 * Chooses the alert's text by looking for known fragments in the error message, from the narrowest
 * cause to the general one, and stops at the first match. Only the snap case sets a command;
 * elsewhere the optional stays empty, which tells the dialog to leave out the command box.
 */
#include "frame/views/login/secure_storage_error_content.h"

namespace nightdial {
namespace {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

SecureStorageErrorContent secureStorageErrorContent(const std::string& error, const std::string& snapName) {
  SecureStorageErrorContent content;
  // The snap name is needed as well as both fragments, because the command is built from it:
  // "demo" gives "sudo snap connect demo:password-manager-service".
  if (!snapName.empty() && contains(error, "AppArmor") && contains(error, "org.freedesktop.Secret.Service")) {
    content.text =
        "This app is installed as a snap, and snap confinement is blocking access to your keyring, where the login "
        "credentials are kept.\n\nAllow it once, from a terminal:";
    content.command = "sudo snap connect " + snapName + ":password-manager-service";
    content.textAfterCommand =
        "Then start " + snapName +
        " again.\n\nThis is needed because the snap store does not grant keyring access automatically. Without a "
        "login you can still tap CONTINUE and use the app with your data kept on this device.";
    return content;
  }
  if (contains(error, "KeyringLocked")) {
    content.text =
        "Your system keyring is locked, so saved login credentials cannot be read.\n\nOn Linux, unlock the GNOME "
        "keyring and try again:\n\n  \u2022 Install the keyring tools:\n      sudo apt install gnome-keyring "
        "seahorse\n\n  \u2022 Open Seahorse (Passwords and Keys), then\n    File \u2192 New \u2192 Password Keyring, "
        "name it \"Login\",\n    and set a blank password (or your login password).\n\nAfter that the keyring "
        "unlocks automatically when you log in, and the app can store and read your credentials.";
    return content;
  }
  // An error that matches neither case is quoted in full, so its details still reach the user.
  content.text =
      "The app could not read or write the system secure storage, so login cannot continue.\n\nDetails:\n" + error;
  return content;
}

}  // namespace nightdial
