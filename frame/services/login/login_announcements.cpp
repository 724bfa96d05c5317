#include "frame/services/login/login_announcements.h"

#include <algorithm>
#include <cctype>

namespace nightdial {
namespace {

// The app's key file; a Pod that has it was set up before.
constexpr const char* encryptionKeyFile = "enc-keys.ttl";

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string announcedAppName(const std::string& appName) {
  if (appName.empty()) return "the App";
  std::string name = appName;
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (endsWith(name, "pod")) name.replace(name.size() - 3, 3, "Pod");
  return name;
}

bool podNeedsOnlyUpdate(const PodStructure& missing) {
  const auto isKeyFile = [](const std::string& file) {
    return file == encryptionKeyFile || endsWith(file, std::string("/") + encryptionKeyFile);
  };
  return std::none_of(missing.missingFiles.begin(), missing.missingFiles.end(), isKeyFile) &&
         std::none_of(missing.missingFileNames.begin(), missing.missingFileNames.end(), isKeyFile);
}

std::string podSetupAnnouncement(const std::string& appName, bool isUpdate) {
  const std::string name = announcedAppName(appName);
  if (isUpdate) return "The Pod needs updating for the " + name + " app.";
  return "The Pod is not initialised for the " + name + " app. Setting up your Pod...";
}

}  // namespace nightdial
