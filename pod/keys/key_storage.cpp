#include "pod/keys/key_storage.h"

#include <stdexcept>

#include "platform/keyring/secure_store.h"
#include "platform/log.h"
#include "pod/base/error_type_name.h"

namespace nightdial {
namespace {

constexpr std::string_view owner = "KeyStorage";

// Keychain status codes that some secure-store backends report in their
// message: an item that already exists, and a missing entitlement. The
// desktop keyring never reports either, but a store that does must still
// behave.
constexpr std::string_view duplicateItemStatus = "-25299";
constexpr std::string_view missingEntitlementStatus = "-34018";

bool reports(const SecureStoreError& error, std::string_view status) {
  return std::string_view(error.what()).find(status) != std::string_view::npos;
}

}  // namespace

SecureStore& KeyStorage::store() {
  if (!_store) throw std::runtime_error("No secure store is available");
  return *_store;
}

std::optional<SecureBuffer> KeyStorage::readSecurityKey() {
  try {
    return store().readSecret(std::string(securityKeyEntryName));
  } catch (const std::exception& error) {
    debugLog(owner, "readSecurityKey() error: " + errorTypeName(error));
    return std::nullopt;
  }
}

void KeyStorage::writeSecurityKey(ByteView securityKey) {
  writeToSecureStorage(store(), std::string(securityKeyEntryName), securityKey);
}

void KeyStorage::deleteSecurityKey() {
  try {
    const std::string name(securityKeyEntryName);
    if (!store().containsKey(name)) return;
    deleteFromSecureStorage(store(), name);
    debugLog(owner, "deleteSecurityKey() removed from secure storage");
  } catch (const SecureStoreError& error) {
    debugLog(owner, "deleteSecurityKey() deletion failed (non-critical): " + errorTypeName(error));
  } catch (const std::exception& error) {
    debugLog(owner, "deleteSecurityKey() unexpected error: " + errorTypeName(error));
  } catch (...) {
    debugLog(owner, "deleteSecurityKey() unexpected error: unknown");
  }
}

void writeToSecureStorage(SecureStore& store, const std::string& name, ByteView value) {
  deleteFromSecureStorage(store, name);
  try {
    store.writeSecret(name, value);
  } catch (const SecureStoreError& error) {
    if (!reports(error, duplicateItemStatus)) throw;
    deleteFromSecureStorage(store, name);
    store.writeSecret(name, value);
  }
}

void deleteFromSecureStorage(SecureStore& store, const std::string& name) {
  try {
    store.remove(name);
  } catch (const SecureStoreError& error) {
    if (!reports(error, missingEntitlementStatus)) throw;
  }
}

}  // namespace nightdial
