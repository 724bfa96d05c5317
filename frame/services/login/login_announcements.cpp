/*
 * Decides whether an incomplete Pod needs a first set-up or just an update, and picks the
 * announcement to match. The key file alone decides.
 */
#include "frame/services/login/login_announcements.h"

#include <algorithm>

#include "frame/services/initial_setup/initial_setup_texts.h"

namespace nightdial {
namespace {

// The app's key file; a Pod that has it was set up before.
constexpr const char* encryptionKeyFile = "enc-keys.ttl";

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

bool podNeedsOnlyUpdate(const PodStructure& missing) {
  const auto isKeyFile = [](const std::string& file) {
    // The added slash makes the name a whole path segment, so "old-enc-keys.ttl" does not count.
    return file == encryptionKeyFile || endsWith(file, std::string("/") + encryptionKeyFile);
  };
  // The key file may be listed in either place, so both must be free of it; empty lists count as
  // an update.
  return std::none_of(missing.missingFiles.begin(), missing.missingFiles.end(), isKeyFile) &&
         std::none_of(missing.missingFileNames.begin(), missing.missingFileNames.end(), isKeyFile);
}

std::string podSetupAnnouncement(const std::string& appName, bool isUpdate) {
  const std::string name = appDisplayName(appName);
  return isUpdate ? initialUpdateSnackbarMsg(name) : initialStructureSnackbarMsg(name);
}

}  // namespace nightdial
