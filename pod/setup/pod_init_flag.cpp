#include "pod/setup/pod_init_flag.h"

#include "platform/keyring/secure_store.h"
#include "platform/log.h"
#include "pod/keys/key_storage.h"
#include "pod/base/paths.h"
#include "pod/base/pod_exceptions.h"
#include "pod/base/web_id_source.h"

namespace nightdial {

std::string podInitFlagName() {
  const auto webId = sessionWebId();
  if (!webId || webId->empty()) throw NotLoggedInException("Cannot check initialisation flag without logging in");
  return "_pod_init_done_" + appDirName() + "_" + *webId;
}

void markPodStructureInitialised(SecureStore& store) {
  writeToSecureStorage(store, podInitFlagName(), asBytes("true"));
}

void clearPodStructureInitialised(SecureStore& store) {
  try {
    const std::string name = podInitFlagName();
    if (store.containsKey(name)) deleteFromSecureStorage(store, name);
  } catch (const NotLoggedInException&) {
    // No login, no flag.
  } catch (const std::exception& error) {
    debugPrint(std::string("clearPodStructureInitialised() failed: ") + error.what());
  }
}

bool podStructureInitialised(SecureStore& store) {
  try {
    const auto value = store.read(podInitFlagName());
    return value && *value == "true";
  } catch (const NotLoggedInException&) {
    return false;
  } catch (const std::exception& error) {
    debugPrint(std::string("podStructureInitialised() failed: ") + error.what());
    return false;
  }
}

}  // namespace nightdial
