/*
 * Builds the sentences of the set-up wizard and of the login announcement around an app name.
 * appDisplayName turns a raw name into its shown form; the other functions insert the name exactly
 * as given, so it has to be converted before they are called.
 */
#include "frame/services/initial_setup/initial_setup_texts.h"

#include <glibmm/ustring.h>

namespace nightdial {
namespace {

bool endsWith(const std::string& text, const std::string& end) {
  // The size test has to come first: for a text shorter than `end` the unsigned subtraction would
  // wrap around.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string appDisplayName(const std::string& appName) {
  if (appName.empty()) return "the App";
  std::string name;
  const Glib::ustring whole(appName);
  // Character-wise work on a Glib::ustring needs valid UTF-8. A name with broken bytes is
  // therefore handled by bytes, where only a to z is upper-cased.
  if (whole.validate()) {
    // Character-wise, so that a name starting with a letter outside ASCII
    // is upper-cased too.
    name = whole.substr(0, 1).uppercase() + whole.substr(1);
  } else {
    name = appName;
    if (name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
  }
  // Runs after the upper-casing and minds case: "notepod" has become "Notepod" and now turns into
  // "NotePod", while "myPOD" ends as "MyPOD". The bare name "pod" is already "Pod" by then and no
  // longer matches.
  if (endsWith(name, "pod")) name.replace(name.size() - 3, 3, "Pod");
  return name;
}

std::string initialStructureSnackbarMsg(const std::string& app) {
  return "The Pod is not initialised for the " + app + " app. Setting up your Pod...";
}

std::string initialUpdateSnackbarMsg(const std::string& app) {
  return "The Pod needs updating for the " + app + " app.";
}

std::string initialStructureMsg(const std::string& app, const std::string& server) {
  // True for an empty server as well as one of whitespace only; the whole phrase about the server
  // then drops out and the sentence still reads on.
  const bool blank = server.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
  return "This is the first time you are using " + app + " to connect to your Personal Online Datastore (Pod)" +
         (blank ? std::string() : " on the Solid server " + server) +
         ". A security key is required to encrypt and protect your data stored by this app in your Pod. Please "
         "remember this security key as it is required to access the data created through " +
         app + ".";
}

std::string initialUpdateMsg(const std::string& app) {
  return "The " + app +
         " app data stored in your Pod needs to be updated to support new features.Please provide your existing "
         "security key to authorise the update. None of your existing files will be lost \u2014 the update only adds "
         "newly required folders and files.";
}

std::string initialStructureTitleLine3(const std::string& app) { return "for " + app; }

std::string submitButtonTooltip(const std::string& app) {
  return "**Submit**\n\nTap here once you have provided your security key. This will record the key and create the "
         "Pod folder for " +
         app + ".";
}

std::string resourcesButtonTooltip(const std::string& app) {
  return "**Resources**\n\nTap here to list all of the " + app +
         " resources that will be created to initialise your Pod.";
}

std::string logoutButtonTooltip(const std::string& app) {
  return "**Logout**\n\nTap here to logout from your connection to your Pod on the Solid server. Next time you start " +
         app + " you will need to log into the server again.";
}

}  // namespace nightdial
