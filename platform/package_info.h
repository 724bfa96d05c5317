#pragma once

#include <string>

namespace nightdial {

/// What the program knows about itself, from the build.
struct PackageInfo {
  std::string appName;      // "nightdial"
  std::string packageName;  // the application id
  std::string version;      // "0.1.0"
  std::string buildNumber;  // "1"
};

PackageInfo packageInfo();

}  // namespace nightdial
