/*
 * Copies the build's constants into a PackageInfo, in its field order.
 */
#include "platform/package_info.h"

#include "platform/build_info.h"

namespace nightdial {

PackageInfo packageInfo() {
  return {build::packageName, build::appId, build::version, build::buildNumber};
}

}  // namespace nightdial
